/*
 * Runs a scene's stack of open screens. Pushes and pops only enter a queue; the late update first
 * hands the back key to the top screen and then applies the queue, building a screen from its
 * template when none is registered for the type. An applied change alters the stack, slides or
 * places the object and recomputes which screens and whether the banner show. Template flags are
 * found by going from object to type to row, so they depend on the type map.
 */
#include "ui/screens_manager.h"

#include "platform/screen.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/tween.h"
#include "ui/blocking_screen.h"
#include "ui/transition_manager.h"
#include "ui/ui_platform.h"

namespace tf {
namespace {

constexpr float kDelayedPlaceSeconds = 0.3f;
constexpr float kDestroyDelaySeconds = 0.3f;
constexpr float kTopTrim = 75;
constexpr int kGameSceneIndex = 1;
const char* kBlockingKey = "BlockingScreen";

// The class name of a component without its namespace, as the scene scan compares it.
std::string className(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, so its owner must release it with std::free, not
  // delete.
  std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && full ? full.get() : mangled;
  auto colon = name.rfind("::");
  // "tf::ui::Settings" becomes "Settings"; a name without "::" is returned whole.
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string enumName(ScreenType type) { return screenTypeName(type); }

}  // namespace

ScreensManager::ScreensManager(ScreensSettings settings)
    : screenTemplates_(std::move(settings.screenTemplates)),
      onScreenYPos_(settings.onScreenYPos),
      isSetScreenSize_(settings.isSetScreenSize),
      blockingTemplate_(std::move(settings.blockingTemplate)) {}

ScreensManager::~ScreensManager() = default;

// Takes the instance handle, or destroys its own node when another living manager holds it. The
// off-screen position must be computed before the scene scan, which parks the screens it finds
// there. A blocking flag never saved reads as -100.
void ScreensManager::awake() {
  if (instance && instance.get() != this) {
    node()->destroy();
    return;
  }
  instance = this;
  screenStack_.clear();
  destroyScreenList_.clear();
  Node* found = World::find("Canvas");
  canvas_ = found ? found : World::sceneRoot();
  setVariablesForCurrentResolution();
  getScreensInCurrentScene();
  if (Prefs::getInt(kBlockingKey, -100) > 0) showGameBlockScreen();
}

void ScreensManager::start() {
  if (World::activeSceneIndex() > 0) setupAds();
}

// A second manager destroyed by awake must not clear the handle of the living one, so it is reset
// only when it is this manager's or empty.
void ScreensManager::onDestroy() {
  screenStack_.clear();
  pending_.clear();
  if (instance.get() == this || !instance) instance.reset();
}

// Takes the larger of two distances. A display 1080 wide gives r = 1 and 1200, one 1440 wide gives
// 1600, and one below 1080 gives 1800 outright. A canvas 1620 wide raises a smaller result to
// 1800.
void ScreensManager::setVariablesForCurrentResolution() {
  const float r = UiPlatform::display().x / 1080.f;
  // A canvas wider than the reference parks screens past its own edge.
  offScreenXPos_ = std::max(r < 1 ? 1800.f : r * 1200.f, Screen::canvasWidth() / 1080.f * 1200.f);
  TransitionManager::setPosForDevice(onScreenYPos_, offScreenXPos_);
}

void ScreensManager::onCanvasResized() {
  const float was = offScreenXPos_;
  setVariablesForCurrentResolution();
  if (was == offScreenXPos_) return;
  for (auto& [type, h] : screenObjectDict_) {
    Node* go = h.get();
    // The exact comparison works because placeOnScreen stored this very value; a screen on display
    // has another x and is left alone.
    if (go && go->localPosition().x == was) placeOnScreen(go, false);
  }
}

void ScreensManager::getScreensInCurrentScene() {
  screenObjectDict_.clear();
  Node* root = canvas_.get();
  if (!root) return;
  std::vector<Component*> comps = root->getComponentsInChildren<Component>();
  const auto& names = screenClassNames();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i];
    const std::string name = className(*c);
    auto it = std::find_if(names.begin(), names.end(), [&](const auto& e) { return e.second == name; });
    if (it == names.end()) continue;
    try {
      Node* go = c->node();
      go->setName(name);
      go->setLocalPosition(Vec3{offScreenXPos_, onScreenYPos_, 0});
      // With two components of one type the first stays registered. The second is already renamed
      // and parked, and the throw only leads to the log line below, so the scan goes on.
      if (screenObjectDict_.count(it->first)) {
        throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
      }
      screenObjectDict_[it->first] = go;
    } catch (const std::exception& e) {
      log::error("Exception: index: " + std::to_string(i) + ", " + e.what());
    }
  }
}

