/*
 * Shows one score table at a time, plus the player's own row below it. A tab press runs
 * loadLeaderboard, whose answer arrives in onTable; that marks the tab, fills the list and then
 * shows the own row, taken from the table if the player is in it and otherwise asked from the
 * server. Both kinds of request carry a rising number and a "wanted" flag, so that late answers
 * are dropped. m_leaderboardType is the table on show and changes only when a new one has arrived;
 * currentLBList keeps its rows for redraws.
 */
#include "services/leader_board_screen.h"

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/texts.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/services/services.h"
#include "platform/tween.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "services/leader_board_rows.h"
#include "services/reward_support.h"
#include "session/screen_records.h"
#include "ui/info_dialog.h"
#include "ui/list_view/list_view_manager.h"
#include "ui/list_view/listview_item.h"
#include "ui/loader.h"
#include "ui/screen_records.h"
#include "core/theme/sprite_type.h"
#include "ui/ui_theme.h"

namespace tf {
namespace {

constexpr int kAlignLowerCenter = 7;
constexpr float kOwnRowSlideSeconds = 0.7f;

// An unknown kind gives null, and loadLeaderboard then logs no event.
const char* analyticsEvent(int kind) {
  switch (kind) {
    case LeaderBoardTypes::GLOBAL: return "Global_Leaderboard";
    case LeaderBoardTypes::FRIENDS: return "Friends_Leaderboard";
    case LeaderBoardTypes::WEEKLY: return "Weekly_Leaderboard";
    case LeaderBoardTypes::MONTHLY: return "Monthly_Leaderboard";
    default: return nullptr;
  }
}

std::string ownUserId() { return Globals::userProfile ? Globals::userProfile->userId : ""; }

void setTextThemed(const Handle<Text>& label, const std::string& text) {
  if (Text* t = label.get()) {
    t->setText(text);
    UiTheme::applyText(t);
  }
}

}  // namespace

std::vector<LeaderBoardScreen::Tab> LeaderBoardScreen::LBTypeButtons() const {
  return {{LeaderBoardTypes::WEEKLY, btnWeekly},
          {LeaderBoardTypes::MONTHLY, btnMonthly},
          {LeaderBoardTypes::GLOBAL, btnGlobal},
          {LeaderBoardTypes::FRIENDS, btnFriends}};
}

void LeaderBoardScreen::Init(const std::any& data) {
  view_.applyTheme();
  const auto* record = screenRecord<LeaderboardData>(data);
  if (!record) return;
  // {1, 1} marks the edge as not yet read. It is read once, because setListLowerEdge later moves
  // the live edge to make room for the own row, and populateLVLeaderboard needs the original to go
  // back to.
  if (listOrgSize == Vec2{1, 1}) listOrgSize = {0, listLowerEdge()};
  // Listeners of an earlier opening are dropped first, so closing calls only the present opener.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  isFullScoreDisplayStatus = false;
  if (Text* t = scoreBtnStatusText.get()) t->setText("Full Score");
  loadLeaderboard(record->leaderboardType);
}

void LeaderBoardScreen::CleanUp() {
  OnPop.removeAllListeners();
  // With the flags down, onTable and getMyLeaderBoardRankCallback ignore answers that arrive after
  // this.
  tableWanted_ = ownWanted_ = waitingForResponse = false;
}

void LeaderBoardScreen::OnBtnBack() {
  SoundController::playClickEffects();
  pop();
}

void LeaderBoardScreen::pop() {
  // Answers still on their way belong to this opening only.
  tableWanted_ = ownWanted_ = waitingForResponse = false;
  // The listeners have to run before CleanUp, which removes them.
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::LeaderBoard);
}

