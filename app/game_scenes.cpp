#include "app/game_scenes.h"

#include <string>

#include "core/crashlytics_init.h"
#include "core/event_bus_manager.h"
#include "core/memory_manager.h"
#include "core/native_event_manager.h"
#include "core/scheduler_manager.h"
#include "core/sound/sound_controller.h"
#include "core/splash_script.h"
#include "core/theme/theme_manager.h"
#include "platform/app.h"
#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "services/ad_screens.h"
#include "services/dev_dialogs_test_screen.h"
#include "services/leader_board_screen.h"
#include "services/reward_screens.h"
#include "services/shop_screens.h"
#include "services/social_screens.h"
#include "session/game_hud_scene.h"
#include "ui/developer_screens.h"
#include "ui/gdpr_screen.h"
#include "ui/help_screens.h"
#include "ui/home_ui_manager.h"
#include "ui/layout/layout.h"
#include "ui/screens_manager.h"
#include "ui/settings.h"
#include "ui/standard_dialogs.h"
#include "ui/theme_selector.h"
#include "ui/ui_platform.h"

namespace tf {
namespace {

// The screens of the ads, rewards, the shop, the social login and the leaderboard that the
// game and home scenes can open.
std::vector<ScreenTemplate> serviceScreens() {
  std::vector<ScreenTemplate> rows = adScreenTemplates();
  for (ScreenTemplate& row : rewardScreenTemplates()) rows.push_back(std::move(row));
  for (ScreenTemplate& row : shopScreenTemplates()) rows.push_back(std::move(row));
  for (ScreenTemplate& row : socialScreenTemplates()) rows.push_back(std::move(row));
  rows.push_back(ScreenTemplate(ScreenType::LeaderBoard, LeaderBoardScreen::prefab()));
  return rows;
}

// The developer screens, opened from the developer panel of the profile, with the dialogs
// that the dialog test screen opens.
std::vector<ScreenTemplate> developerScreens() {
  std::vector<ScreenTemplate> rows = developerScreenTemplates();
  for (ScreenTemplate& row : devDialogsTestScreenTemplates()) rows.push_back(std::move(row));
  return rows;
}

// Objects that outlive the splash: each removes itself when a copy already lives.
void persistentServices(Node& root) {
  // The bus keeps itself only once someone has looked it up: keep it from the start.
  Node* bus = Node::create("EventBusManager", &root);
  bus->addComponent<EventBusManager>();
  World::dontDestroyOnLoad(bus);
  Node::create("SchedulerManager", &root)->addComponent<SchedulerManager>();
  Node::create("ThemeManager", &root)->addComponent<ThemeManager>();
  Node::create("Sounds", &root)->addComponent<SoundController>();
  Node::create("NativeEventManager", &root)->addComponent<NativeEventManager>();
  Node::create("MemoryManager", &root)->addComponent<MemoryManager>();
}

// The consent screen through the splash's screen manager; false when it could not be shown.
bool pushConsentScreen(std::function<void()> accept) {
  ScreensManager* screens = ScreensManager::instance.get();
  if (!screens) {
    return false;
  }
  return screens->pushScreen(ScreenType::GDPRScreen, GDPRScreenData{std::move(accept)});
}

void buildSplash(Node& root) {
  persistentServices(root);
  // Releases the analytics events queued until the service is ready.
  Node::create("CrashlyticsInit", &root)->addComponent<CrashlyticsInit>();
  LayoutView view = buildLayout("splash_scene", &root);
  Node::create("ScreensManager", &root)
      ->addComponent<ScreensManager>(
          standardScreensSettings({ScreenTemplate(ScreenType::GDPRScreen, GDPRScreen::prefab()).noAnimation()}));
  auto* splash = Node::create("SplashScript", &root)->addComponent<SplashScript>();
  splash->ForcedUpdatePanel = view.node("ForcedUpdatePanel");
  splash->updateMessage = view.text("UpdateMessage");
  view.onClick("UpdateButton", guarded(splash, [](SplashScript& s) {
                 UiPlatform::click();
                 s.onBtnUpdateClick();
               }));
  SplashScript::setConsentScreen(pushConsentScreen);
}

void buildHome(Node& root) {
  HomeUIManager::build(root);
  std::vector<ScreenTemplate> rows = serviceScreens();
  rows.push_back(ScreenTemplate(ScreenType::Settings, ui::Settings::prefab()));
  for (auto& t : themeScreenTemplates()) rows.push_back(std::move(t));
  for (auto& t : helpScreenTemplates()) rows.push_back(std::move(t));
  for (auto& t : developerScreens()) rows.push_back(std::move(t));
  Node::create("ScreensManager", &root)->addComponent<ScreensManager>(standardScreensSettings(std::move(rows)));
}

}  // namespace

void registerGameScenes() {
  World::registerScene("Splash", 0, buildSplash);
  World::registerScene("Game", 1, [](Node& root) {
    std::vector<ScreenTemplate> rows = serviceScreens();
    for (auto& t : developerScreens()) rows.push_back(std::move(t));
    buildGameHud(root, std::move(rows));
  });
  World::registerScene("Home", 2, buildHome);
  App::setLowMemoryHandler([](const std::string& message) {
    if (MemoryManager* memory = MemoryManager::instance.get()) memory->ReceivedMemoryWarning(message);
  });
}

}  // namespace tf
