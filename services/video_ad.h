#pragma once
// The waiting screen every rewarded video passes through: the loader covers the game, the
// music is silenced, the ad rules are asked for the video under the caller's placement, and
// the caller hears once whether it was watched to its reward. The music comes back whatever
// ends the wait; a video that does not start within 8 s gives the "VIDEO AD" message.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "session/screen_records.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class VideoAd : public Component, public IScreen {
 public:
  static constexpr float kRequestDelay = 0.5f;
  static constexpr float kStartTimeout = 8.0f;
  static constexpr float kErrorCloseDelay = 0.2f;
  static constexpr float kMusicWatchInterval = 1.0f;

  bool isVideoFinished = false;
  bool musicStatus = false;
  bool isVideoStarted = false;
  bool showVideoInfoPanelOnTop = false;
  bool waitingForResp = false;
  ScreenEvent<bool> OnPop;
  bool isVideoCompleted = false;
  std::string adPlacement;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onDestroy() override;

  void videoAdCallBack(int status);
  void onLoaderPop();

  // The layout "video_ad": an empty full screen under the loader.
  static ScreenPrefab prefab();

 private:
  void requestVideo();
  void onStartTimeout();
  void showVideoError();
  void closeAfterError();
  void watchMusic();
  void muteMusic();
  void restoreMusic();
  void pop();
  // Drops the pending calls of this push.
  void cancelPending();
  // A call of this push, dropped once the push is over.
  void later(float seconds, void (VideoAd::*step)());

  LayoutView view_;
  uint64_t request_ = 0;  // names the current push; statuses and calls of an older one are dropped
  bool musicMuted_ = false;
  std::vector<uint64_t> pending_;
};

}  // namespace tf
