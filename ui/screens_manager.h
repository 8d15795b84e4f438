#pragma once
// One per scene: owns the scene's screens, keeps the open ones on a stack, slides them in
// and out, shows the screens below a small top screen, routes the back key to the top
// screen, decides about the bottom banner and puts up the permanent blocking screen.
// Callers push a type with its record; results come back only through the record's callbacks.
#include <any>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/screen_type.h"

namespace tf {

// Builds a screen's objects under parent and returns the screen's root (null on failure).
using ScreenPrefab = std::function<Node*(Node* parent)>;

struct ScreenTemplate {
  ScreenTemplate(ScreenType screenType, ScreenPrefab prefab) : type(screenType), obj(std::move(prefab)) {}
  ScreenType type;
  ScreenPrefab obj;
  bool destroyIt = false;      // destroyed 0.3 s after each pop, made afresh on the next push
  bool isSmallScreen = false;  // covers part of the display: the screen below stays visible
  bool animationOff = false;   // no slide: put in place 0.3 s after the push, away at once on pop

  ScreenTemplate& destroyed() {
    destroyIt = true;
    return *this;
  }
  ScreenTemplate& small() {
    isSmallScreen = true;
    return *this;
  }
  ScreenTemplate& noAnimation() {
    animationOff = true;
    return *this;
  }
};

// The scene's settings of its manager.
struct ScreensSettings {
  std::vector<ScreenTemplate> screenTemplates;
  float onScreenYPos = 0;
  bool isSetScreenSize = false;
  ScreenPrefab blockingTemplate;
};

class ScreensManager : public Component {
 public:
  explicit ScreensManager(ScreensSettings settings = {});
  ~ScreensManager() override;

  bool isScreenLocked = false;
  static inline Handle<ScreensManager> instance;

  // Pushes and pops are queued and applied between frames (at the end of the manager's late
  // update), in order, until the queue is empty, so a screen may close itself or push
  // another from inside its own callbacks. A push answers false when it is refused at once
  // (locked, or nothing can show the type); a push of the screen already on top is accepted.
  bool pushScreen(ScreenType screen, const std::any& data);
  void popScreen(ScreenType screen);
  int32_t stackCount() const;
  // Pushes and pops not applied yet.
  bool hasPending() const { return !pending_.empty(); }
  // Applies what is queued now (the late update does this every frame).
  void applyPending();
  void showGameBlockScreen();
  void onBannerLoaded();

  // The first component of gObj itself (not its children) that implements T, or null.
  template <class T>
  static T* getInterface(Node* gObj) {
    static_assert(std::is_abstract_v<T>, "Specified type is not an interface!");
    if (!gObj) return nullptr;
    for (auto& c : gObj->components()) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->isAlive()) return t;
    }
    return nullptr;
  }
  template <class T>
  static std::vector<T*> getInterfaces(Node* gObj) {
    static_assert(std::is_abstract_v<T>, "Specified type is not an interface!");
    std::vector<T*> out;
    if (!gObj) return out;
    for (auto& c : gObj->components()) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->isAlive()) out.push_back(t);
    }
    return out;
  }

  // Read-only views for the in-game controller and tests.
  const std::vector<Handle<Node>>& screenStack() const { return screenStack_; }
  // Whether an open screen lies over `n`: any screen is open and `n` is not part of the top one.
  bool covers(const Node* n) const;
  Node* screenObject(ScreenType type) const;
  bool isBannerAdVisible() const { return isBannerAdVisible_; }
  float offScreenXPos() const { return offScreenXPos_; }

  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;
  void onCanvasResized() override;

 private:
  void push(Node* go);
  void pop(Node* go);
  void popFromStack(Node* go);
  void updateScreensPosition();
  void updateAds();
  void setupAds();
  bool showBannerAd();
  void destroyBannerAd();
  void handleAndroidBack(Node* go);
  void getScreensInCurrentScene();
  void setVariablesForCurrentResolution();
  void setScreenSizeForNotchIphone(Node* go);
  void destroyScreen();

  const ScreenTemplate* templateFor(ScreenType type) const;
  const ScreenTemplate* templateForObject(Node* go) const;
  bool typeOfObject(Node* go, ScreenType& out) const;
  void placeOnScreen(Node* go, bool on);
  void pushRegistered(ScreenType type, Node* obj, const std::any& data);
  bool accepting() const;
  bool canShow(ScreenType type) const;
  void applyPush(ScreenType type, const std::any& data);
  void applyPop(ScreenType type);

  struct Pending {
    bool isPush;
    ScreenType type;
    std::any data;
  };
  std::deque<Pending> pending_;
  bool applying_ = false;

  std::vector<Handle<Node>> screenStack_;
  bool isBannerAdVisible_ = false;
  std::vector<ScreenTemplate> screenTemplates_;
  std::map<ScreenType, Handle<Node>> screenObjectDict_;
  float onScreenYPos_ = 0;
  float offScreenXPos_ = 1200;
  bool isSetScreenSize_ = false;
  Handle<Node> canvas_;
  Vec3 offScreenDefaultPos_{1600, 0, 0};
  std::vector<Handle<Node>> destroyScreenList_;
  ScreenPrefab blockingTemplate_;
  Handle<Node> blockingObj_;
};

}  // namespace tf
