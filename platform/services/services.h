#pragma once
// The service kits the game uses, in one place: the local stand-ins for a player's run, or
// scripted fakes a test installs. The main loop calls pump() once a frame.
#include <filesystem>
#include <memory>

#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/haptics.h"
#include "platform/services/push.h"
#include "platform/services/share.h"
#include "platform/services/social.h"

namespace tf {

struct ServiceKits {
  std::shared_ptr<AdMediation> ads{};
  std::shared_ptr<Attribution> attribution{};
  std::shared_ptr<Analytics> analytics{};
  std::shared_ptr<EngineAnalytics> engineAnalytics{};
  std::shared_ptr<CrashReporter> crashReporter{};
  std::shared_ptr<SocialNetwork> social{};
  std::shared_ptr<PushService> push{};
  std::shared_ptr<ShareSheet> share{};
  std::shared_ptr<Haptics> haptics{};

  // Every kit's local stand-in, keeping its files under dataDir; the ad and social stand-ins
  // use the presenter and the name prompt installed in Services.
  static ServiceKits local(const std::filesystem::path& dataDir);
};

class Services {
 public:
  // Kits left empty in the set keep their current ones.
  static void install(ServiceKits kits);
  static void useLocal(const std::filesystem::path& dataDir) { install(ServiceKits::local(dataDir)); }
  // Back to stand-ins that store nothing (as before anything was installed); also drops the
  // main-thread dispatcher's queue, which may hold callbacks of the old kits.
  static void reset();

  static AdMediation& ads();
  static Attribution& attribution();
  static Analytics& analytics();
  static EngineAnalytics& engineAnalytics();
  static CrashReporter& crashReporter();
  static SocialNetwork& social();
  static PushService& push();
  static ShareSheet& share();
  static Haptics& haptics();

  // While muted, analytics, engine analytics and attribution go to stand-ins that store
  // nothing (a developer's test screens send no real events). reset() unmutes.
  static void setAnalyticsMuted(bool muted);
  static bool analyticsMuted();

  // The game's UI for the stand-ins' own screens: the ad panel and the name prompt. They
  // apply to the installed stand-ins and to those made later; null restores the headless ones.
  static void setAdPresenter(std::shared_ptr<AdPresenter> presenter);
  static void setNamePrompt(std::shared_ptr<NamePrompt> prompt);

  // Once a frame, on the main thread.
  static void pump();

  // Hooks the kits' pump into the main loop, with a wake source so an idle loop still wakes
  // to read the push inbox.
  static void attachToMainLoop();
  // The game's start: settings from the assets and the user's config folder, the local
  // stand-ins in the data folder (Files), attached to the main loop.
  static void startForGame();
};

}  // namespace tf