// The loader is pushed and the request number and flags are set before the server is asked, so
// that even an answer given within the call finds a loader to close and is recognised as current.
void LeaderBoardScreen::loadLeaderboard(int kind) {
  currentCalledLBType = kind;
  LoaderData loader;
  loader.onPop = guarded(this, [](LeaderBoardScreen& s) {
    // Until a first table has loaded there is nothing to show behind the loader, so the screen
    // closes with it.
    if (!s.isOneTimeLoaded) s.pop();
  });
  pushScreenOr(ScreenType::Loader, loader, {});
  const uint64_t request = ++tableRequests_;
  tableWanted_ = waitingForResponse = true;
  AppManager& app = AppManager::instance();
  app.getLeaderBoard(std::nullopt, kind,
                     guarded(this, [request, kind](LeaderBoardScreen& s, int status, const std::any& r) {
                       s.onTable(request, kind, status, r);
                     }));
  if (const char* evt = analyticsEvent(kind)) app.logAnalyticsEvents(evt, true);
}

void LeaderBoardScreen::onTable(uint64_t request, int kind, int status, const std::any& response) {
  // An answer to an earlier tab: the loader and the table belong to the latest request.
  if (request != tableRequests_ || !tableWanted_) return;
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::Loader);
  tableWanted_ = false;
  // A request for the own row may still be running, so the shared waiting flag follows it.
  waitingForResponse = ownWanted_;
  const auto* rows = std::any_cast<std::vector<LeaderBoard>>(&response);
  // An empty table counts as a failure too. The failure path leaves m_leaderboardType and
  // currentLBList alone, so a table loaded earlier stays on show with its tab marked.
  if (status != Constants::Success || !rows || rows->empty()) {
    currentCalledLBType = 0;
    showFailure();
    return;
  }
  isOneTimeLoaded = true;
  // A copy is needed: the response is read-only, filling the list may rename a row, and the score
  // mode button redraws from these rows.
  currentLBList = *rows;
  // The own row of the table shown before is no answer for this one.
  userOwnLB.clear();
  ownWanted_ = false;
  // This must come before the own row is handled, because it sets m_leaderboardType, which the
  // lines below and askOwnRow read.
  markTab(kind);
  populateLVLeaderboard(currentLBList);
  if (Text* t = titleText.get()) t->setText("LEADERBOARD");
  userOwnLBType = m_leaderboardType;
  if (m_leaderboardType != LeaderBoardTypes::FRIENDS) showOwnRow();
  waitingForResponse = ownWanted_;
}

// userOwnLB holds the player's row if the table contained it or the server has already sent it for
// this table. A switch of score mode therefore redraws it without a new request.
void LeaderBoardScreen::showOwnRow() {
  if (showOfflinePlayerRank || !userOwnLB.empty()) {
    populateUserLBData(userOwnLB.front());
    return;
  }
  askOwnRow();
}

void LeaderBoardScreen::askOwnRow() {
  const uint64_t request = ++ownRequests_;
  ownWanted_ = waitingForResponse = true;
  userOwnLBType = m_leaderboardType;
  AppManager::instance().getOwnLeaderBoard(
      std::nullopt, m_leaderboardType, guarded(this, [request](LeaderBoardScreen& s, int status, const std::any& r) {
        s.getMyLeaderBoardRankCallback(request, status, r);
      }));
}

void LeaderBoardScreen::getMyLeaderBoardRankCallback(uint64_t request, int status, const std::any& response) {
  // Three things must hold: this is the newest own-row request, nobody has cancelled it, and the
  // table on show is still the kind it was asked for.
  if (request != ownRequests_ || !ownWanted_ || userOwnLBType != m_leaderboardType) return;
  ownWanted_ = false;
  waitingForResponse = tableWanted_;
  const auto* own = std::any_cast<LeaderBoard>(&response);
  // A failure here shows no message; the table stays usable and the own row stays parked out of
  // sight.
  if (status != Constants::Success || !own) return;
  populateUserLBData(*own);
}

