/*
 * A gift takes two round trips to the server through AppManager: init asks for the quantity, and a
 * press on the button asks for confirmation. giftQty carries the quantity from the first answer to
 * the second, so the amount applied is the one the first answer gave.
 */
#include "services/gift_manager.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "core/app_manager.h"
#include "core/texts.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "ui/info_dialog.h"
#include "ui/loader.h"
#include "ui/screens_manager.h"

namespace tf {

// Text counts only when all of it is a number that fits an int: "12" gives 12, while "12a", " 12"
// and "" give 0. A 64-bit value outside the int range falls through to 0 as well. An empty
// response gives 0 without a log line.
int GiftManager::replyQuantity(const std::any& response) {
  if (const int* v = std::any_cast<int>(&response)) return *v;
  if (const int64_t* v = std::any_cast<int64_t>(&response)) {
    if (*v >= INT32_MIN && *v <= INT32_MAX) return static_cast<int>(*v);
  }
  if (const std::string* s = std::any_cast<std::string>(&response)) {
    int out = 0;
    auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
    if (ec == std::errc() && end == s->data() + s->size() && !s->empty()) return out;
  }
  if (response.has_value()) log::error("Gift: the server's reply is no integer; taken as 0");
  return 0;
}

void GiftManager::showGiftButton(bool on) {
  if (Node* b = giftBtn.get()) b->setActive(on);
}

void GiftManager::init() {
  showGiftButton(false);
  AppManager::instance().getGiftFromCloud(guarded(this, &GiftManager::getGiftCallBack));
}

void GiftManager::getGiftCallBack(int status, const std::any& response) {
  if (status != 100 || !response.has_value()) {
    showGiftButton(false);
    return;
  }
  giftQty = replyQuantity(response);
  // An unreadable reply was turned into 0 above, so it keeps the button hidden.
  showGiftButton(giftQty > 0);
}

void GiftManager::onBtnGiftClick() {
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->pushScreen(ScreenType::Loader, LoaderData{});
  AppManager::instance().AvailGift(guarded(this, &GiftManager::giftConfirmationCallback));
}

void GiftManager::giftConfirmationCallback(int status, const std::any& response) {
  log::info("giftConfirmationCallback: status: " + std::to_string(status));
  // The message starts as the failure text and is replaced only when the confirmation reads as
  // 100.
  InfoData info{"GIFT", Texts::noInternetMsg, true, 7, {}};
  if (response.has_value() && replyQuantity(response) == 100) {
    AppManager::instance().giveGift(giftQty);
    if (giftQty == 1) {
      info.title = "AdFree";
      info.infoText = "Congratulations! AdFree Activated";
    } else {
      info.infoText = "You have been rewarded with +" + std::to_string(giftQty) + " diamonds";
    }
  }
  if (ScreensManager* sm = ScreensManager::instance.get()) {
    sm->pushScreen(ScreenType::InfoDialog, info);
    sm->popScreen(ScreenType::Loader);
  }
  showGiftButton(false);
}

}  // namespace tf
