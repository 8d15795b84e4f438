#pragma once
// A player with a stored profile and the loopback game server (the economy fixture), the
// shipped settings, and scripted share and push kits beside its scripted attribution.
#include <string>

#include "economy/economy_fixture.h"
#include "platform/dispatcher.h"
#include "platform/settings.h"

namespace tf::test {

class SharingTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    Settings::load(std::string(TF_SOURCE_ASSETS) + "/settings.json", "");
    ServiceKits kits;
    kits.share = share;
    kits.push = push;
    Services::install(kits);
    app->setupUserProfile();
  }

  // Runs what the kits delivered to the main loop, and the replies of the game server.
  void deliver() {
    for (int i = 0; i < 4; ++i) Dispatcher::main().drain();
    settle();
  }

  std::vector<GameServerRequest> profileUploads() const { return server.requests("SaveUserProfile"); }

  std::shared_ptr<ScriptedShareSheet> share = std::make_shared<ScriptedShareSheet>();
  std::shared_ptr<ScriptedPushService> push = std::make_shared<ScriptedPushService>();
};

}  // namespace tf::test
