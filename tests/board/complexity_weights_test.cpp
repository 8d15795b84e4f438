/*
 * Follows stored draw weights from their text form to the weighted draw. A table passes strings
 * straight to the parser, while the scene test saves a configuration row, reads it back through
 * GameCore::boardSettings() and builds a ComplexityManager from the result. The settings are
 * fetched again after the developer flag changes, so each manager gets the weights that belong to
 * its flag.
 */
#include <gtest/gtest.h>

#include <memory>

#include "board/game_core.h"
#include "board/rules/complexity_manager.h"
#include "board/rules/random_source.h"
#include "core/data/database_manager.h"
#include "core/globals.h"
#include "core/ui_globals.h"
#include "support/harness.h"

namespace tf {
namespace {

using Weights = std::array<int, 6>;

TEST(ComplexityWeightsTest, StoredWeightsAreSixNonNegativeIntegersWithAPositiveSum) {
  struct Case {
    const char* text;
    std::optional<Weights> want;
  };
  const Case cases[] = {
      {"10,20,30,40,50,60", Weights{10, 20, 30, 40, 50, 60}},
      {" 0, 0, 0, 0, 0, 7 ", Weights{0, 0, 0, 0, 0, 7}},
      {"0,0,0,0,0,0", std::nullopt},  // nothing to draw from
      {"1,2,3,4,5", std::nullopt},
      {"1,2,3,4,5,6,7", std::nullopt},
      {"1,2,-3,4,5,6", std::nullopt},
      {"1,2,x,4,5,6", std::nullopt},
      {"1,2,3.5,4,5,6", std::nullopt},
      {"1,,3,4,5,6", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComplexityManager::parseWeights(c.text), c.want) << c.text;
  }
}

class ComplexityWeightsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = std::make_unique<test::Harness>();
    Globals::resetAll();
    ASSERT_NE(DatabaseManager::instance(), nullptr);
    FeaturesConfig row;
    row.type = 810;
    row.status = 100;
    // With the whole weight on index 5, the later draw has a single possible result, whatever the
    // seed.
    row.tag2 = "0,0,0,0,0,5";
    ASSERT_TRUE(DatabaseManager::instance()->SaveFeaturesConfig(row));
  }
  void TearDown() override {
    Globals::resetAll();
    harness.reset();
  }
  std::unique_ptr<test::Harness> harness;
};

TEST_F(ComplexityWeightsSceneTest, OnlyDevelopersDrawWithTheStoredWeights) {
  Mt19937Random random(3);
  UIGlobals::isDeveloperUser = false;
  BoardSettings settings = GameCore::boardSettings();
  ComplexityManager everybody(random, settings.developer, settings.developerWeights);
  // The stored row exists here too; without the developer flag the manager keeps 100 for each
  // index.
  EXPECT_EQ(everybody.blockProbabs, (Weights{100, 100, 100, 100, 100, 100}));

  UIGlobals::isDeveloperUser = true;
  settings = GameCore::boardSettings();
  ComplexityManager developer(random, settings.developer, settings.developerWeights);
  EXPECT_EQ(developer.blockProbabs, (Weights{0, 0, 0, 0, 0, 5}));
  EXPECT_EQ(developer.totalWeight, 5);
  EXPECT_EQ(developer.getWeightedRandomIdx(), 5);
}

}  // namespace
}  // namespace tf
