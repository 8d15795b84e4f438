#include "platform/services/services.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/net/http_client.h"
#include "platform/settings.h"
#include "platform/static_reset.h"

namespace tf {
namespace {

std::shared_ptr<AdPresenter>& presenter() {
  static std::shared_ptr<AdPresenter> p;
  return p;
}

std::shared_ptr<NamePrompt>& namePrompt() {
  static std::shared_ptr<NamePrompt> p;
  return p;
}

ServiceKits& kits() {
  // Kits post to the dispatcher until they are destroyed, so it must outlive them.
  static Dispatcher& dispatcher = Dispatcher::main();
  static ServiceKits k = ServiceKits::local({});
  (void)dispatcher;
  return k;
}

// The comma expression exists to run StaticReset::add() during static initialisation; the flag's
// value has no use.
[[maybe_unused]] const bool kResetRegistered = (StaticReset::add([] {
                                                  Services::reset();
                                                  HttpClient::shared().cancelAll();
                                                  Reachability::install(nullptr);
                                                  Settings::reset();
                                                }),
                                                true);

// The sinks used while analytics are muted.
struct Quiet {
  bool muted = false;
  ServiceKits kits = ServiceKits::local({});
};

Quiet& quiet() {
  // As in kits(), touching the dispatcher first makes it outlive this set, since function statics
  // are destroyed in reverse order of construction.
  static Dispatcher& dispatcher = Dispatcher::main();
  static Quiet q;
  (void)dispatcher;
  return q;
}

// Replaces a kit only if the new set has one, which lets a test install a single fake and leave
// the others as they are.
template <class T>
void keep(std::shared_ptr<T>& current, std::shared_ptr<T>& next) {
  if (next) {
    current = std::move(next);
  }
}

}  // namespace

ServiceKits ServiceKits::local(const std::filesystem::path& dataDir) {
  ServiceKits k;
  k.ads = std::make_shared<LocalAds>(presenter());
  k.attribution = std::make_shared<LocalAttribution>(dataDir);
  k.analytics = std::make_shared<LocalAnalytics>(dataDir);
  k.engineAnalytics = std::make_shared<LocalEngineAnalytics>(dataDir);
  k.crashReporter = std::make_shared<LocalCrashReporter>(dataDir);
  k.social = std::make_shared<LocalSocialNetwork>(dataDir, namePrompt());
  k.push = std::make_shared<LocalPushService>(dataDir);
  k.share = std::make_shared<LocalShareSheet>(dataDir);
  k.haptics = std::make_shared<LocalHaptics>();
  return k;
}

void Services::install(ServiceKits next) {
  ServiceKits& k = kits();
  keep(k.ads, next.ads);
  keep(k.attribution, next.attribution);
  keep(k.analytics, next.analytics);
  keep(k.engineAnalytics, next.engineAnalytics);
  keep(k.crashReporter, next.crashReporter);
  keep(k.social, next.social);
  keep(k.push, next.push);
  keep(k.share, next.share);
  keep(k.haptics, next.haptics);
}

void Services::reset() {
  // Queued kit callbacks may point into the kits being replaced.
  Dispatcher::main().clear();
  presenter().reset();
  namePrompt().reset();
  kits() = ServiceKits::local({});
  quiet().muted = false;
}

void Services::setAnalyticsMuted(bool muted) { quiet().muted = muted; }
bool Services::analyticsMuted() { return quiet().muted; }

void Services::setAdPresenter(std::shared_ptr<AdPresenter> p) {
  presenter() = p;
  // An installed fake is not a LocalAds, so the cast gives null and the presenter is just stored
  // for the next local set.
  if (auto* local = dynamic_cast<LocalAds*>(kits().ads.get())) {
    local->setPresenter(std::move(p));
  }
}

void Services::setNamePrompt(std::shared_ptr<NamePrompt> p) {
  namePrompt() = p;
  if (auto* local = dynamic_cast<LocalSocialNetwork*>(kits().social.get())) {
    local->setNamePrompt(std::move(p));
  }
}

AdMediation& Services::ads() { return *kits().ads; }
// The mute flag is read at each call. A reference obtained before muting still leads to the real
// kit, and one kept across install() or reset() may dangle, so fetch it anew for each use.
Attribution& Services::attribution() { return *(quiet().muted ? quiet().kits : kits()).attribution; }
Analytics& Services::analytics() { return *(quiet().muted ? quiet().kits : kits()).analytics; }
EngineAnalytics& Services::engineAnalytics() { return *(quiet().muted ? quiet().kits : kits()).engineAnalytics; }
CrashReporter& Services::crashReporter() { return *kits().crashReporter; }
SocialNetwork& Services::social() { return *kits().social; }
PushService& Services::push() { return *kits().push; }
ShareSheet& Services::share() { return *kits().share; }
Haptics& Services::haptics() { return *kits().haptics; }

void Services::pump() { kits().push->pump(); }

void Services::attachToMainLoop() {
  // The loop pumps the shared HTTP client itself; the kits come after the dispatcher.
  MainLoop::addHook(MainLoop::Stage::Dispatcher, [] { Services::pump(); });
  // Looks the push kit up each time it is asked, so one installed later is followed without
  // attaching again.
  MainLoop::addWakeSource([] { return kits().push->secondsToNextPump(); });
}

void Services::startForGame() {
  if (auto shipped = Files::assetPath("settings.json")) {
    Settings::load(*shipped, Settings::userFile());
  } else {
    log::error("No settings file among the assets");
  }
  useLocal(Files::dataDir());
  attachToMainLoop();
}

}  // namespace tf
