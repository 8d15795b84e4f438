// Attribution: the kit starts with the key, no application id and the player's id; the
// conversion data of an organic or a non-organic install fill the profile's attribution
// fields, which are stored and uploaded; data that cannot be read change nothing.
#include <cstdlib>
#include <fstream>
#include <string>

#include "services/apps_flyer_init.h"
#include "services/sharing_fixture.h"

namespace tf::test {
namespace {

using Attribution = SharingTest;

TEST_F(Attribution, TheKitStartsWithTheKeyAndThePlayersId) {
  ::setenv("TF_ATTRIBUTION_DEV_KEY", "attr-key-from-env-1234", 1);
  // The key is read during init, so the variable is set just before the call and removed straight
  // after.
  AppsFlyerInit::instance().init();
  ::unsetenv("TF_ATTRIBUTION_DEV_KEY");
  EXPECT_EQ(attribution->devKey, "attr-key-from-env-1234");
  EXPECT_EQ(attribution->appId, "");
  EXPECT_EQ(attribution->customerUserId, "u-1");
  EXPECT_EQ(attribution->script.count("start"), 1);
}

TEST_F(Attribution, WithoutTheEnvironmentTheKeyIsTheUserSetting) {
  ::unsetenv("TF_ATTRIBUTION_DEV_KEY");
  TempDir config;
  std::ofstream(config.path() / "settings.json") << R"({"attributionDevKey": "attr-key-from-file-99"})";
  // The second file is a temporary one holding the key, so finding that key in the kit shows that
  // init falls back to the settings when the variable is unset.
  Settings::load(std::string(TF_SOURCE_ASSETS) + "/settings.json", config.path() / "settings.json");
  AppsFlyerInit::instance().init();
  EXPECT_EQ(attribution->devKey, "attr-key-from-file-99");
}

// An organic install writes its status into network and empties campaign and site, whatever else
// the data holds. A non-organic one replaces the fields it has and keeps the others: with just
// campaign 42, network stays old-net, campaign becomes the text 42 and siteId stays old-site.
TEST_F(Attribution, ConversionDataFillTheProfileAndAreUploaded) {
  struct Case {
    const char* what;
    const char* data;
    const char* network;
    const char* campaign;
    const char* siteId;
  } cases[] = {
      {"organic", R"({"af_status":"Organic","media_source":"ignored","campaign":"ignored"})", "Organic", "", ""},
      {"non-organic",
       R"({"af_status":"Non-organic","media_source":"ads_net","campaign":"spring","af_siteid":"s-9",)"
       R"("is_first_launch":true})",
       "ads_net", "spring", "s-9"},
      {"non-organic without a site keeps the earlier site",
       R"({"af_status":"Non-organic","media_source":"m2",)"
       R"("campaign":"c2"})",
       "m2", "c2", "old-site"},
      {"a number is taken as its text", R"({"af_status":"Non-organic","campaign":42})", "old-net", "42", "old-site"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The old values are put back for each case, so a kept field can be told from a cleared or
    // overwritten one.
    Globals::userProfile->network = "old-net";
    Globals::userProfile->campaign = "old-campaign";
    Globals::userProfile->siteId = "old-site";
    Globals::userProfile->afId = "";
    // Uploads add up across the cases; the count before each shows that it sends exactly one.
    const size_t uploadsBefore = profileUploads().size();
    attribution->conversionData = c.data;
    AppsFlyerInit::instance().init();
    deliver();

    auto stored = db().GetUserProfile();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->network, c.network);
    EXPECT_EQ(stored->campaign, c.campaign);
    EXPECT_EQ(stored->siteId, c.siteId);
    EXPECT_EQ(stored->afId, "fake-install-id");
    expectProfileAgrees();
    auto uploads = profileUploads();
    ASSERT_EQ(uploads.size(), uploadsBefore + 1);
    auto body = uploads.back().body();
    EXPECT_EQ(body["network"], c.network);
    EXPECT_EQ(body["campaign"], c.campaign);
    EXPECT_EQ(body["siteId"], c.siteId);
    EXPECT_EQ(body["afId"], "fake-install-id");
  }
  EXPECT_FALSE(loggedError("onConversionDataSuccess"));
}

TEST_F(Attribution, DataThatCannotBeReadChangeNothing) {
  // A member nested far deeper than any conversion data once ran the reader out of stack.
  const std::string deep =
      R"({"af_status":"Non-organic","media_source":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // Readable JSON is not enough: the first entry is an object without af_status and the third is
  // an array. Each entry is refused whole, so not even afId, which is no part of the data, gets
  // stored.
  for (const std::string& data : {std::string(R"({"media_source":"m","campaign":"c"})"), std::string("not json"),
                                  std::string("[1,2]"), std::string(), deep}) {
    SCOPED_TRACE(data.substr(0, 60));
    AppsFlyerInit::instance().onAppOpenAttribution(data);
    // Drops anything the call above logged for the same data, so the error checked below comes
    // from the conversion data.
    errors.clear();
    Globals::userProfile->network = "kept";
    // Stored first, so that both the profile in memory and the one in the database hold a value
    // that could be lost.
    db().SaveUserProfile(*Globals::userProfile);
    attribution->conversionData = data;
    AppsFlyerInit::instance().init();
    deliver();
    EXPECT_EQ(Globals::userProfile->network, "kept");
    EXPECT_EQ(db().GetUserProfile()->network, "kept");
    EXPECT_EQ(db().GetUserProfile()->afId, "");
    EXPECT_TRUE(loggedError("onConversionDataSuccess"));
  }
  EXPECT_TRUE(profileUploads().empty());
}

// A failed start brings an error text in place of conversion data. That text and both app-open
// answers are logged in the order they came, and the stored profile gains no afId.
TEST_F(Attribution, TheOtherAnswersGoOnlyToTheKitsLog) {
  attribution->script.set("start", Reply::Fail);
  AppsFlyerInit::instance().init();
  deliver();
  AppsFlyerInit::instance().onAppOpenAttribution(R"({"link":"x"})");
  AppsFlyerInit::instance().onAppOpenAttributionFailure("no link");
  EXPECT_EQ(attribution->logged,
            (std::vector<std::string>{"onConversionDataFail: scripted failure", R"(onAppOpenAttribution: {"link":"x"})",
                                      "onAppOpenAttributionFailure: no link"}));
  EXPECT_TRUE(profileUploads().empty());
  EXPECT_EQ(db().GetUserProfile()->afId, "");
}

}  // namespace
}  // namespace tf::test