bool ScreensManager::accepting() const { return !isScreenLocked && node() && node()->activeInHierarchy(); }

bool ScreensManager::pushScreen(ScreenType screen, const std::any& data) {
  if (!accepting() || !canShow(screen)) return false;
  pending_.push_back(Pending{true, screen, data});
  return true;
}

void ScreensManager::popScreen(ScreenType screen) {
  if (!accepting()) return;
  // A screen on the stack that closes itself after its callback pushed its own type again
  // (a dialog that asks the next question) closes first, so the new push stays open.
  Node* open = screenObject(screen);
  const bool onStack = open && std::any_of(screenStack_.begin(), screenStack_.end(),
                                           [open](const Handle<Node>& h) { return h.get() == open; });
  // With A open and the queue [push A], a pop of A gives [pop A, push A]. If A is not on the
  // stack, the pop goes to the end, so a waiting push is applied first and then undone.
  auto at = pending_.end();
  if (onStack) {
    at = std::find_if(pending_.begin(), pending_.end(),
                      [screen](const Pending& p) { return p.isPush && p.type == screen; });
  }
  pending_.insert(at, Pending{false, screen, {}});
}

// What can be told at once: a registered object that lives, or a template row.
bool ScreensManager::canShow(ScreenType screen) const {
  const std::string name = enumName(screen);
  if (auto it = screenObjectDict_.find(screen); it != screenObjectDict_.end()) {
    if (!it->second) {
      log::error("The registered screen object is missing: " + name);
      return false;
    }
    return true;
  }
  const ScreenTemplate* row = templateFor(screen);
  if (!row || !row->obj) {
    log::error("No template is set for the screen: " + name);
    return false;
  }
  return true;
}

// applying_ stops a callback that calls this method from starting a second loop inside the first;
// the running loop picks up what callbacks queue.
void ScreensManager::applyPending() {
  if (applying_) return;
  applying_ = true;
  // A screen that pushes itself from its own Init would never let the queue drain.
  constexpr int kMaxPerFrame = 256;
  int applied = 0;
  while (!pending_.empty() && applied < kMaxPerFrame) {
    if (!node() || !node()->activeInHierarchy()) {
      pending_.clear();
      break;
    }
    // The request leaves the queue before it is applied, because Init and CleanUp may change
    // pending_ while it runs.
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    ++applied;
    if (next.isPush) {
      applyPush(next.type, next.data);
    } else {
      applyPop(next.type);
    }
  }
  if (!pending_.empty() && applied >= kMaxPerFrame) {
    log::error("ScreensManager: more than " + std::to_string(kMaxPerFrame) +
               " screen changes in one frame; the rest waits for the next frame");
  }
  applying_ = false;
}

// Repeats the checks of canShow, since the object may have died after the request. A built screen
// is registered, so later pushes reuse it until applyPop erases it.
void ScreensManager::applyPush(ScreenType screen, const std::any& data) {
  const std::string name = enumName(screen);
  if (auto it = screenObjectDict_.find(screen); it != screenObjectDict_.end()) {
    if (!it->second) {
      log::error("The registered screen object is missing: " + name);
      return;
    }
    pushRegistered(screen, it->second.get(), data);
    return;
  }
  const ScreenTemplate* row = templateFor(screen);
  if (!row || !row->obj) {
    log::error("No template is set for the screen: " + name);
    return;
  }
  Node* parent = canvas_ ? canvas_.get() : World::sceneRoot();
  Node* made = row->obj(parent);
  if (!made) {
    log::error("The template is missing for the screen: " + name);
    return;
  }
  if (made->parent() != parent) made->setParent(parent, false);
  made->setLocalScale(1.f);
  made->setLocalPosition(offScreenDefaultPos_);
  made->setName(name);
  screenObjectDict_[screen] = made;
  pushRegistered(screen, made, data);
}

void ScreensManager::pushRegistered(ScreenType type, Node* obj, const std::any& data) {
  IScreen* screen = getInterface<IScreen>(obj);
  if (!screen) {
    log::error("No interface for screen: " + enumName(type));
    return;
  }
  // Init runs with the screen already on top of the stack, so stackCount() includes it there.
  push(obj);
  screen->Init(data);
}

