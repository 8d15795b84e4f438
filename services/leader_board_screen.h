#pragma once
// The game server's score tables: global, friends (for a player logged in to the social
// network), weekly and monthly tabs, the rows through the list view, and a row of the
// player's own rank and score below them (every table but friends). A toggle shows scores
// short or in full; a row's picture opens that player's profile.
//
// Each request kind (table, own row) carries its own sequence number: only the answer to the
// latest request of a kind is used, so a late answer for an earlier tab is dropped and never
// holds up the tab asked for last.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/leader_board.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Button;
class Image;
class ListViewManager;
class ListviewItem;
class RectAnchor;
class Text;

class LeaderBoardScreen : public Component, public IScreen {
 public:
  // The own row's place while hidden.
  static constexpr float kParkedY = -2600;
  // The list's lower edge while the own row shows.
  static constexpr float kListLowerEdgeWithOwnRow = 175;

  Handle<Text> titleText;
  Handle<ListViewManager> lvLeaderboard;
  Handle<RectAnchor> listRect;
  Handle<ListviewItem> userLB;
  Handle<Button> btnWeekly, btnMonthly, btnGlobal, btnFriends;
  Handle<Text> scoreBtnStatusText;
  bool isFullScoreDisplayStatus = false;
  ScreenEvent<> OnPop;
  bool waitingForResponse = false;
  int m_leaderboardType = LeaderBoardTypes::WEEKLY;
  int currentCalledLBType = 0;
  bool showOfflinePlayerRank = false;
  Vec2 listOrgSize{1, 1};  // the list's lower edge and width change as laid out; (1, 1): not yet taken
  bool isOneTimeLoaded = false;
  std::vector<LeaderBoard> userOwnLB;  // at most one
  std::vector<LeaderBoard> currentLBList;
  int userOwnLBType = 0;
  Color activeTabTextColor{1, 1, 1, 1}, inActiveTabTextColor{1, 1, 1, 0.5f};

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;

  void onBtnGlobalClick();
  void onBtnFriendsClick();
  void onBtnWeeklyClick();
  void onBtnMonthlyClick();
  void onBtnLBScoreModeClick();
  void onBtnScoreAboutClick();
  void onListViewImageClick(const std::string& userId);
  void onMyImageClick();

  void onDestroy() override;

  // The layout "leader_board_screen", its rows "leader_board_row" and the own row
  // "leader_board_own_row".
  static ScreenPrefab prefab();

 private:
  struct Tab {
    int kind;
    Handle<Button> button;
  };
  std::vector<Tab> LBTypeButtons() const;

  void loadLeaderboard(int kind);
  void onTable(uint64_t request, int kind, int status, const std::any& response);
  void askOwnRow();
  void getMyLeaderBoardRankCallback(uint64_t request, int status, const std::any& response);
  void showOwnRow();
  void markTab(int kind);
  void populateLVLeaderboard(std::vector<LeaderBoard>& rows);
  void populateUserLBData(const LeaderBoard& own);
  void parkOwnRow();
  void setListLowerEdge(float edge);
  float listLowerEdge() const;
  void showFailure();
  void pop();

  LayoutView view_;
  uint64_t tableRequests_ = 0;  // the latest table request; answers to others are dropped
  uint64_t ownRequests_ = 0;
  bool tableWanted_ = false;
  bool ownWanted_ = false;
  std::map<const Button*, Color> tabBase_;  // each tab's colour as laid out
};

}  // namespace tf
