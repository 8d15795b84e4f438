/*
 * Plays the praise animation without a display and checks its words, sounds, positions and fades
 * frame by frame. A typical test selects a theme, which decides among three word styles, calls
 * playTextAnim() and then advances time with step(). The theme has to be selected first, since the
 * style is settled when the animation starts. step() also advances the fixture's own clock, which
 * stamps each recorded sound. An animation that has run out leaves the animator at
 * parkingPosition, and several tests use that as the sign of its end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board/block_looks.h"
#include "board/good_job_anim.h"
#include "core/ui_globals.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "support/harness.h"

namespace tf::test {
namespace {

class GoodJobAnimTest : public testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<Harness>();
    TweenManager::attachToMainLoop();
    h_->loadScene("Game", [this](Node& root) {
      Node* board = Node::create("Board", &root);
      panel = Node::create("BlocksPanel", board);
      block = Node::create("LastBlock", panel);
      block->setSize({185, 185});
      anim = GoodJobAnim::create(&root, panel);
    });
    h_->step();
    BlockLooks::setSfxPlayer([this](BlockSfx s) { sounds.push_back({s, now}); });
  }
  void TearDown() override { h_.reset(); }

  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      // The clock moves before the frame runs, so a sound played during the first frame is stamped
      // with one frame's time, not with 0.
      now += Harness::kFrame;
      h_->step();
    }
  }
  Text* wordOfStyle(int style) const {
    return style == 0 ? anim->green_goodJobText : style == 1 ? anim->goodjobText : anim->new_goodJobText;
  }
  bool inTier(const std::string& word, int tier) const {
    const auto& words = GoodJobAnim::texts()[static_cast<size_t>(tier)];
    return std::find(words.begin(), words.end(), word) != words.end();
  }

  std::unique_ptr<Harness> h_;
  Node* panel = nullptr;
  Node* block = nullptr;
  GoodJobAnim* anim = nullptr;
  struct Played {
    BlockSfx sfx;
    double at;
  };
  std::vector<Played> sounds;
  double now = 0;
};

TEST_F(GoodJobAnimTest, PraiseTiers) {
  struct Case {
    int merges;
    int tier;
  };
  // Four and five merges share the lowest tier, six and seven have one each, and everything from
  // eight up shares the last.
  for (Case c : {Case{4, 0}, Case{5, 0}, Case{6, 1}, Case{7, 2}, Case{8, 3}, Case{12, 3}}) {
    SCOPED_TRACE(c.merges);
    EXPECT_EQ(GoodJobAnim::tierFor(c.merges), c.tier);
    // One pick shows a single word of the list, so each merge count is tried 20 times.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(inTier(anim->pickWord(c.merges), c.tier));
  }
  EXPECT_EQ(GoodJobAnim::texts()[0].size(), 11u);
  EXPECT_EQ(GoodJobAnim::texts()[1].size(), 10u);
  EXPECT_EQ(GoodJobAnim::texts()[2].size(), 8u);
  EXPECT_EQ(GoodJobAnim::texts()[3].size(), 8u);
}

TEST_F(GoodJobAnimTest, CaptionAndWordFormsPerTheme) {
  struct Case {
    int theme;
    int style;
    int merges;
    int tier;
  };
  // Themes 702 and 704 share style 1, themes 703 and 705 share style 2, and 701 alone uses style
  // 0.
  const Case cases[] = {{701, 0, 4, 0}, {702, 1, 7, 2}, {703, 2, 12, 3}, {704, 1, 6, 1}, {705, 2, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    BlockLooks::selectTheme(c.theme);
    anim->playTextAnim(Vec3{0, 100, 0}, c.merges, true, block);
    EXPECT_EQ(UIGlobals::mergeTextAnimType, c.style);
    EXPECT_EQ(anim->comboText->text(), "Combo x" + std::to_string(c.merges));
    std::string word = wordOfStyle(c.style)->text();
    // Style 2 shows the word in capitals without an exclamation mark, so the list has to be
    // capitalised before comparing. The other styles append " !", and those two characters are cut
    // off before the lookup.
    if (c.style == 2) {
      auto words = GoodJobAnim::texts()[static_cast<size_t>(c.tier)];
      bool found = std::any_of(words.begin(), words.end(), [&](std::string w) {
        std::transform(w.begin(), w.end(), w.begin(), [](unsigned char ch) { return std::toupper(ch); });
        return w == word;
      });
      EXPECT_TRUE(found) << word;
      EXPECT_EQ(word.find('!'), std::string::npos);
    } else {
      ASSERT_GT(word.size(), 2u);
      EXPECT_EQ(word.substr(word.size() - 2), " !");
      EXPECT_TRUE(inTier(word.substr(0, word.size() - 2), c.tier)) << word;
    }
    EXPECT_NE(anim->comboText->node()->worldPosition().y, anim->parkingPosition.y);
    // The wait also keeps the cases apart: the next theme starts with nothing of this animation
    // still running.
    step(200);  // every style has parked by now
    EXPECT_FLOAT_EQ(anim->node()->worldPosition().y, anim->parkingPosition.y);
  }
}

TEST_F(GoodJobAnimTest, ComboSoundAfter100msAndPraiseAfter700ms) {
  BlockLooks::selectTheme(701);
  anim->playTextAnim(Vec3{0, 100, 0}, 4, true, block);
  step(60);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].sfx, BlockSfx::ComboText);
  // Sounds can start only on a frame, so their times may miss the nominal 0.1 s and 0.7 s by about
  // a frame.
  EXPECT_NEAR(sounds[0].at, 0.1, 1.5 * Harness::kFrame);
  EXPECT_EQ(sounds[1].sfx, BlockSfx::MergeText);
  EXPECT_NEAR(sounds[1].at, 0.7, 1.5 * Harness::kFrame);
}

TEST_F(GoodJobAnimTest, CaptionShiftsAwayFromTheEdges) {
  struct Case {
    float x;
    float captionX;
  };
  // The caption is 340 wide: textHalfWidth 270 against the canvas's half-width 540.
  for (Case c : {Case{386, 296}, Case{-386, -296}, Case{193, 193}, Case{-193, -193}, Case{0, 0}, Case{271, 181}}) {
    SCOPED_TRACE(c.x);
    // At x = 386 the caption would reach 386 + 270 = 656, past 540, so it moves 90 inwards to 296.
    // The shift is a fixed step, not the overhang: at 271 the edge is passed by just 1, and the
    // result is still 181. At 193 the sum is 463 and nothing moves.
    EXPECT_FLOAT_EQ(anim->getXPos(c.x), c.captionX);
    // The position passed to playTextAnim() is zero in each case, so the caption's x can come only
    // from the block.
    block->setLocalPosition(Vec3{c.x, 0, 0});
    anim->playTextAnim(Vec3{0, 0, 0}, 4, true, block);
    EXPECT_FLOAT_EQ(anim->comboText->node()->localPosition().x, c.captionX);
  }
}

TEST_F(GoodJobAnimTest, GreenStyleTimeline) {
  BlockLooks::selectTheme(701);
  block->setLocalPosition(Vec3{0, 200, 0});
  anim->playTextAnim(Vec3{0, 50, 0}, 6, true, block);
  Node* caption = anim->comboText->node();
  // The caption starts 30 below the block at 200, while the animator itself goes to the height
  // passed in, 50.
  EXPECT_FLOAT_EQ(caption->localPosition().y, 170);
  EXPECT_FLOAT_EQ(anim->node()->worldPosition().y, 50);
  step(8);  // 0.133 s: faded in
  EXPECT_NEAR(anim->comboText->alpha(), 1, 0.05f);
  step(16);
  // 24 frames of a 40-frame descent by 90 have passed, which is 54 down, so y is near 116.
  EXPECT_NEAR(caption->localPosition().y, 170 - 90 * 24.f / 40, 2);
  step(17);  // 0.683 s: down by 90, faded to 0.3, caption parked
  EXPECT_FLOAT_EQ(caption->worldPosition().y, anim->parkingPosition.y);
  EXPECT_NEAR(anim->comboText->alpha(), 0.3f, 0.02f);
  // The word appears after 0.417 s and grows; the sparkle runs 0.594 s later.
  EXPECT_GT(anim->green_goodJobText->alpha(), 0.5f);
  EXPECT_GT(anim->green_goodJobText->node()->localScale().x, 0.5f);
  // The sparkle starts at about 0.417 + 0.594 = 1.011 s, so it is running at frame 78 and has
  // finished by frame 108, where run is false again.
  step(37);  // 1.3 s
  EXPECT_TRUE(anim->run);
  EXPECT_EQ(anim->greenSpriteAnimImage->alpha(), 1);
  step(30);
  EXPECT_FALSE(anim->run);
  EXPECT_EQ(anim->greenSpriteAnimImage->alpha(), 0);
  step(60);  // word gone and the animator parked
  EXPECT_FLOAT_EQ(anim->green_goodJobText->alpha(), 0);
  EXPECT_FLOAT_EQ(anim->node()->worldPosition().y, anim->parkingPosition.y);
}

TEST_F(GoodJobAnimTest, YellowStyleTakesTheLongerTimesAfterItsFirstCaption) {
  BlockLooks::selectTheme(702);
  anim->playTextAnim(Vec3{0, 0, 0}, 5, true, block);
  // These fields already hold the longer times right after the call, yet the caption that it
  // started still fades in over the initial 0.25 s. Only later captions use the new values.
  EXPECT_FLOAT_EQ(anim->time8, 0.264f);
  EXPECT_FLOAT_EQ(anim->time18, 0.594f);
  EXPECT_FLOAT_EQ(anim->time28, 0.924f);
  step(15);  // the first caption faded in over the initial 0.25 s
  EXPECT_NEAR(anim->comboText->alpha(), 1, 0.05f);
  // Besides showing nothing new, this call has to clear the caption that is still visible from the
  // one before.
  anim->playTextAnim(Vec3{0, 0, 0}, 5, false, block);  // merge texts off: nothing shows
  step(30);
  EXPECT_EQ(anim->comboText->alpha(), 0);
  EXPECT_EQ(anim->goodjobText->alpha(), 0);
}

TEST_F(GoodJobAnimTest, ANewerCaptionIsNeverParkedByTheOlderOnesCalls) {
  BlockLooks::selectTheme(701);
  anim->playTextAnim(Vec3{0, 0, 0}, 8, true, block);
  // Half a second lies between the older caption's two sounds: its combo sound at 0.1 s has
  // played, its praise at 0.7 s has not.
  step(30);
  anim->playTextAnim(Vec3{0, 300, 0}, 4, true, block);
  EXPECT_EQ(anim->comboText->text(), "Combo x4");
  EXPECT_EQ(anim->comboText->alpha(), 0);
  // The older caption would have parked the animator around 1.6 s after its start.
  step(70);
  EXPECT_FLOAT_EQ(anim->node()->worldPosition().y, 300);
  EXPECT_GT(anim->green_goodJobText->alpha(), 0.5f);
  // Its sounds were dropped with it: one combo sound at 0.1 s, then the newer caption's two.
  int combos = static_cast<int>(
      std::count_if(sounds.begin(), sounds.end(), [](const Played& p) { return p.sfx == BlockSfx::ComboText; }));
  EXPECT_EQ(combos, 2);
  int praises = static_cast<int>(
      std::count_if(sounds.begin(), sounds.end(), [](const Played& p) { return p.sfx == BlockSfx::MergeText; }));
  EXPECT_EQ(praises, 1);
}

TEST_F(GoodJobAnimTest, MoveStyleRisesThenLeaves) {
  BlockLooks::selectTheme(705);
  anim->playTextAnim(Vec3{0, 0, 0}, 4, true, block);
  Node* box = anim->new_goodJobParent;
  EXPECT_FLOAT_EQ(box->localPosition().y, -1000);
  EXPECT_EQ(anim->new_goodJobText->alpha(), 1);
  step(30);  // 15 steps of 0.033334 s: risen to 200
  EXPECT_NEAR(box->localPosition().y, 200, 1);
  // The scale grows from 0.4 to 1.5 over 20 steps; 15 of them give 0.4 + 1.1 * 0.75 = 1.225. One
  // step lasts two frames.
  EXPECT_NEAR(box->localScale().x, 0.4f + 1.1f * 0.75f, 0.03f);  // 1.5 after 20 steps
  step(50 + 12);                                                 // waited 25 steps, down to 0 in 6
  EXPECT_NEAR(box->localPosition().y, 0, 1);
  step(20 + 20 + 4);  // the flash, then the word leaves to 600 and the animator parks
  EXPECT_FLOAT_EQ(anim->node()->worldPosition().y, anim->parkingPosition.y);
  EXPECT_EQ(anim->new_goodJobText->alpha(), 0);
}

}  // namespace
}  // namespace tf::test