void LeaderBoardScreen::markTab(int kind) {
  for (const Tab& tab : LBTypeButtons()) {
    Button* b = tab.button.get();
    if (!b) continue;
    if (tab.kind == kind) m_leaderboardType = kind;
    if (Image* image = b->node()->getComponent<Image>()) {
      // The tab colour tints the tab's own look, art or plain colour alike.
      const Color tint = tab.kind == kind ? activeTabTextColor : inActiveTabTextColor;
      // The base colour is the one seen at the first marking, and emplace never overwrites it.
      // Tinting the current colour instead would darken a tab a little more on each change: 0.8
      // with a tint of 0.5 gives 0.4 every time, not 0.4 and then 0.2.
      const Color base = tabBase_.count(b) ? tabBase_.at(b) : image->color();
      tabBase_.emplace(b, base);
      image->setColor(Color{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a});
    }
    if (Node* caption = b->node()->findDescendant("Text")) {
      if (Text* t = caption->getComponent<Text>()) {
        // Only the alpha of the tab colours reaches the caption; its hue stays that of the theme.
        t->setColor(UiTheme::textColor().withAlpha(tab.kind == kind ? activeTabTextColor.a : inActiveTabTextColor.a));
      }
    }
  }
  currentCalledLBType = 0;
}

void LeaderBoardScreen::populateLVLeaderboard(std::vector<LeaderBoard>& rows) {
  ListViewManager* list = lvLeaderboard.get();
  if (!list) return;
  list->Clear();
  list->initListviewManager(static_cast<int>(rows.size()), true);
  list->OnLeftImageClick.addListener(guarded(this, &LeaderBoardScreen::onListViewImageClick));
  // Each fill starts without the own row: it is parked and the list gets its full height back.
  // populateUserLBData undoes both once there is a row to show.
  parkOwnRow();
  setListLowerEdge(listOrgSize.y);
  showOfflinePlayerRank = false;
  lbrows::Viewer viewer{ownUserId(), Services::social().isLoggedIn(), isFullScoreDisplayStatus};
  for (size_t i = 0; i < rows.size(); ++i) {
    bool own = false;
    ListViewItemDesc desc = lbrows::describe(rows[i], static_cast<int>(i), viewer, own);
    if (own) {
      showOfflinePlayerRank = true;
      // Taken after describe, so the copy carries the "YOU" name if the row was renamed.
      userOwnLB = {rows[i]};
    }
    list->addItem(desc);
  }
  list->itemsCompleted();
}

// Fills the separate row, shortens the list to make room and slides the row in. The name is a
// fixed "You" and the picture comes from the profile, so only the rank and score are read from the
// record.
void LeaderBoardScreen::populateUserLBData(const LeaderBoard& own) {
  ListviewItem* row = userLB.get();
  if (!row) return;
  if (Image* bg = row->backgroundImage.get()) {
    const std::string art = UiTheme::artName(static_cast<UiSprite>(Sprite_Type::RowBG));
    if (!art.empty()) bg->setSprite(art);
  }
  setTextThemed(row->leftText2, "Rank:\n" + std::to_string(own.rank));
  setTextThemed(row->leftText1, "You");
  setTextThemed(row->rightText1, "<mspace=14>" + lbrows::scoreText(own.score, isFullScoreDisplayStatus));
  row->leftImage1Url = Globals::userProfile ? Globals::userProfile->getImageUrl() : "";
  // The placeholder goes up first, so the row does not show an old picture while the new one is
  // fetched.
  row->showPlaceHolder();
  row->getImage();
  // showOwnRow passes userOwnLB.front(), so own may refer into this very vector. The braces copy
  // the record before the assignment overwrites it.
  userOwnLB = {own};

  setListLowerEdge(kListLowerEdgeWithOwnRow);
  Node* n = row->node();
  RectAnchor* anchor = n->getComponent<RectAnchor>();
  const Vec3 parked = n->localPosition();
  float shownY = parked.y;
  if (anchor) {
    // Its place in the layout, taken fresh: the canvas may have changed since.
    anchor->apply();
    shownY = n->localPosition().y;
    n->setLocalPosition(parked);
  }
  // A slide still running would move the node against the new one.
  TweenManager::cancel(n);
  EaseParams elastic;
  elastic.overshoot = 0.1f;
  elastic.period = 0.5f;
  tween::moveLocalY(n, shownY, kOwnRowSlideSeconds).ease(Ease::OutElastic, elastic);
}

