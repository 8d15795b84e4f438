/*
 * Pins the starting values of the global state, the way a version string is turned into text and a
 * number, and the wording of fixed texts. The globals are static and shared by the whole process,
 * so these tests call the common reset before they read defaults and again after they have moved
 * the clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/constants.h"
#include "core/globals.h"
#include "core/status.h"
#include "core/texts.h"
#include "core/ui_globals.h"
#include "platform/time.h"

namespace tf {
namespace {

// Separators are dropped and a dot is put between all remaining digits, while the same digits
// joined together form the number. "2.10" has the digits 2, 1, 0, so it becomes "2.1.0" and 210. A
// two-digit part therefore lengthens the number: "1.10.0" gives 1100.
TEST(VersionTextTest, RebuildsDotsAfterEveryDigit) {
  struct Case {
    const char* version;
    const char* text;
    int numeric;
  } cases[] = {
      {"1.0.5", "1.0.5", 105}, {"2.10", "2.1.0", 210}, {"1.10.0", "1.1.0.0", 1100},
      {"1.2.3", "1.2.3", 123}, {"7", "7", 7},
  };
  for (const auto& c : cases) {
    auto v = Globals::rebuildVersion(c.version);
    EXPECT_EQ(v.text, c.text) << c.version;
    EXPECT_EQ(v.numeric, c.numeric) << c.version;
  }
}

TEST(GlobalsTest, BuiltVersionAndInitialValues) {
  Globals::resetAll();
  EXPECT_EQ(Globals::AppVersion, TF_VERSION);
  // Compared with a fresh conversion instead of a literal, so the test holds when the build's
  // version changes.
  EXPECT_EQ(Globals::AppVersionNumeric, Globals::rebuildVersion(TF_VERSION).numeric);
  EXPECT_EQ(Globals::IsForceUpdateRequired, Status::NO);
  EXPECT_EQ(Globals::rewardMulti, 3);
  EXPECT_EQ(Globals::os, "android");
  EXPECT_FALSE(Globals::userProfile);
  EXPECT_TRUE(Globals::isSwapFeatureActive);
  EXPECT_EQ(Globals::swapBasePrice, 175);
  EXPECT_EQ(Globals::undoCostInc, 5);
  EXPECT_EQ(Globals::startupMergesMaxLimit, 5);
  EXPECT_FALSE(Globals::gameSettings.music);
  EXPECT_EQ(Globals::gameSettings.selectedThemeId, 0);
  EXPECT_EQ(UIGlobals::evt_blocksExp_Attr.back(), 608);
  EXPECT_EQ(UIGlobals::evt_blocksExp_Attr.size(), 13u);
  EXPECT_EQ(UIGlobals::hapticType, HapticKind::LightImpact);
  EXPECT_TRUE(UIGlobals::fromSplash);
  EXPECT_EQ(Constants::DatabaseVersion, 21);
}

TEST(GlobalsTest, ResetAllRestoresChangedFieldsAndDatesFromTheClock) {
  using namespace std::chrono;
  // A virtual clock stands still between calls, so the time used inside the reset and the one read
  // after it are exactly equal. With a real clock the date checks below would differ by a few
  // ticks.
  Clock::useVirtual(system_clock::time_point{} + hours(24 * 365 * 50));
  // Each value set here differs from its default, so a field that the reset forgot would show up.
  Globals::rewardMulti = 9;
  Globals::bnr = 4;
  Globals::blockInterstitialAds = true;
  Globals::PushDeviceToken = "token";
  UIGlobals::isDeveloperUser = true;
  UIGlobals::mergeTextAnimType = 2;
  Constants::DatabaseVersion = 5;

  Globals::resetAll();
  const auto now = Clock::wallNow();
  EXPECT_EQ(Globals::rewardMulti, 3);
  EXPECT_EQ(Globals::bnr, 0);
  EXPECT_FALSE(Globals::blockInterstitialAds);
  EXPECT_FALSE(Globals::PushDeviceToken);
  EXPECT_FALSE(UIGlobals::isDeveloperUser);
  EXPECT_EQ(UIGlobals::mergeTextAnimType, 0);
  EXPECT_EQ(Constants::DatabaseVersion, 21);
  EXPECT_EQ(Globals::lastIntShownDT, now);
  // Most of these dates start 30 days in the past and the server date one day, while the last
  // shown time starts at the present moment.
  EXPECT_EQ(now - Globals::appBGDT, hours(24 * 30));
  EXPECT_EQ(now - Globals::lastAPISchRunDT, hours(24 * 30));
  EXPECT_EQ(now - Globals::INT_REQUEST_DT, hours(24 * 30));
  EXPECT_EQ(now - Globals::ServerDateTime, hours(24));
  // The real clock comes back before the second reset, so the dates left for later tests derive
  // from real time and not from the virtual one.
  Clock::useReal();
  Globals::resetAll();
}

TEST(TextsTest, KeepTheirExactWording) {
  EXPECT_EQ(Texts::fbLoginFailMsg, "Oops! Something went wrong :( \n Please, try again.");
  EXPECT_EQ(Texts::ButtonsTexts::ok, "Ok");
  EXPECT_EQ(Texts::PolicyContents::requestMailSubject, "Request for TallyfoldGame Data");
  EXPECT_NE(Texts::PolicyContents::consentTurnOFFInfoText.find("Do you realy want"), std::string::npos);
  EXPECT_EQ(Texts::PolicyContents::consetOFFSuccessText.rfind("Consent settings turned OFF", 0), 0u);
  // Entries are joined by a bare comma, so splitting at commas gives names without a leading
  // blank. The first 17 characters cover two names with their commas: 8 + 1 + 7 + 1.
  EXPECT_EQ(Texts::euCountriesList.find(", "), std::string::npos);
  EXPECT_EQ(Texts::euCountriesList.substr(0, 17), "Pakistan,Austria,");
  EXPECT_EQ(Texts::shareTextGame.back(), '\n');
}

}  // namespace
}  // namespace tf
