/*
 * Builds the shop's list of offers, at present one row for a free video, and carries a press on
 * that row through to its payout. Init goes through loadShop, which fills the list view or, with
 * nothing to offer, closes with a message. A press pushes the VideoAd screen, whose result comes
 * back to onVideoAdPop to be paid, and the rows are loaded again. The rows vector is what ties the
 * steps together: fillList shows it, the click handler looks ids up in it, and the loaded event
 * checks it before a reload.
 */
#include "services/shop_manager.h"

#include <algorithm>

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/reward_def.h"
#include "core/scene_types.h"
#include "core/sound/sound_controller.h"
#include "core/theme/theme_manager.h"
#include "core/utils/abbreviation_utility.h"
#include "core/utils/utillites.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/services/services.h"
#include "platform/ui_button.h"
#include "platform/ui_scroll_list.h"
#include "platform/ui_text.h"
#include "services/reward_support.h"
#include "session/screen_records.h"
#include "ui/info_dialog.h"
#include "ui/list_view/list_view_manager.h"
#include "ui/list_view/listview_item.h"
#include "ui/ui_platform.h"

namespace tf {
namespace {

constexpr int kAlignMiddleCenter = 4;
constexpr int kAlignLowerCenter = 7;

// The sign is taken off before the grouping, so GroupDigits is given digits alone: -12500 goes in
// as "12500" and gets its "-" back in front.
std::string grouped(long long n) {
  if (n < 0) return "-" + AbbreviationUtility::GroupDigits(std::to_string(-n));
  return AbbreviationUtility::GroupDigits(std::to_string(n));
}

}  // namespace

void ShopManager::Init(const std::any& data) {
  view_.applyTheme();
  const auto* record = screenRecord<ShopData>(data);
  if (!record) return;
  AppManager::instance().currentScene(SceneTypes::SHOP);
  UiPlatform::bannerDestroy();
  isFromGameEnd = record->isFromLevelEnd;
  // If Init runs again on the same screen, the former opener must not hear the next pop, so its
  // listener goes before the new one is added.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  loadShop(true);
}

void ShopManager::CleanUp() { OnPop.removeAllListeners(); }

void ShopManager::OnBtnBack() {
  SoundController::playClickEffects();
  pop();
}

// OnPop is invoked while the screen is still up, because CleanUp removes the listeners that have
// to hear it.
void ShopManager::pop() {
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::ShopManager);
}

// Gives no rows unless a rewarded video is available, the shop may show it, there is internet and
// the VIDEOAD reward exists. Rows are sorted by ascending order value.
std::vector<ShopRow> ShopManager::buildRows() {
  std::vector<ShopRow> out;
  AppManager& app = AppManager::instance();
  if (!app.isRewardedVideoAvailable() || !app.doShowRVInShop() || !Utillites::isInternetAvailable()) {
    return out;
  }
  auto reward = app.getReward(RewardTypes::VIDEOAD);
  if (!reward) return out;
  out.push_back(ShopRow{"Video Ad", reward->hints, "FREE!", kVideoRowId, kVideoKind, 100});
  std::sort(out.begin(), out.end(), [](const ShopRow& a, const ShopRow& b) { return a.order < b.order; });
  return out;
}

// An empty offer closes the shop only at the opening. On a later reload, such as the one after a
// watched video, the list is filled with no rows and the shop stays open.
void ShopManager::loadShop(bool opening) {
  rows = buildRows();
  if (rows.empty() && opening) {
    closeWithNothingOffered();
    return;
  }
  if (!fillList()) {
    Services::crashReporter().recordException("The shop list could not be filled", "ShopManager");
    pop();
    return;
  }
  refreshBalance();
}

void ShopManager::closeWithNothingOffered() {
  InfoData info;
  info.title = "SHOP";
  info.infoText = "Nothing is available in the shop at the moment.\nPlease try again later.";
  info.showOppsImage = true;
  info.textAlignment = kAlignLowerCenter;
  // The shop is closed together with the dialog, since an empty shop has nothing to return to.
  info.onPop = guarded(this, [](ShopManager& s) {
    s.pop();
    if (ScreensManager* sm = ScreensManager::instance.get()) {
      sm->popScreen(ScreenType::Loader);
      sm->popScreen(ScreenType::InfoDialog);
    }
  });
  // The dialog's own closing steps double as the fallback, so the shop ends the same way if the
  // dialog cannot be pushed.
  auto fallback = info.onPop;
  pushScreenOr(ScreenType::InfoDialog, info, fallback);
}