void LeaderBoardScreen::parkOwnRow() {
  ListviewItem* row = userLB.get();
  if (!row) return;
  // Cancelled first, or a running slide would pull the row back into view.
  TweenManager::cancel(row->node());
  row->node()->setLocalPosition(Vec3{0, kParkedY, 0});
}

// The anchor's position is taken as the centre of the list, so the lower edge is half the height
// below it. Without an anchor the result is 0.
float LeaderBoardScreen::listLowerEdge() const {
  const RectAnchor* a = listRect.get();
  return a ? a->pos.y - a->size.y / 2 : 0;
}

// Moves the lower edge and keeps the upper one, which needs both a new centre and a new height. A
// centre of 0 and height of 1000 put the top at 500; an edge of -300 then gives centre 100 and
// height 800.
void LeaderBoardScreen::setListLowerEdge(float edge) {
  RectAnchor* a = listRect.get();
  if (!a) return;
  const float top = a->pos.y + a->size.y / 2;
  a->pos.y = (top + edge) / 2;
  a->size.y = top - edge;
  a->apply();
}

void LeaderBoardScreen::showFailure() {
  InfoData info;
  info.title = Texts::errorTitle;
  info.infoText = Texts::noInternetMsg;
  info.showOppsImage = true;
  info.textAlignment = kAlignLowerCenter;
  info.onPop = guarded(this, [](LeaderBoardScreen& s) {
    // As with the loader, the screen closes along with the message only if no table was ever
    // loaded; otherwise the player returns to the earlier table.
    if (!s.isOneTimeLoaded) s.pop();
  });
  pushScreenOr(ScreenType::InfoDialog, info, info.onPop);
}

void LeaderBoardScreen::onBtnLBScoreModeClick() {
  SoundController::playClickEffects();
  isFullScoreDisplayStatus = !isFullScoreDisplayStatus;
  // The label names the mode the next press will give, not the present one: while full scores are
  // shown it reads "Short Score".
  if (Text* t = scoreBtnStatusText.get()) t->setText(isFullScoreDisplayStatus ? "Short Score" : "Full Score");
  // With no rows to redraw, the press serves as another try at loading the table.
  if (currentLBList.empty()) {
    loadLeaderboard(m_leaderboardType);
    return;
  }
  populateLVLeaderboard(currentLBList);
  if (m_leaderboardType != LeaderBoardTypes::FRIENDS) showOwnRow();
}

void LeaderBoardScreen::onBtnGlobalClick() {
  SoundController::playClickEffects();
  // The tab on show is not loaded again. A tab whose load failed never became m_leaderboardType,
  // so pressing it asks the server once more.
  if (m_leaderboardType != LeaderBoardTypes::GLOBAL) loadLeaderboard(LeaderBoardTypes::GLOBAL);
}

void LeaderBoardScreen::onBtnWeeklyClick() {
  SoundController::playClickEffects();
  if (m_leaderboardType != LeaderBoardTypes::WEEKLY) loadLeaderboard(LeaderBoardTypes::WEEKLY);
}

void LeaderBoardScreen::onBtnMonthlyClick() {
  SoundController::playClickEffects();
  if (m_leaderboardType != LeaderBoardTypes::MONTHLY) loadLeaderboard(LeaderBoardTypes::MONTHLY);
}

