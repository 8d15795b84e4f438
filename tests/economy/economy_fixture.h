#pragma once
// A player with a stored profile, the shipped database, the virtual clock at 2027-01-01 12:00
// local time, the loopback game server and scripted analytics, attribution and ad kits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "net/server_fixture.h"
#include "platform/services/services.h"

namespace tf::test {

class EconomyTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    ServiceKits kits;
    kits.analytics = analytics;
    kits.attribution = attribution;
    kits.engineAnalytics = engineAnalytics;
    kits.ads = ads;
    Services::install(kits);
    givePlayerAProfile();
    ASSERT_TRUE(Globals::userProfile);
    // The ad rules' answer, as far as these tests need it: the kit has a video.
    app->rewardedVideoCheck = [kit = ads] { return kit->rewardedAvailable; };
  }

  void TearDown() override {
    settle();
    Services::reset();
    ServerTest::TearDown();
  }

  UserProfile& profile() { return *Globals::userProfile; }

  // Sets profile fields and stores them, as the game would have.
  template <class F>
  void storeProfile(F change) {
    UserProfile p = profile();
    change(p);
    db().SaveUserProfile(p);
  }

  // The stored row and the in-memory profile hold the same values.
  void expectProfileAgrees() {
    auto stored = db().GetUserProfile();
    ASSERT_TRUE(stored);
    ASSERT_TRUE(Globals::userProfile);
    EXPECT_EQ(records::toJson(*stored).dump(), records::toJson(*Globals::userProfile).dump());
  }

  void setRewardRow(const std::string& tag1) {
    FeaturesConfig r = row(FeaturesTypes::RewardDef, 1, tag1);
    ASSERT_TRUE(db().SaveFeaturesConfig(r));
  }

  void setMilestone(int exp, int offers, int availed, int reward, int duCost, int status = 1) {
    MilestoneDef m;
    m.blockExp = exp;
    m.offers = offers;
    m.availed = availed;
    m.reward = reward;
    m.duCost = duCost;
    m.offerMsg = "new block";
    m.status = status;
    ASSERT_TRUE(db().SaveMileStone(m));
  }

  std::optional<MilestoneDef> storedMilestone(int exp) {
    return records::first<MilestoneDef>(db().database(), "SELECT * FROM MilestoneDef where blockExp = ?",
                                        {int64_t{exp}});
  }

  std::vector<std::string> attributionNames() const {
    std::vector<std::string> names;
    for (const auto& e : attribution->events) {
      names.push_back(e.name);
    }
    return names;
  }

  std::shared_ptr<ScriptedAnalytics> analytics = std::make_shared<ScriptedAnalytics>();
  std::shared_ptr<ScriptedAttribution> attribution = std::make_shared<ScriptedAttribution>();
  std::shared_ptr<ScriptedEngineAnalytics> engineAnalytics = std::make_shared<ScriptedEngineAnalytics>();
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
};

}  // namespace tf::test
