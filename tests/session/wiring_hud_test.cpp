// The game HUD's links to the board's effects: the combo caption after a long chain, the
// leaves with the theme, the music while the game runs and the board's message dialog.
#include <gtest/gtest.h>

#include "board/game_core.h"
#include "board/rules/game_core_rules.h"
#include "board/good_job_anim.h"
#include "board/leafs_animation_controller.h"
#include "core/sound/sound_controller.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/ui_text.h"
#include "session_fixture.h"
#include "ui/info_dialog.h"
#include "core/theme/theme_manager.h"

namespace tf::test {
namespace {

class WiringHudTest : public SessionTest {};

// Puts a column of 2^1 .. 2^n in lane 2 (2^n at the bottom) and drops a 1 on it: the drop
// merges into 2, then the 2 into 4, and so on down the column, one merge per step.
void buildChain(GameCoreRules& r, int n) {
  for (int row = 0; row < n; ++row) r.generateBlockAt(n - row, row, 2);
}

TEST_F(WiringHudTest, ALongChainShowsTheComboCaptionAndAShortOneDoesNot) {
  load();
  ASSERT_NE(ui->goodJobAnim, nullptr);
  ASSERT_NE(ui->goodJobAnim->comboText, nullptr);
  GameCoreRules* r = rules();
  ASSERT_NE(r, nullptr);

  // What the board reports at the end of a short cycle: no caption.
  ui->goodJobAnim->comboText->setText("");
  static_cast<BoardHooks*>(ui)->OnMergeCompletion(*r, 3, false, Rect{0, 0, 180, 180});
  harness->step(2);
  EXPECT_EQ(ui->goodJobAnim->comboText->text(), "");

  // A real chain on the board.
  buildChain(*r, 4);
  harness->step(2);
  ASSERT_NE(r->block(r->newBlock()), nullptr);
  ASSERT_EQ(r->block(r->newBlock())->ValueExp, 1);
  Vec2 lane2{BoardLayout::laneX(2), 0};
  r->onMouseDown(lane2);
  r->onMouseUp(lane2);
  harness->stepSeconds(6);
  EXPECT_EQ(r->cellExp(0, 2), 5);
  EXPECT_EQ(ui->goodJobAnim->comboText->text(), "Combo x4");
}

TEST_F(WiringHudTest, TheLeavesFollowTheTheme) {
  load();
  ASSERT_NE(ui->leafsAnim, nullptr);
  ThemeManager::OnThemeChanged(705);
  harness->step(2);
  EXPECT_TRUE(ui->leafsAnim->leafPanel->activeSelf());
  ThemeManager::OnThemeChanged(701);
  harness->step(2);
  EXPECT_FALSE(ui->leafsAnim->leafPanel->activeSelf());
}

TEST_F(WiringHudTest, MusicThatIsOnPlaysInAGameAndIsNotRestartedAfterItsEnd) {
  Prefs::setInt("music", 1);
  Audio::clearRecords();
  load({}, false, [](Node& root) { Node::create("SoundController", &root)->addComponent<SoundController>(); });
  SoundController* sc = SoundController::instance();
  ASSERT_NE(sc, nullptr);
  AudioSource* music = sc->musicSource.get();
  ASSERT_NE(music, nullptr);
  bool played = false;
  for (const auto& rec : Audio::records()) {
    played |= rec.source == music->id() && rec.action == Audio::Record::Action::Play;
  }
  EXPECT_TRUE(played);
  EXPECT_TRUE(music->isPlaying());

  // A completed game no longer counts as running: the music is not started again.
  ui->OnGameOver();
  EXPECT_TRUE(ui->gameCompleted);
  Audio::clearRecords();
  SoundController::setupMusic();
  for (const auto& rec : Audio::records()) {
    EXPECT_FALSE(rec.source == music->id() && rec.action == Audio::Record::Action::Play);
  }
}

TEST_F(WiringHudTest, TheBoardsMessageOpensTheInfoDialog) {
  load();
  static_cast<BoardHooks*>(ui)->pushInfoDialog("Saved game", "Your game could not be restored.");
  harness->step();
  ScreensManager* sm = ScreensManager::instance.get();
  ASSERT_NE(sm, nullptr);
  Node* dialog = sm->screenObject(ScreenType::InfoDialog);
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(sm->screenStack().empty());
  EXPECT_EQ(sm->screenStack().back().get(), dialog);
  InfoDialog* info = dialog->getComponent<InfoDialog>();
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->infoText.get(), nullptr);
  EXPECT_EQ(info->infoText->text(), "Your game could not be restored.");
}

}  // namespace
}  // namespace tf::test