void LeaderBoardScreen::onBtnFriendsClick() {
  SoundController::playClickEffects();
  if (!Services::social().isLoggedIn()) {
    FBScreenData login;
    login.title = Texts::fbLoginTitle;
    login.message = Texts::lbFbLoginMsg;
    login.fbAction = FBAction::LoginDialog;
    // The flag passed by the login screen is ignored; the social service itself is asked whether
    // the login holds, and without one the present table stays.
    login.onPop = guarded(this, [](LeaderBoardScreen& s, bool) {
      if (Services::social().isLoggedIn()) s.loadLeaderboard(LeaderBoardTypes::FRIENDS);
    });
    pushScreenOr(ScreenType::FBScreen, login, {});
    return;
  }
  if (m_leaderboardType != LeaderBoardTypes::FRIENDS) loadLeaderboard(LeaderBoardTypes::FRIENDS);
}

void LeaderBoardScreen::onBtnScoreAboutClick() {
  SoundController::playClickEffects();
  pushScreenOr(ScreenType::PlayHelpScreen, PlayHelpScreenData{}, {});
}

void LeaderBoardScreen::onListViewImageClick(const std::string& userId) {
  SoundController::playClickEffects();
  pushScreenOr(ScreenType::Profile, ProfileData{userId, [] {}}, {});
}

void LeaderBoardScreen::onMyImageClick() {
  SoundController::playClickEffects();
  pushScreenOr(ScreenType::Profile, ProfileData{ownUserId(), [] {}}, {});
}

void LeaderBoardScreen::onDestroy() { OnPop.removeAllListeners(); }

// Returns a builder that creates the layout under a parent, attaches the screen and binds its
// handles and buttons. It returns null if the layout cannot be built. Nothing is loaded here; that
// waits for Init.
ScreenPrefab LeaderBoardScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("leader_board_screen", parent);
    if (!view) return nullptr;
    auto* s = view.root()->addComponent<LeaderBoardScreen>();
    s->view_ = view;
    s->titleText = view.text("titleText");
    if (Node* list = view.node("lvLeaderboard")) {
      s->lvLeaderboard = list->getComponent<ListViewManager>();
      // The anchor is that of the list node itself; setListLowerEdge resizes the list through it
      // and does nothing without one.
      s->listRect = list->getComponent<RectAnchor>();
    }
    s->btnWeekly = view.button("btnWeekly");
    s->btnMonthly = view.button("btnMonthly");
    s->btnGlobal = view.button("btnGlobal");
    s->btnFriends = view.button("btnFriends");
    s->scoreBtnStatusText = view.text("btnLBScoreMode/Text");
    // The layout carries the two tab colours as the colours of images; if one is missing, the
    // member keeps its default.
    if (Image* c = view.image("activeTabColor")) s->activeTabTextColor = c->color();
    if (Image* c = view.image("inActiveTabColor")) s->inActiveTabTextColor = c->color();
    // The own row is a list row placed in its holder; it slides in from far below.
    if (Node* holder = view.node("userLBHolder")) s->userLB = ListviewItem::build("leader_board_own_row", holder);
    if (ListviewItem* own = s->userLB.get()) {
      own->node()->setName("userLB");
      if (Button* b = own->leftImageButton.get()) b->onClick(guarded(s, &LeaderBoardScreen::onMyImageClick));
      // Parked at once, so the still empty row is out of sight until populateUserLBData fills it.
      s->parkOwnRow();
    }
    view.onClick("closeBtn", guarded(s, &LeaderBoardScreen::OnBtnBack));
    view.onClick("btnWeekly", guarded(s, &LeaderBoardScreen::onBtnWeeklyClick));
    view.onClick("btnMonthly", guarded(s, &LeaderBoardScreen::onBtnMonthlyClick));
    view.onClick("btnGlobal", guarded(s, &LeaderBoardScreen::onBtnGlobalClick));
    view.onClick("btnFriends", guarded(s, &LeaderBoardScreen::onBtnFriendsClick));
    view.onClick("btnLBScoreMode", guarded(s, &LeaderBoardScreen::onBtnLBScoreModeClick));
    view.onClick("btnScoreAbout", guarded(s, &LeaderBoardScreen::onBtnScoreAboutClick));
    return view.root();
  };
}

}  // namespace tf