void ScreensManager::push(Node* go) {
  if (!go) return;
  if (isSetScreenSize_) setScreenSizeForNotchIphone(go);
  // One entry per screen object: a screen pushed again moves to the top.
  std::erase_if(screenStack_, [go](const Handle<Node>& h) { return h.get() == go; });
  screenStack_.emplace_back(go);
  go->setAsLastSibling();
  const ScreenTemplate* row = templateForObject(go);
  // place recomputes the whole stack when it runs, so a screen popped in the meantime is not put
  // back on display.
  auto place = guarded(this, &ScreensManager::updateScreensPosition);
  if (row && row->animationOff) {
    TransitionManager::setOffScreenPos(go);
    TweenManager::delayedCall(this, kDelayedPlaceSeconds, place);
  } else {
    TransitionManager::pushIn(go, place);
  }
}

void ScreensManager::applyPop(ScreenType screen) {
  auto it = screenObjectDict_.find(screen);
  if (it == screenObjectDict_.end() || !it->second) return;
  Node* obj = it->second.get();
  IScreen* iface = getInterface<IScreen>(obj);
  if (!iface) {
    log::error("No interface for screen: " + enumName(screen));
    return;
  }
  // pop finds the template through the type map, so the map entry may be erased only after it.
  pop(obj);
  iface->CleanUp();
  const ScreenTemplate* row = templateFor(screen);
  if (row && row->destroyIt) {
    // The map entry goes at once while the object lives 0.3 s longer, so a push within that time
    // builds a new object instead of reusing one about to be destroyed.
    destroyScreenList_.emplace_back(obj);
    screenObjectDict_.erase(screen);
    TweenManager::delayedCall(this, kDestroyDelaySeconds, guarded(this, &ScreensManager::destroyScreen));
  }
}

void ScreensManager::pop(Node* go) {
  if (!go) return;
  // The entry must go before the positions are recomputed, or this screen would still count as the
  // top one and could keep those below hidden.
  popFromStack(go);
  updateScreensPosition();
  const ScreenTemplate* row = templateForObject(go);
  if (row && row->animationOff) {
    TweenManager::cancel(go);
    TransitionManager::setOffScreenPos(go);
  } else {
    TransitionManager::popOut(go);
  }
}

void ScreensManager::popFromStack(Node* go) {
  // Removing the entry keeps the order of the screens that were above it.
  auto it =
      std::find_if(screenStack_.rbegin(), screenStack_.rend(), [go](const Handle<Node>& h) { return h.get() == go; });
  // base() of a reverse iterator points one past its element, hence the next: in [A, B, C] with B
  // found, the result points to B.
  if (it != screenStack_.rend()) screenStack_.erase(std::next(it).base());
}

bool ScreensManager::covers(const Node* n) const {
  if (screenStack_.empty()) return false;
  const Node* top = screenStack_.back().get();
  for (; n; n = n->parent()) {
    if (n == top) return false;
  }
  return true;
}

int32_t ScreensManager::stackCount() const { return static_cast<int32_t>(screenStack_.size()); }

void ScreensManager::placeOnScreen(Node* go, bool on) {
  go->setLocalPosition(Vec3{on ? 0.f : offScreenXPos_, onScreenYPos_, 0});
}

// Walks down from the top and shows the next screen while those above it are small: for [A, B, C]
// with C small and B not, C and B are on display and A is parked. A top screen without a template
// row hides those below; a lower one without a row lets the view through.
void ScreensManager::updateScreensPosition() {
  try {
    updateAds();
    std::erase_if(screenStack_, [](const Handle<Node>& h) { return !h; });
    if (screenStack_.empty()) return;
    Node* top = screenStack_.back().get();
    placeOnScreen(top, true);
    const ScreenTemplate* topRow = templateForObject(top);
    bool showBelow = topRow && topRow->isSmallScreen;
    for (size_t i = screenStack_.size() - 1; i-- > 0;) {
      Node* go = screenStack_[i].get();
      if (showBelow) {
        placeOnScreen(go, true);
        const ScreenTemplate* row = templateForObject(go);
        showBelow = row ? row->isSmallScreen : true;
      } else {
        placeOnScreen(go, false);
      }
    }
  } catch (const std::exception& e) {
    log::error(std::string("ScreenManager-updateScreensPosition: ") + e.what());
    World::loadScene(World::activeSceneName());
  }
}

