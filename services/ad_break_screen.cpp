/*
 * Runs a timed notice: Init() stores the caller's callbacks, starts two timers and subscribes to
 * the interstitial's close event. The first timer asks for the interstitial; the close event or
 * the second timer, whichever comes first, ends the notice through pop(), which tells the caller.
 * isLoaded is the shared latch that lets one ending win. CleanUp() undoes what Init() set up and
 * also runs on destruction.
 */
#include "services/ad_break_screen.h"

#include "core/sound/sound_controller.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/ui_platform.h"

namespace tf {
namespace {

void closeNotice() {
  if (ScreensManager* screens = ScreensManager::instance.get()) screens->popScreen(ScreenType::AdBreakScreen);
}

}  // namespace

void AdBreakScreen::Init(const std::any& data) {
  // A record of another type, or an empty one, gives null here, and the screen's earlier listeners
  // and timers are left untouched.
  const auto* record = std::any_cast<AdBreakScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  view_.applyTheme();
  // Init() may run again on the same screen, so timers and callbacks from the earlier showing go
  // first; otherwise they would act on the new one.
  cancelPending();
  ShowInterstial.removeAllListeners();
  ShowInterstial.addListener(record->showInterstial);
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  SoundController::playComboTextSfx();
  if (Text* t = diamondsQtyText.get()) t->setText("+5");
  if (Text* t = diamondsinfoText.get()) t->setText("Your Reward");
  // Must be set before onEnable(), which refuses to subscribe while the notice is not loaded.
  isLoaded = true;
  onEnable();
  pending_.push_back(TweenManager::delayedCall(
      this, kInterstitialDelay, guarded(this, [](AdBreakScreen& s) { s.ShowInterstial.invoke(); }), true));
  pending_.push_back(TweenManager::delayedCall(this, kCloseDelay,
                                               guarded(this,
                                                       [](AdBreakScreen& s) {
                                                         if (s.isLoaded) s.pop();
                                                       }),
                                               true));
}

void AdBreakScreen::onEnable() {
  // A nonzero id means already subscribed, so the call from Init() and the component's own
  // enabling do not add two listeners. Enabling before Init() does nothing.
  if (closedListener_ || !isLoaded) return;
  closedListener_ = EventBusManager::subscribe(EvtType::OnInterstitialClosed,
                                               guarded(this,
                                                       [](AdBreakScreen& s) {
                                                         if (s.isLoaded) s.pop();
                                                       }),
                                               lifeToken());
}

void AdBreakScreen::onDisable() { stopListening(); }

void AdBreakScreen::stopListening() {
  if (!closedListener_) return;
  EventBusManager::unSubscribe(EvtType::OnInterstitialClosed, closedListener_);
  closedListener_ = 0;
}

void AdBreakScreen::cancelPending() {
  for (uint64_t id : pending_) TweenManager::cancel(id);
  pending_.clear();
}

void AdBreakScreen::pop() {
  // Cleared before the callback runs, so a close event or timer arriving during or after it does
  // not invoke OnPop a second time.
  isLoaded = false;
  OnPop.invoke();
  closeNotice();
}

// Unlike pop(), this leaves OnPop uncalled, so the caller is not told to grant anything. Clearing
// isLoaded also keeps a later close event or timer from reaching pop().
void AdBreakScreen::OnBtnBack() {
  UiPlatform::click();
  isLoaded = false;
  closeNotice();
}

void AdBreakScreen::CleanUp() {
  isLoaded = false;
  ShowInterstial.removeAllListeners();
  OnPop.removeAllListeners();
  cancelPending();
  stopListening();
}

void AdBreakScreen::onDestroy() { CleanUp(); }

ScreenPrefab AdBreakScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("ad_break_screen", parent);
    if (!view) return nullptr;
    auto* screen = view.root()->addComponent<AdBreakScreen>();
    screen->view_ = view;
    screen->diamondsQtyText = view.text("DiamondsQty");
    screen->diamondsinfoText = view.text("DiamondsInfo");
    screen->screenBgImage = view.image("PanelBG");
    screen->btnTextList = {view.text("Panel/OkBtn/Text")};
    view.onClick("OkBtn", guarded(screen, &AdBreakScreen::onBtnOk));
    fitDialog(view.node("Panel"));
    return view.root();
  };
}

}  // namespace tf
