#include "app/game_scenes.h"

#include <string>

#include "core/event_bus_manager.h"
#include "core/memory_manager.h"
#include "core/native_event_manager.h"
#include "core/scheduler_manager.h"
#include "core/sound/sound_controller.h"
#include "core/splash_script.h"
#include "platform/app.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_hud_scene.h"
#include "ui/screens_manager.h"
#include "ui/standard_dialogs.h"
#include "ui/theme/theme_manager.h"
#include "ui/ui_platform.h"

namespace tf {
namespace {

const Color kPaper = Color::rgba8(0xFA, 0xF3, 0xE8);
const Color kInk = Color::rgba8(0x3C, 0x33, 0x2C);
const Color kOrange = Color::rgba8(0xF2, 0x8C, 0x28);
const Color kWhite = Color::rgba8(0xFF, 0xFF, 0xFF);

// Where the update panel waits until it is needed.
constexpr float kParkedX = 1600;

Node* box(const std::string& name, Node* parent, Vec2 size, Vec2 at, Color color, float radius = 0) {
  Node* n = Node::create(name, parent);
  n->setSize(size);
  n->setLocalPosition(at);
  auto* image = n->addComponent<Image>();
  image->setColor(color);
  image->setCornerRadius(radius);
  return n;
}

Text* label(const std::string& name, Node* parent, Vec2 size, Vec2 at, const std::string& text, float fontSize,
            Color color, const char* font = "DejaVuSans-Bold") {
  Node* n = Node::create(name, parent);
  n->setSize(size);
  n->setLocalPosition(at);
  auto* t = n->addComponent<Text>();
  t->setFont(font);
  t->setFontSize(fontSize);
  t->setColor(color);
  t->setText(text);
  return t;
}

Button* button(const std::string& name, Node* parent, Vec2 size, Vec2 at, const std::string& text, Color color) {
  Node* n = box(name, parent, size, at, color, size.y / 2);
  label("Label", n, size, {0, 0}, text, size.y * 0.42f, kWhite);
  return n->addComponent<Button>();
}

// The title block and the game's name, shared by the splash and the home scene.
void title(Node& root, float y) {
  box("Background", &root, {1080, 1920}, {0, 0}, kPaper);
  Node* block = box("TitleBlock", &root, {520, 520}, {0, y}, kOrange, 80);
  label("Number", block, {500, 300}, {0, 0}, "64", 190, kWhite);
  label("Title", &root, {1000, 200}, {0, y - 440}, "Tallyfold", 140, kInk)->setOutline(kWhite, 6);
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
  return screens->pushScreen(ScreenType::GDPRScreen, std::any(std::move(accept)));
}

void buildSplash(Node& root) {
  persistentServices(root);
  title(root, 260);
  label("Loading", &root, {900, 80}, {0, -560}, "Loading...", 48, kInk, "DejaVuSans");

  Node* panel = box("ForcedUpdatePanel", &root, {900, 760}, {kParkedX, 0}, kWhite, 48);
  label("UpdateTitle", panel, {820, 120}, {0, 250}, "Update required", 64, kInk);
  Text* message = label("UpdateMessage", panel, {820, 300}, {0, 40}, "", 44, kInk, "DejaVuSans");
  Button* update = button("UpdateButton", panel, {460, 140}, {0, -250}, "Update", kOrange);

  Node::create("ScreensManager", &root)->addComponent<ScreensManager>(standardScreensSettings());
  auto* splash = Node::create("SplashScript", &root)->addComponent<SplashScript>();
  splash->ForcedUpdatePanel = panel;
  splash->updateMessage = message;
  update->onClick([h = Handle<SplashScript>(splash)] {
    UiPlatform::click();
    if (SplashScript* s = h.get()) s->onBtnUpdateClick();
  });
  SplashScript::setConsentScreen(pushConsentScreen);
}

void buildHome(Node& root) {
  title(root, 360);
  button("PlayButton", &root, {520, 170}, {0, -460}, "Play", kOrange)->onClick([] {
    UiPlatform::click();
    World::loadScene("Game");
  });
  Node::create("ScreensManager", &root)->addComponent<ScreensManager>(standardScreensSettings());
}

}  // namespace

void registerGameScenes() {
  World::registerScene("Splash", 0, buildSplash);
  World::registerScene("Game", 1, [](Node& root) { buildGameHud(root); });
  World::registerScene("Home", 2, buildHome);
  App::setLowMemoryHandler([](const std::string& message) {
    if (MemoryManager* memory = MemoryManager::instance.get()) memory->ReceivedMemoryWarning(message);
  });
}

}  // namespace tf
