/*
 * Runs the wait for one rewarded video. Init pushes the loader and schedules the request, the
 * start limit and a repeated check on the music. The ad's statuses reach videoAdCallBack, which
 * keeps waiting on an opened video and otherwise ends in pop or in the error dialog; pop passes
 * isVideoCompleted to the opener. Delayed calls, ad statuses and the loader's callback carry the
 * request_ number of their push, and the next Init or CleanUp raises it, so late ones do nothing.
 */
#include "services/video_ad.h"

#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/constants.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "services/ads_manager.h"
#include "ui/info_dialog.h"
#include "ui/loader.h"
#include "ui/ui_platform.h"

namespace tf {
namespace {

void closeScreen(ScreenType type) {
  if (ScreensManager* screens = ScreensManager::instance.get()) screens->popScreen(type);
}

void pushScreen(ScreenType type, const std::any& data) {
  if (ScreensManager* screens = ScreensManager::instance.get()) screens->pushScreen(type, data);
}

void setMusic(bool on) {
  Globals::gameSettings.music = on;
  EventBusManager::publishEvent(EvtType::MusicSettingChange);
}

}  // namespace

void VideoAd::Init(const std::any& data) {
  view_.applyTheme();
  const auto* record = std::any_cast<VideoAdData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  cancelPending();
  ++request_;
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  adPlacement = record->adPlacement;
  isVideoCompleted = false;
  isVideoFinished = false;
  musicStatus = false;
  isVideoStarted = false;
  showVideoInfoPanelOnTop = false;
  waitingForResp = false;
  musicMuted_ = false;

  later(kMusicWatchInterval, &VideoAd::watchMusic);
  Handle<VideoAd> self(this);
  const uint64_t request = request_;
  pushScreen(ScreenType::Loader, LoaderData{[self, request] {
               if (VideoAd* v = self.get(); v && v->request_ == request) v->onLoaderPop();
             }});
  later(kRequestDelay, &VideoAd::requestVideo);
  // Counted from Init and not from the request, which comes 0.5 s later, so the ad has 7.5 s to
  // report a first status.
  later(kStartTimeout, &VideoAd::onStartTimeout);
}

void VideoAd::later(float seconds, void (VideoAd::*step)()) {
  Handle<VideoAd> self(this);
  const uint64_t request = request_;
  pending_.push_back(TweenManager::delayedCall(
      this, seconds,
      [self, request, step] {
        if (VideoAd* v = self.get(); v && v->request_ == request) (v->*step)();
      },
      true));
}

void VideoAd::cancelPending() {
  for (uint64_t id : pending_) TweenManager::cancel(id);
  pending_.clear();
}

// Looks once a second until the video is finished. If another ending has already given the music
// back, restoreMusic does nothing here.
void VideoAd::watchMusic() {
  if (isVideoFinished) {
    restoreMusic();
    return;
  }
  later(kMusicWatchInterval, &VideoAd::watchMusic);
}

// The player's setting is saved before it is switched off. A second call without a restore between
// would save the silenced value instead.
void VideoAd::muteMusic() {
  musicStatus = Globals::gameSettings.music;
  musicMuted_ = true;
  setMusic(false);
}

// The flag makes repeated calls harmless: several endings lead here, but only the first after a
// mute publishes a change. A player who had music off gets it back as off.
void VideoAd::restoreMusic() {
  if (!musicMuted_) return;
  musicMuted_ = false;
  setMusic(musicStatus);
}

void VideoAd::requestVideo() {
  muteMusic();
  isVideoStarted = false;
  showVideoInfoPanelOnTop = false;
  waitingForResp = true;
  Handle<VideoAd> self(this);
  const uint64_t request = request_;
  AdsManager::instance().showRewardBaseAd(
      [self, request](int status) {
        if (VideoAd* v = self.get(); v && v->request_ == request) v->videoAdCallBack(status);
      },
      adPlacement);
}

void VideoAd::onStartTimeout() {
  // Any status counts as a start, and a popped loader clears waitingForResp; after either there is
  // no timeout to report.
  if (isVideoStarted || !waitingForResp) return;
  showVideoInfoPanelOnTop = true;
  showVideoError();
}

void VideoAd::videoAdCallBack(int status) {
  isVideoStarted = true;
  switch (status) {
    case Constants::Failure:
      isVideoFinished = true;
      showVideoError();
      return;
    case AdsManager::VideoOpened:
      // The video opened after all, so the timeout's message no longer applies.
      if (showVideoInfoPanelOnTop) {
        showVideoInfoPanelOnTop = false;
        closeScreen(ScreenType::InfoDialog);
      }
      return;
    case Constants::Success:
      isVideoFinished = true;
      // Set before the loader is closed below, because the loader's callback can itself reach pop,
      // which reports this flag.
      isVideoCompleted = true;
      break;
    // Any other status ends the wait without a reward, and the opener hears false.
    default: isVideoFinished = true; break;
  }
  closeScreen(ScreenType::Loader);
  pop();
}

void VideoAd::showVideoError() {
  if (!waitingForResp) return;
  restoreMusic();
  Handle<VideoAd> self(this);
  InfoData info{"VIDEO AD", "Video is unavailable at the moment.\nPlease try later.", true, 7, [self] {
                  if (VideoAd* v = self.get()) v->pop();
                }};
  pushScreen(ScreenType::InfoDialog, info);
  later(kErrorCloseDelay, &VideoAd::closeAfterError);
}

void VideoAd::closeAfterError() {
  closeScreen(ScreenType::Loader);
  pop();
}

void VideoAd::onLoaderPop() {
  // Cleared first, so a later timeout or failure status shows no error for a wait that is already
  // over.
  waitingForResp = false;
  restoreMusic();
  pop();
}

void VideoAd::pop() {
  OnPop.invoke(isVideoCompleted);
  closeScreen(ScreenType::VideoAd);
}

void VideoAd::CleanUp() {
  OnPop.removeAllListeners();
  // The push is over: its late statuses and calls find nobody, and the music is the player's.
  cancelPending();
  // Cancelling reaches only the delayed calls; the new number also turns away ad statuses and
  // loader callbacks still to come.
  ++request_;
  waitingForResp = false;
  restoreMusic();
}

void VideoAd::OnBtnBack() {
  UiPlatform::click();
  pop();
}

void VideoAd::onDestroy() { CleanUp(); }

ScreenPrefab VideoAd::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("video_ad", parent);
    if (!view) return nullptr;
    auto* screen = view.root()->addComponent<VideoAd>();
    screen->view_ = view;
    return view.root();
  };
}

}  // namespace tf
