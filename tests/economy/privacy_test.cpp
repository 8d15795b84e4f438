// The privacy actions of the settings screen: data removal, hide-me, ad consent, the EU test.
#include "core/net/zelk_response.h"
#include "economy/economy_fixture.h"

namespace tf::test {
namespace {

// Runs the privacy actions against a scripted server and recording event sinks, and checks what
// reaches the profile, the database, the server and the logs. The fixture builds the economy world
// first and then loads the user profile, which the actions and checks share through
// Globals::userProfile. Table rows run one after another in the same world, so event lists are
// cleared and upload counts sampled before an action. Checks on replies and uploads come after
// settle().
class Privacy : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    app->setupUserProfile();
    ASSERT_TRUE(Globals::userProfile);
  }
  std::vector<std::string> engineEvents() const { return engineAnalytics->events; }
  // Both sinks must hold the event, so a name that reached only attribution or only the engine
  // side counts as not sent.
  bool sent(const std::string& evt) const {
    auto names = attributionNames();
    return std::find(names.begin(), names.end(), evt) != names.end() &&
           std::find(engineAnalytics->events.begin(), engineAnalytics->events.end(), evt) !=
               engineAnalytics->events.end();
  }
};

// Only envelope status 100 counts as confirmation. A refusal, a 200 and a JSON text cut off in the
// middle all reach the callback as -100 and leave the stored profile in place.
TEST_F(Privacy, RemovalReportsSuccessOnlyWhenTheServerConfirmed) {
  struct Case {
    const char* name;
    ActionScript reply;
    int status;
    bool removed;
  } cases[] = {
      {"confirmed", ActionScript::envelope(nullptr), 100, true},
      {"refused envelope", ActionScript::envelope(nullptr, -1), -100, false},
      {"envelope status 200", ActionScript::envelope(nullptr, 200), -100, false},
      {"malformed reply", ActionScript::raw(R"({"status": 100, "data": )"), -100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    givePlayerAProfile();
    Prefs::deleteKey("isDataRemoved");
    attribution->events.clear();
    engineAnalytics->events.clear();
    server.script("RemoveMyData", c.reply);
    // A list instead of a single value, so a callback that runs twice fails the comparison just as
    // one that does not run.
    std::vector<int> statuses;
    bool profileGoneAtCallback = false;
    app->removeMyData([&](int status, const std::any& response) {
      statuses.push_back(status);
      // Read inside the callback, since a check after settle() could not tell whether the cleaning
      // came first.
      profileGoneAtCallback = !db().GetUserProfile();
      if (status == 100) {
        EXPECT_EQ(std::any_cast<ZELKResponse>(response).status, 100);
      }
    });
    ASSERT_TRUE(settle());
    EXPECT_EQ(statuses, std::vector<int>{c.status});
    EXPECT_EQ(profileGoneAtCallback, c.removed) << "the local data is cleaned before the callback";
    EXPECT_EQ(sent("Remove Me"), c.removed);
  }
  EXPECT_EQ(server.requests("RemoveMyData").back().field("data"), "{}");
}

TEST_F(Privacy, HideMeAndConsentAreStoredUploadedAndLogged) {
  struct Case {
    const char* name;
    bool consent;  // updateConsentStatus, else updateHideMeStatus
    int status;
    // A pointer to member lets one loop check hideMe and adConsent with the same lines.
    int UserProfile::*field;
    const char* event;  // logged for this status, or none
  } cases[] = {
      {"hide", false, 100, &UserProfile::hideMe, "Hide_Me"},
      {"show", false, -100, &UserProfile::hideMe, nullptr},
      {"consent off", true, -100, &UserProfile::adConsent, "Consent_OFF"},
      {"consent on", true, 100, &UserProfile::adConsent, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    attribution->events.clear();
    engineAnalytics->events.clear();
    const size_t uploads = server.requests("SaveUserProfile").size();
    ads->consent = c.status < 0;  // the opposite of what the action must tell the kit

    if (c.consent) {
      app->updateConsentStatus(c.status);
    } else {
      app->updateHideMeStatus(c.status);
    }
    ASSERT_TRUE(settle());

    EXPECT_EQ((*Globals::userProfile).*c.field, c.status);
    EXPECT_EQ((*db().GetUserProfile()).*c.field, c.status);
    ASSERT_EQ(server.requests("SaveUserProfile").size(), uploads + 1) << "uploaded at once";
    // The whole list is compared, so an extra event for "show" or "consent on" fails too.
    EXPECT_EQ(engineEvents(), c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    if (c.event) {
      EXPECT_TRUE(sent(c.event));
    }
    if (c.consent) {
      EXPECT_EQ(ads->consent, c.status >= 0);
    }
  }
}

TEST_F(Privacy, WithoutAProfileTheChoicesAreRefusedAndLogged) {
  Globals::userProfile.reset();
  app->updateHideMeStatus(100);
  app->updateConsentStatus(-100);
  EXPECT_TRUE(loggedError("updateHideMeStatus: no profile is loaded"));
  EXPECT_TRUE(loggedError("updateConsentStatus: no profile is loaded"));
  EXPECT_TRUE(engineAnalytics->events.empty());
}

TEST_F(Privacy, EuCountryIsAnExactNameOfTheListOrTheCcpaKey) {
  struct Case {
    std::string country;
    bool ccpa;
    bool eu;
  } cases[] = {
      {"Germany", false, true},        {"germany", false, false},  {"Pakistan", false, true},
      {"United Kingdom", false, true}, {"Germany ", false, false}, {"UnKnown", false, false},
      {"United States", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    Globals::userProfile->country = c.country;
    Prefs::deleteKey("CCPA");
    if (c.ccpa) Prefs::setInt("CCPA", 100);
    EXPECT_EQ(app->isEUCountry(), c.eu);
  }
  // The last row left CCPA at 100, so the answer comes from that key while no profile is loaded. A
  // row without the key added at the end of the table would break this step.
  Globals::userProfile.reset();
  EXPECT_TRUE(app->isEUCountry()) << "the CCPA key alone";
  Prefs::deleteKey("CCPA");
  EXPECT_FALSE(app->isEUCountry());
}

}  // namespace
}  // namespace tf::test