// Keeps the banner only in the scene with index 1 and only while the stack is empty. The flag
// records the answer of showBannerAd, so with ads disabled it stays false and the next call asks
// again.
void ScreensManager::updateAds() {
  if (World::activeSceneIndex() != kGameSceneIndex) {
    destroyBannerAd();
    isBannerAdVisible_ = false;
    return;
  }
  if (screenStack_.empty() && !isBannerAdVisible_) {
    isBannerAdVisible_ = showBannerAd();
  } else if (!screenStack_.empty() && isBannerAdVisible_) {
    destroyBannerAd();
    isBannerAdVisible_ = false;
  }
}

void ScreensManager::setupAds() {
  if (World::activeSceneName() == "Game") {
    updateAds();
  } else {
    destroyBannerAd();
    isBannerAdVisible_ = false;
  }
}

bool ScreensManager::showBannerAd() {
  if (!UiPlatform::adsEnabled()) return false;
  UiPlatform::bannerShow();
  return true;
}

void ScreensManager::destroyBannerAd() { UiPlatform::bannerDestroy(); }

void ScreensManager::onBannerLoaded() {
  if (!isBannerAdVisible_) destroyBannerAd();
}

void ScreensManager::lateUpdate() {
  // The back key acts on the stack as the frame shows it, then the queue is applied.
  if (UiPlatform::backKey() && !isScreenLocked) {
    std::erase_if(screenStack_, [](const Handle<Node>& h) { return !h; });
    if (!screenStack_.empty()) handleAndroidBack(screenStack_.back().get());
  }
  applyPending();
}

void ScreensManager::handleAndroidBack(Node* go) {
  if (screenObjectDict_.empty() || !go) return;
  ScreenType type{};
  IScreen* screen = typeOfObject(go, type) ? getInterface<IScreen>(go) : nullptr;
  if (!screen) {
    log::error("The object has no screen interface: " + go->name());
    return;
  }
  try {
    screen->OnBtnBack();
  } catch (const std::exception& e) {
    log::error("Back key on " + enumName(type) + " failed: " + e.what());
  }
}

void ScreensManager::setScreenSizeForNotchIphone(Node* go) {
  // The top edge moves down to 75 units below the parent's top; the bottom edge stays.
  Node* parent = go->parent();
  if (!parent) return;
  const float parentTop = parent->size().y * (1 - parent->pivot().y);
  const Rect r = go->localRect();
  const float bottom = r.y;
  const float top = parentTop - kTopTrim;
  if (top <= bottom) return;
  const float height = top - bottom;
  go->setSize(Vec2{go->size().x, height});
  // This pivot keeps the bottom in place: with parentTop 960 and bottom -960, top is 885, height
  // 1845 and the pivot 960 / 1845, about 0.52.
  go->setPivot(Vec2{go->pivot().x, -bottom / height});
}

void ScreensManager::destroyScreen() {
  for (auto& h : destroyScreenList_) {
    if (Node* n = h.get()) {
      TweenManager::cancel(n);
      n->destroy();
    }
  }
  destroyScreenList_.clear();
}

void ScreensManager::showGameBlockScreen() {
  // Saved before anything is built, so the next awake sees the flag even if the template is
  // missing or returns null.
  Prefs::setInt(kBlockingKey, 100);
  Prefs::save();
  if (blockingObj_ || !blockingTemplate_) return;
  Node* parent = World::find("Canvas");
  if (!parent) parent = canvas_ ? canvas_.get() : World::sceneRoot();
  Node* made = blockingTemplate_(parent);
  if (!made) return;
  blockingObj_ = made;
  made->setName("BlockingScreen");
  if (made->parent() != parent) made->setParent(parent, false);
  made->setLocalScale(1.f);
  made->setLocalPosition(Vec3{1600, 0, 0});
  if (auto* blocking = made->getComponent<BlockingScreen>()) blocking->showBlockScreen();
}

Node* ScreensManager::screenObject(ScreenType type) const {
  auto it = screenObjectDict_.find(type);
  return it == screenObjectDict_.end() ? nullptr : it->second.get();
}

const ScreenTemplate* ScreensManager::templateFor(ScreenType type) const {
  for (auto& row : screenTemplates_) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

// go must not be null: a dead handle in the map also yields null and would match.
bool ScreensManager::typeOfObject(Node* go, ScreenType& out) const {
  for (auto& [type, h] : screenObjectDict_) {
    if (h.get() == go) {
      out = type;
      return true;
    }
  }
  return false;
}

const ScreenTemplate* ScreensManager::templateForObject(Node* go) const {
  ScreenType type{};
  return typeOfObject(go, type) ? templateFor(type) : nullptr;
}

}  // namespace tf
