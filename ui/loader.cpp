/*
 * Shows a waiting screen whose dots pulse in a staggered loop. prefab builds the node and collects
 * the dots, Init takes the caller's record and starts them, and shrink and grow then call each
 * other through tween completions until stop cancels them. isScreenLoaderStarted keeps the loop
 * from being started twice.
 */
#include "ui/loader.h"

#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/tween.h"
#include "platform/tween_node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/ui_platform.h"
#include "ui/ui_theme.h"

namespace tf {
namespace {

// Equal to the default of time, so a dot's fade and its scaling end together; changing only one of
// them separates the two.
constexpr float kFadeSeconds = 0.7f;
constexpr float kStartAlpha = 0.8f;
constexpr float kLowAlpha = 0.2f;

}  // namespace

void Loader::Init(const std::any& data) {
  view_.applyTheme();
  // The pointer form of any_cast gives null for a wrong or empty record instead of throwing. The
  // theme is applied by then, but listeners and dots stay as they were.
  const auto* record = std::any_cast<LoaderData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  // A repeated Init swaps the listener but leaves running dots alone, so their rhythm doesn't
  // jump.
  if (!isScreenLoaderStarted) {
    isScreenLoaderStarted = true;
    startDots();
  }
}

void Loader::fadeTo(Image* dot, float alpha) { tween::alpha(dot, alpha, kFadeSeconds); }

void Loader::startDots() {
  if (ScreenLoaderDots.empty() || !ScreenLoaderDots[0]) return;
  // The first dot's colour is used for all dots; only the alpha differs from here on.
  orgColor = ScreenLoaderDots[0]->color();
  for (size_t i = 0; i < ScreenLoaderDots.size(); ++i) {
    Image* dot = ScreenLoaderDots[i].get();
    if (!dot) continue;
    TweenManager::cancel(dot->node());
    dot->node()->setLocalScale(1.f);
    dot->setColor(orgColor.withAlpha(kStartAlpha));
    // Dot i starts after i * addDelay: 0, 0.35, 0.7 and 1.05 s for four dots. The ids are kept so
    // that stop can cancel starts that are still waiting.
    pendingStarts_.push_back(TweenManager::delayedCall(
        this, static_cast<float>(i) * addDelay, guarded(this, [i](Loader& me) {
          // The callback holds an index, not a pointer, and looks the dot up again because it may
          // be gone after the delay.
          if (i >= me.ScreenLoaderDots.size()) return;
          Image* d = me.ScreenLoaderDots[i].get();
          if (!d) return;
          me.fadeTo(d, 1);
          tween::scale(d->node(), me.startPos, me.time).onComplete(guarded(&me, [i](Loader& l) { l.shrink(i); }));
        })));
  }
}

void Loader::shrink(size_t i) {
  Image* dot = ScreenLoaderDots[i].get();
  if (!dot) return;
  // Clears what still runs on the node, so the last step's tweens don't compete with the new ones.
  TweenManager::cancel(dot->node());
  fadeTo(dot, kLowAlpha);
  tween::scale(dot->node(), startPos, time).onComplete(guarded(this, [i](Loader& me) { me.grow(i); }));
}

void Loader::grow(size_t i) {
  Image* dot = ScreenLoaderDots[i].get();
  if (!dot) return;
  TweenManager::cancel(dot->node());
  fadeTo(dot, 1);
  tween::scale(dot->node(), Vec3{1, 1, 1}, time).onComplete(guarded(this, [i](Loader& me) { me.shrink(i); }));
}

void Loader::stop() {
  if (!isScreenLoaderStarted) return;
  // Waiting starts must go too, or a late one would set its dot pulsing again after the stop.
  for (TweenId id : pendingStarts_) TweenManager::cancel(id);
  pendingStarts_.clear();
  for (auto& dot : ScreenLoaderDots) {
    if (dot) TweenManager::cancel(dot->node());
  }
  isScreenLoaderStarted = false;
}

void Loader::OnBtnBack() {
  UiPlatform::click();
  // OnPop runs before the screen is popped, since CleanUp removes its listeners.
  OnPop.invoke();
  if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::Loader);
}

// onDestroy calls this as well, so it must bear a second run: stop returns at once when nothing is
// started.
void Loader::CleanUp() {
  OnPop.removeAllListeners();
  stop();
}

ScreenPrefab Loader::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("loader", parent);
    if (!view) return nullptr;
    auto* loader = view.root()->addComponent<Loader>();
    loader->view_ = view;
    loader->titleText = view.text("Title");
    loader->spinner = view.node("Spinner");
    loader->screenBG = view.image("BG");
    loader->closeBtnImage = view.image("CloseBtn");
    loader->topbanner = view.image("TopBanner");
    loader->texts = {loader->titleText, view.text("TopBanner/CloseBtn/Text")};
    // The dots take the theme's text colour as the loader is made.
    for (const char* name : {"Dot1", "Dot2", "Dot3", "Dot4"}) {
      if (Image* dot = view.image(name)) {
        dot->setColor(UiTheme::textColor());
        loader->ScreenLoaderDots.emplace_back(dot);
      }
    }
    view.onClick("CloseBtn", guarded(loader, &Loader::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