bool ShopManager::fillList() {
  ListViewManager* list = listViewShop.get();
  if (!list) return false;
  list->Clear();
  list->initListviewManager(static_cast<int>(rows.size()), false);
  list->OnRightBtnClick.addListener(guarded(this, &ShopManager::lvShopBtnClickHandler));
  // The naming loop below indexes itemList by row number, so the list must hold at least as many
  // items as there are rows.
  if (list->itemList.size() < rows.size()) return false;
  const Theme& theme = ThemeManager::CurrentTheme();
  for (const ShopRow& row : rows) {
    ListViewItemDesc item;
    item.leftText2 = row.name;
    item.leftText1 = grouped(row.amount);
    item.rightImage1Sprite = diamondSprite;
    // The id travels with the item, and lvShopBtnClickHandler matches the id it receives against
    // the rows.
    item.hiddenField1 = row.id;
    item.hiddenField2 = std::to_string(row.kind);
    item.rightBtnColor = Color::rgba8(255, 255, 255, 255);
    item.rightBtnText = "Watch";
    item.rightBtnSprite = ThemeManager::getSprite(Sprite_Type::Btn_Type_Small);
    item.backgroundSprite = ThemeManager::getSprite(Sprite_Type::RowBG);
    item.image1Sprite = VideoAdSprite;
    item.image1Color = theme.outlineColor.toColor();
    item.leftImageMaskStatus = false;
    item.leftBannerSprite = freeBannerSprite;
    item.leftBannerColor = Color::rgba8(253, 21, 21, 255);
    item.leftBannerText = row.label;
    list->addItem(item);
  }
  list->itemsCompleted();
  // Rows are named by their id, so a script or a test can find the one it means.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (ListviewItem* r = list->itemList[i].get()) r->node()->setName("Row" + rows[i].id);
  }
  if (ScrollList* scroll = list->scrolbar.get()) scroll->layout();
  return true;
}

void ShopManager::refreshBalance() {
  auto profile = Globals::userProfile;
  if (Text* t = starText.get()) t->setText(grouped(profile ? profile->stars : 0));
}

// An id that is no longer among the rows, or a row of another kind, does nothing beyond the click
// sound.
void ShopManager::lvShopBtnClickHandler(const std::string& /*btnText*/, const std::string& id) {
  SoundController::playClickEffects();
  auto row = std::find_if(rows.begin(), rows.end(), [&id](const ShopRow& r) { return r.id == id; });
  if (row == rows.end() || row->kind != kVideoKind) return;
  // One callback serves both ways out: the video screen reports through it, and the fallback calls
  // it with false, which counts as not watched.
  auto done = guarded(this, &ShopManager::onVideoAdPop);
  pushScreenOr(ScreenType::VideoAd, VideoAdData{done, "Shop"}, [done] { done(false); });
}

// The dialog appears only for a watched video with a reward to give. The balance and the rows are
// brought up to date in either case.
void ShopManager::onVideoAdPop(bool watched) {
  if (watched) {
    if (auto reward = AppManager::instance().giveReward(RewardTypes::VIDEOAD)) {
      InfoData info;
      info.title = "REWARD";
      info.infoText = reward->msg;
      info.showOppsImage = false;
      info.textAlignment = kAlignMiddleCenter;
      pushScreenOr(ScreenType::InfoDialog, info, [] {});
    }
  }
  refreshBalance();
  loadShop(false);
}

// Reloads only when that would add something: no video row is shown and buildRows now offers one.
void ShopManager::onVideoAdLoadedEvent() {
  const bool hasVideoRow = std::any_of(rows.begin(), rows.end(), [](const ShopRow& r) { return r.kind == kVideoKind; });
  if (hasVideoRow || buildRows().empty()) return;
  loadShop(false);
}

// Dropping the old subscription first keeps it to one, as loadedListener_ has room for a single id
// and 0 stands for none.
void ShopManager::onEnable() {
  onDisable();
  loadedListener_ = EventBusManager::subscribe(EvtType::VideoAdLoaded,
                                               guarded(this, &ShopManager::onVideoAdLoadedEvent), lifeToken());
}

void ShopManager::onDisable() {
  if (loadedListener_) EventBusManager::unSubscribe(EvtType::VideoAdLoaded, loadedListener_);
  loadedListener_ = 0;
}

void ShopManager::onDestroy() {
  onDisable();
  OnPop.removeAllListeners();
}

ScreenPrefab ShopManager::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("shop_manager", parent);
    if (!view) return nullptr;
    auto* s = view.root()->addComponent<ShopManager>();
    s->view_ = view;
    if (Node* list = view.node("listViewShop")) s->listViewShop = list->getComponent<ListViewManager>();
    s->starText = view.text("starText");
    view.onClick("closeBtn", guarded(s, &ShopManager::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
