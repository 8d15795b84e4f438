/*
 * Runs two dialogs: one rewards a newly unlocked block with diamonds that a video can multiply,
 * the other offers to double a block that was created again, at a price. prefab() builds a dialog
 * from its layout, Init() fills it from a record and starts its animation, and pop() answers
 * through OnPop before it asks the ScreensManager to remove it. In the first dialog opening_ rises
 * in Init() and CleanUp(), so delayed work of an earlier opening does nothing, while
 * videoPending_, closing_ and popped_ keep video, close and answer apart.
 */
#include "session/milestone_screens.h"

#include <cmath>
#include <limits>

#include "board/block_dummy.h"
#include "board/block_looks.h"
#include "board/game_core.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/ui_globals.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/services/services.h"
#include "platform/settings.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/block_row_anim.h"
#include "session/diamond_screens.h"
#include "session/game_flow_screens.h"
#include "session/game_ui_manager.h"
#include "session/screen_records.h"
#include "ui/ui_theme.h"

namespace tf {

namespace {

// The placement name is passed with both the rewarded video and the interstitial of the first
// dialog.
constexpr const char* kPlacement = "NewBlockOpen";
// The other times are multiples of this one: kShort is 5 of them, kStep 15 and kLong 20. Change
// them together to keep the stages in proportion.
constexpr float kFrame = 0.016667f;
constexpr float kShort = 0.083335f;
constexpr float kStep = 0.250005f;
constexpr float kLong = 0.33334f;

ScreensManager* screens() { return ScreensManager::instance.get(); }

// These small helpers accept null, so the result of a handle can be passed on without a check.
void setScale(Node* n, Vec3 s) {
  if (n) n->setLocalScale(s);
}
void setScale(Node* n, float s) { setScale(n, Vec3{s, s, s}); }
void setLocalX(Node* n, float x) {
  if (!n) return;
  Vec3 p = n->localPosition();
  n->setLocalPosition(Vec3{x, p.y, p.z});
}
void setAlpha(Graphic* g, float a) {
  if (g) g->setAlpha(a);
}
Node* nodeOf(Component* c) { return c ? c->node() : nullptr; }

// Makes a display block in each named placeholder of the layout.
std::vector<Handle<BlockDummy>> makeBlocks(const LayoutView& view, std::initializer_list<const char*> names) {
  std::vector<Handle<BlockDummy>> out;
  for (const char* name : names) {
    Node* holder = view.node(name);
    // A missing placeholder still adds an empty handle. That keeps the indexes in step with the
    // names, so blocks[1] is the new block whatever the layout lacks.
    out.emplace_back(holder ? BlockDummy::create(holder, holder->size().x) : nullptr);
  }
  return out;
}

// "NNN Created again!" and the share word use the block's value as a real number.
double valueOf(int exp) { return std::pow(2.0, exp); }

}  // namespace

// Keeps ASCII letters, digits and four marks as they are and writes other bytes as % and two hex
// digits. A space, byte 0x20, becomes "%20"; a UTF-8 character of several bytes is encoded byte by
// byte.
std::string percentEncode(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned: a negative char is not allowed in isalnum() and would give a
  // negative index into hex.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// ---- The first offer ---------------------------------------------------------------------------

void NewMileStoneAchievedScreen::bind(const LayoutView& view) {
  view_ = view;
  dialogRect = view.node("dialogRect");
  closeBtn = view.node("closeBtn");
  claimBtn = view.node("claimBtn");
  videoBtn = view.node("videoBtn");
  thanksBtn = view.node("thanksBtn");
  thanksImage = view.image("thanksBtn");
  blocksPanel = view.node("blocksPanel");
  diamondPanel = view.node("diamondPanel");
  barPanel = view.node("barPanel");
  needle = view.node("needle");
  btnShare = view.node("btnShare");
  btnFBShare = view.node("btnFBShare");
  shareBtnImage = view.node("shareBtnImage");
  fbBtnImage = view.node("fbBtnImage");
  spinnerImageRect = view.node("spinnerImageRect");
  particles = view.node("particles");
  coinBack = view.node("coinBack");
  lockImage = view.node("lockImage");
  diamondImage = view.node("diamondImage");
  congratText = view.text("congratText");
  infoText = view.text("infoText");
  diamondText = view.text("diamondText");
  videoXValue = view.text("videoXValue");
  noThanksText = view.text("noThanksText");
  nextText = view.text("nextText");
  // One mark is taken for each entry of rewardsX, in the same order, because getRewardValue() uses
  // a mark's index to look up its multiplier.
  for (size_t i = 0; i < rewardsX.size(); ++i) xRewardValueObjs.emplace_back(view.node("mark" + std::to_string(i)));
  blocks = makeBlocks(view, {"block0", "block1", "block2"});
  // The lock and its caption draw over the third block.
  if (Node* l = lockImage.get()) l->setAsLastSibling();
  if (Node* t = view.node("nextText")) t->setAsLastSibling();
  // These buttons are handled as a group: Init() enables them and showCoinAnim() disables them.
  for (const char* b : {"closeBtn", "claimBtn", "videoBtn", "thanksBtn", "btnShare", "btnFBShare"}) {
    allBtns.emplace_back(view.button(b));
  }
  outlineImages.emplace_back(view.image("outlineImage"));
  // Close, claim and thanks share one handler, as each of them accepts the reward as it stands at
  // that moment.
  view.onClick("closeBtn", guarded(this, &NewMileStoneAchievedScreen::OnBtnBack));
  view.onClick("claimBtn", guarded(this, &NewMileStoneAchievedScreen::OnBtnBack));
  view.onClick("thanksBtn", guarded(this, &NewMileStoneAchievedScreen::OnBtnBack));
  view.onClick("videoBtn", guarded(this, &NewMileStoneAchievedScreen::btnVideoClick));
  view.onClick("btnShare", guarded(this, &NewMileStoneAchievedScreen::onBtnShareClick));
  view.onClick("btnFBShare", guarded(this, &NewMileStoneAchievedScreen::onBtnFBShareClick));
}

void NewMileStoneAchievedScreen::applyTheme() {
  view_.applyTheme();
  const Color outline = UiTheme::outlineColor();
  for (auto& i : outlineImages) {
    if (Image* img = i.get()) img->setColor(outline.withAlpha(0.9f));
  }
}

// Runs fn after the delay only if the dialog is still in the same opening. A call made in opening
// 3 does nothing once CleanUp() has raised the count to 4.
void NewMileStoneAchievedScreen::later(float seconds, std::function<void()> fn) {
  const int opening = opening_;
  TweenManager::delayedCall(this, seconds, guarded(this, [opening, fn](NewMileStoneAchievedScreen& s) {
                              if (s.opening_ == opening) fn();
                            }));
}

void NewMileStoneAchievedScreen::Init(const std::any& data) {
  // The pointer form of any_cast gives null for a wrong type instead of throwing. The check comes
  // before any change, so a wrong record leaves the dialog's state as it was.
  const auto* record = std::any_cast<NewMileStoneAchievedScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  // Raised before anything is scheduled, so the calls of this opening carry the new number and
  // those of the last one no longer match.
  ++opening_;
  TweenManager::cancel(this);
  // The previous opener's listener has to go, or it would receive this opening's answer as well.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  isDouble = false;
  closing_ = false;
  popped_ = false;
  videoPending_ = false;
  videoCall_ = 0;
  doShowInterstitial = record->doShowInter;
  milestoneObj = record->milestoneObj;
  if (Text* t = congratText.get()) t->setText(milestoneObj.offerMsg);
  rewardDiaValue = milestoneObj.reward;
  if (Text* t = diamondText.get()) t->setText("+" + std::to_string(rewardDiaValue));
  // Starts from the multiplier that onVideoPop() last stored in Globals; the label shows it until
  // the needle begins to move.
  rewardMultiRV = Globals::rewardMulti;

  if (Node* d = dialogRect.get()) {
    // An x of 1 marks the position as not yet recorded. The first opening stores the layout's
    // position, and later ones put the dialog back there.
    if (dialogOrgPos.x != 1) {
      d->setLocalPosition(dialogOrgPos);
    } else {
      dialogOrgPos = d->localPosition();
    }
  }
  // The share buttons: none without a share host, no native share on an iPad.
  urlFb = Settings::text("shareFbBaseUrl");
  urlNative = Settings::text("shareNativeBaseUrl");
  const bool iPad = GameFlow::hooks().deviceModel().find("iPad") != std::string::npos;
  if (Node* b = btnShare.get()) b->setActive(!urlNative.empty() && !iPad);
  if (Node* b = btnFBShare.get()) b->setActive(!urlFb.empty());
  // An earlier close through showCoinAnim() left the buttons disabled. initAnim() switches the
  // thanks button off again afterwards.
  for (auto& b : allBtns) {
    if (Button* btn = b.get()) btn->setInteractable(true);
  }

  if (Text* t = infoText.get()) t->setText("NEW BLOCK UNLOCKED");
  applyTheme();

  // With a video at hand the choice is between the multiplied claim and thanks, with the bar to
  // pick the multiplier. Without one there are only the plain claim and close buttons.
  if (GameFlow::hooks().isVideoAdAvailable()) {
    if (Node* n = closeBtn.get()) n->setActive(false);
    if (Node* n = claimBtn.get()) n->setActive(false);
    if (Node* n = videoBtn.get()) n->setActive(true);
    if (Node* n = thanksBtn.get()) n->setActive(true);
    showVideoLabel();
    if (Node* n = barPanel.get()) n->setActive(true);
  } else {
    showClaimButtons();
    if (Node* n = barPanel.get()) n->setActive(false);
  }

  if (Node* d = dialogRect.get()) {
    // initAnim() takes the scale it finds as the full size. A running tween, or the 0.6 left from
    // an animation cut short, would otherwise be recorded as that size.
    TweenManager::cancel(d);
    d->setLocalScale(1.f);
    fitDialog(d);
  }
  initAnim(record->newBlockExp);
  // From infinityExp on, the block is shared under a word instead of a number. Below it the value
  // is 2 to the power of the exponent, so 10 stands for 1024 before it is abbreviated.
  if (record->newBlockExp >= BlockLooks::infinityExp) {
    shareNewBlockValue = "infinity";
  } else {
    shareNewBlockValue = AbbreviationUtility::AbbreviateNumberForShareText(valueOf(record->newBlockExp));
  }
  animStart();
  if (Globals::gameSettings.sounds) SoundController::playComboTextSfx();
}

void NewMileStoneAchievedScreen::showVideoLabel() {
  if (Text* t = videoXValue.get()) t->setText("Claim  x" + std::to_string(rewardMultiRV));
}

void NewMileStoneAchievedScreen::showClaimButtons() {
  if (Node* n = closeBtn.get()) n->setActive(true);
  if (Node* n = claimBtn.get()) n->setActive(true);
  if (Node* n = thanksBtn.get()) n->setActive(false);
  if (Node* n = videoBtn.get()) n->setActive(false);
}

void NewMileStoneAchievedScreen::makeBlockDim(BlockDummy* block) { rowanim::dim(block); }

void NewMileStoneAchievedScreen::initAnim(int exp) {
  // Tweens left from an earlier opening, such as the endlessly turning spinner, are stopped first.
  // Otherwise they would overwrite the start pose set below.
  for (Node* n : {closeBtn.get(),
                  claimBtn.get(),
                  videoBtn.get(),
                  thanksBtn.get(),
                  blocksPanel.get(),
                  diamondPanel.get(),
                  barPanel.get(),
                  needle.get(),
                  btnShare.get(),
                  btnFBShare.get(),
                  spinnerImageRect.get(),
                  coinBack.get(),
                  lockImage.get(),
                  shareBtnImage.get(),
                  fbBtnImage.get(),
                  nodeOf(congratText.get()),
                  nodeOf(infoText.get()),
                  nodeOf(diamondText.get()),
                  nodeOf(noThanksText.get()),
                  nodeOf(nextText.get())}) {
    if (n) TweenManager::cancel(n);
  }
  // The thanks button takes no tap while it is invisible; animStart() enables it again when its
  // image has faded in.
  if (Button* b = view_.button("thanksBtn")) b->setInteractable(false);
  if (Image* i = thanksImage.get()) tween::alpha(i, 0, 0.05f);
  setAlpha(noThanksText.get(), 0);
  if (Node* d = dialogRect.get()) {
    // The full size is stored before the dialog shrinks, as animStart() scales back up to it.
    dialogOrgSize = d->localScale();
    setScale(d, 0.6f);
  }
  if (Node* p = particles.get()) p->setActive(false);
  if (Node* s = spinnerImageRect.get()) s->setActive(true);
  // These parts are scaled up from 0 during the stages of animStart().
  for (Node* n : {nodeOf(congratText.get()), nodeOf(infoText.get()), spinnerImageRect.get(), videoBtn.get(),
                  claimBtn.get(), diamondPanel.get(), fbBtnImage.get(), shareBtnImage.get(), nodeOf(nextText.get()),
                  lockImage.get(), barPanel.get()}) {
    setScale(n, 0.f);
  }
  setLocalX(blocksPanel.get(), 500);
  // The share buttons wait to the right and slide in to x -6 during animStart().
  setLocalX(btnFBShare.get(), 200);
  setLocalX(btnShare.get(), 200);
  // All blocks are activated first, because an earlier opening at infinityExp may have hidden the
  // third one.
  for (auto& b : blocks) {
    if (b) b->node()->setActive(true);
  }
  // Nothing follows the infinity block, so the place of the next block stays empty.
  if (exp >= BlockLooks::infinityExp && blocks.size() > 2 && blocks[2]) blocks[2]->node()->setActive(false);
  // The row shows the previous, the new and the next block: for exponent 11 these are 1024, 2048
  // and 4096.
  const int exps[3] = {exp - 1, exp, exp + 1};
  rowanim::prepare(blocks, exps);
  setLocalX(blocksPanel.get(), blockPanelXPosList[0]);
  setLocalX(node(), 0);
}

void NewMileStoneAchievedScreen::scaleAnim(Node* n, float delay) {
  rowanim::popIn(n, delay, time1, timeShort, scaleDown);
}

// Plays the opening in three stages, each started when a slide of blocksPanel completes. Stages B
// and C first ask live(), so closing or reopening the dialog ends the chain.
void NewMileStoneAchievedScreen::animStart() {
  const int opening = opening_;
  auto live = [this, opening] { return opening_ == opening && !closing_; };
  // Stage A.
  if (blocks.size() > 2) setScale(nodeOf(blocks[2].get()), 1.f);
  if (Node* d = dialogRect.get()) tween::scale(d, dialogOrgSize, 0.3f).ease(Ease::OutBack).period(0.16667f);
  if (Node* s = spinnerImageRect.get()) {
    tween::scale(s, 1.f, kStep).delay(0.16667f);
    // Turns without end, so it has to be cancelled explicitly; pop(), onDestroy() and the next
    // initAnim() do that.
    tween::rotateBy(s, -360, 10).loops(-1);
  }
  scaleAnim(nodeOf(congratText.get()), kShort);
  for (Node* b : {btnFBShare.get(), btnShare.get()}) {
    if (b) tween::moveLocalX(b, -6, 0.528f).delay(2);
  }
  if (Image* i = thanksImage.get()) {
    // The tap is allowed only after the fade, through a handle, since the button may be gone by
    // then.
    Handle<Button> thanks(view_.button("thanksBtn"));
    tween::alpha(i, 1, alphaTime).delay(2).onComplete([thanks] {
      if (Button* b = thanks.get()) b->setInteractable(true);
    });
  }
  if (Text* t = noThanksText.get()) tween::alpha(t, 1, alphaTime).delay(2);
  later(0.15f, [] {
    if (Globals::gameSettings.vibrate) Services::haptics().play(UIGlobals::hapticType);
  });
  Node* panel = blocksPanel.get();
  // The later stages hang on this panel's slide. In a layout without it they do not run, and what
  // they would pop in stays at scale 0.
  if (!panel) return;
  // The slide is split: 70 percent of the way in kStep, then the rest in the shorter kShort while
  // the highlight passes on.
  tween::moveLocalX(panel, 0.7f * blockPanelXPosList[1], kStep)
      .onComplete(guarded(this, [live](NewMileStoneAchievedScreen& s) {
        if (!live()) return;
        // Stage B: the highlight passes to the new block.
        Node* p = s.blocksPanel.get();
        if (!p) return;
        tween::moveLocalX(p, s.blockPanelXPosList[1], kShort);
        if (s.blocks.size() > 2) rowanim::passHighlight(s.blocks[0].get(), s.blocks[1].get(), kStep, kShort);
        s.scaleAnim(nodeOf(s.infoText.get()), kShort);
        // The delay equals the duration of the move above, so the two moves of the panel follow
        // each other and do not compete for its x.
        tween::moveLocalX(p, s.blockPanelXPosList[2], kStep)
            .delay(kShort)
            .onComplete(guarded(&s, [live](NewMileStoneAchievedScreen& m) {
              if (!live()) return;
              // Stage C: the reward, the buttons and the bar.
              const float d1 = kFrame, d2 = d1 + kStep, d3 = d2 + 2 * kShort, d4 = d3 + kLong;
              // The four starts fall at about 0.02, 0.27, 0.43 and 0.77 seconds into this stage,
              // so the parts appear in groups one after the other.
              if (Node* n = m.shareBtnImage.get()) tween::scale(n, 1.f, kStep).delay(d1);
              m.scaleAnim(m.diamondPanel.get(), d1);
              m.scaleAnim(m.claimBtn.get(), d2);
              m.scaleAnim(m.videoBtn.get(), d2);
              m.scaleAnim(m.barPanel.get(), d2);
              // The needle starts together with the bar. After a close or a video press it must
              // stay still, because initMovingBar() would set updateXText again and change a
              // multiplier already chosen.
              m.later(d2, [&m] {
                if (!m.closing_ && !m.videoPending_) m.initMovingBar();
              });
              if (Node* n = m.fbBtnImage.get()) tween::scale(n, 1.f, kStep).delay(d2);
              m.scaleAnim(nodeOf(m.nextText.get()), d3);
              if (Node* n = m.lockImage.get()) tween::scale(n, 1.f, kStep).delay(d3);
              m.scaleAnim(m.thanksBtn.get(), d4);
            }));
      }));
}

// Puts the needle on the last mark and starts the sweep. moveLeft() and moveRight() then start
// each other on completion, so it swings until the needle's tweens are cancelled.
void NewMileStoneAchievedScreen::initMovingBar() {
  Node* n = needle.get();
  if (!n || xRewardValueObjs.empty() || !xRewardValueObjs.back()) return;
  // From here on update() refreshes the multiplier and the label as the needle moves.
  updateXText = true;
  Vec3 p = n->localPosition();
  n->setLocalPosition(Vec3{xRewardValueObjs.back()->localPosition().x, p.y, 0});
  moveLeft();
}

void NewMileStoneAchievedScreen::moveLeft() {
  Node* n = needle.get();
  // The marks are read anew for every sweep, and a mark that no longer exists ends the swing.
  if (!n || !xRewardValueObjs.front()) return;
  tween::moveLocalX(n, xRewardValueObjs.front()->localPosition().x, 1.6f)
      .ease(Ease::InOutQuart)
      .onComplete(guarded(this, &NewMileStoneAchievedScreen::moveRight));
}

void NewMileStoneAchievedScreen::moveRight() {
  Node* n = needle.get();
  if (!n || !xRewardValueObjs.back()) return;
  tween::moveLocalX(n, xRewardValueObjs.back()->localPosition().x, 1.5f)
      .ease(Ease::InOutQuart)
      .onComplete(guarded(this, &NewMileStoneAchievedScreen::moveLeft));
}

// Returns the multiplier of the mark nearest to the needle. With moveIt the sweep is stopped and
// the needle glides onto that mark; without it nothing is moved. If needle, marks or multipliers
// are missing, the last multiplier stands.
int NewMileStoneAchievedScreen::getRewardValue(bool moveIt) {
  Node* n = needle.get();
  if (!n || xRewardValueObjs.empty() || rewardsX.empty()) return rewardMultiRV;
  if (moveIt) TweenManager::cancel(n);
  auto dist = [n](Node* mark) {
    // A missing mark counts as farthest away, so it loses against any mark that exists.
    if (!mark) return std::numeric_limits<float>::max();
    Vec3 a = n->worldPosition(), b = mark->worldPosition();
    return std::hypot(a.x - b.x, a.y - b.y);
  };
  size_t index = 0;
  Node* best = xRewardValueObjs[0].get();
  // Limited to the shorter list, so the index found is valid in rewardsX too.
  const size_t marks = std::min(xRewardValueObjs.size(), rewardsX.size());
  for (size_t i = 1; i < marks; ++i) {
    // On a tie the later mark wins: with marks at 0 and 100 and the needle at 50, index 1 is
    // taken.
    if (dist(xRewardValueObjs[i].get()) <= dist(best)) {
      best = xRewardValueObjs[i].get();
      index = i;
    }
  }
  if (moveIt && best) {
    TweenManager::cancel(n);
    // The glide makes the needle rest on the mark whose multiplier is granted, not somewhere
    // between two.
    tween::moveX(n, best->worldPosition().x, 0.2f);
  }
  return rewardsX[index];
}

void NewMileStoneAchievedScreen::update() {
  if (!updateXText) return;
  rewardMultiRV = getRewardValue(false);
  showVideoLabel();
}

void NewMileStoneAchievedScreen::btnVideoClick() {
  Node* v = videoBtn.get();
  // A press counts only while the button is visible and neither a close nor another video is under
  // way.
  if (!v || !v->activeInHierarchy() || closing_ || videoPending_) return;
  SoundController::playClickEffects();
  // Switched off before the value is read, so update() cannot replace the chosen multiplier on a
  // later frame.
  updateXText = false;
  rewardMultiRV = getRewardValue(true);
  showVideoLabel();
  // Blocks closing and further presses until onVideoPop() or cancelPendingVideo() clears it.
  videoPending_ = true;
  const int opening = opening_;
  // The video opens a second later, which leaves the needle time for its 0.2 second glide. The id
  // is kept so that cancelPendingVideo() can stop the wait; 0 means that none is running.
  videoCall_ =
      TweenManager::delayedCall(this, 1.f, guarded(this, [opening](NewMileStoneAchievedScreen& s) {
                                  s.videoCall_ = 0;
                                  if (s.opening_ != opening || !s.videoPending_) return;
                                  ScreensManager* sm = screens();
                                  auto answer = guarded(&s, [opening](NewMileStoneAchievedScreen& m, bool reward) {
                                    // An answer counts only for the opening that asked and only
                                    // while it is awaited, so a late or second one changes
                                    // nothing.
                                    if (m.opening_ == opening && m.videoPending_) m.onVideoPop(reward);
                                  });
                                  if (!sm || !sm->pushScreen(ScreenType::VideoAd, VideoAdData{answer, kPlacement})) {
                                    log::warning("The rewarded video could not be opened");
                                    // A failed push is answered as a video without reward. Without
                                    // this answer videoPending_ would stay set and OnBtnBack()
                                    // would refuse to close the dialog.
                                    answer(false);
                                  }
                                }));
}

// Without a reward the dialog stays as it is for another try, unless no video is left; then the
// plain claim buttons take over. With one the reward is multiplied and only claiming remains.
void NewMileStoneAchievedScreen::onVideoPop(bool giveReward) {
  videoPending_ = false;
  if (!giveReward) {
    if (!GameFlow::hooks().isVideoAdAvailable()) showClaimButtons();
    return;
  }
  isDouble = true;
  // The listener of OnPop receives just a bool, so the multiplier itself is left in Globals.
  Globals::rewardMulti = rewardMultiRV;
  // A reward of 20 with a multiplier of 3 becomes 60; this is also the amount handed to the
  // diamond flight.
  rewardDiaValue *= rewardMultiRV;
  showClaimButtons();
  later(0.2f, [this] {
    if (Node* c = coinBack.get()) tween::scale(c, 1.3f, 0.3f);
    Text* t = diamondText.get();
    if (!t) return;
    Handle<Text> text(t);
    Handle<Node> back(coinBack.get());
    const int value = rewardDiaValue;
    // The number is exchanged while the text is almost invisible, so the change looks like a fade
    // from the old amount to the new. The coin's background swells and shrinks alongside.
    tween::alpha(t, 0.1f, 0.3f).onComplete([text, back, value] {
      if (Text* x = text.get()) {
        x->setText("+" + std::to_string(value));
        tween::alpha(x, 1, 0.3f);
      }
      if (Node* c = back.get()) tween::scale(c, 1.f, 0.3f);
    });
  });
}

void NewMileStoneAchievedScreen::OnBtnBack() {
  // A video press waits for its answer; a close in between would lose the video's reward.
  if (videoPending_ || closing_) return;
  SoundController::playClickEffects();
  showCoinAnim();
}

// Closes the dialog by way of the diamond flight to the HUD's counter. closing_ is set first,
// which stops the remaining opening stages and further presses; the answer is given when the
// flight ends.
void NewMileStoneAchievedScreen::showCoinAnim() {
  closing_ = true;
  updateXText = false;
  for (auto& b : allBtns) {
    if (Button* btn = b.get()) btn->setInteractable(false);
  }
  if (Node* p = particles.get()) p->setActive(false);
  GameUIManager* game = GameUIManager::instance();
  ScreensManager* sm = screens();
  // Without the game screen or the HUD's coin image and text the flight has no target, so the
  // dialog answers at once.
  if (!game || !sm || !game->hud.coinImage || !game->hud.coinText) {
    pop(isDouble);
    return;
  }
  // Without the flight the dialog closes at once.
  if (!sm->pushScreen(
          ScreenType::DiamondsAnimScreen,
          DiamondsAnimScreenData{diamondImage.get(), game->hud.coinImage->node(), game->hud.coinText, rewardDiaValue,
                                 guarded(this, &NewMileStoneAchievedScreen::onCoinsAnimEnd)})) {
    pop(isDouble);
  }
}

void NewMileStoneAchievedScreen::onCoinsAnimEnd() {
  // If the dialog has been opened again meanwhile, Init() has cleared closing_, and a late end of
  // the old flight does not close the new opening.
  if (closing_) pop(isDouble);
}

void NewMileStoneAchievedScreen::pop(bool result) {
  // Keeps it to one answer per opening, whichever path gets here first.
  if (popped_) return;
  popped_ = true;
  // The answer goes out before the screen is popped, because CleanUp() removes the listeners.
  OnPop.invoke(result);
  if (Node* s = spinnerImageRect.get()) TweenManager::cancel(s);
  // The interstitial is left out when a rewarded video was watched in this opening.
  if (!isDouble && doShowInterstitial) GameFlow::hooks().showInterstitial(kPlacement);
  if (ScreensManager* sm = screens()) sm->popScreen(ScreenType::NewMileStoneAchievedScreen);
}

// Ends a video request in either phase: during the one second wait the delayed call is cancelled,
// and afterwards the video screen is popped.
void NewMileStoneAchievedScreen::cancelPendingVideo() {
  if (videoCall_) TweenManager::cancel(videoCall_);
  videoCall_ = 0;
  if (!videoPending_) return;
  // Cleared before the video screen is popped, so an answer that this may cause is ignored.
  videoPending_ = false;
  ScreensManager* sm = screens();
  if (!sm) return;
  Node* video = sm->screenObject(ScreenType::VideoAd);
  // The video screen is popped only if it is on the stack. The check of video keeps an empty
  // handle from matching a null screen object.
  for (auto& h : sm->screenStack()) {
    if (h.get() == video && video) {
      sm->popScreen(ScreenType::VideoAd);
      break;
    }
  }
}

void NewMileStoneAchievedScreen::CleanUp() {
  cancelPendingVideo();
  // Makes callbacks that carry the old number harmless, even if one still arrives after the
  // cancels below.
  ++opening_;
  updateXText = false;
  TweenManager::cancel(this);
  // The sweep belongs to the needle's node, so cancelling the screen's own tweens does not cover
  // it.
  if (Node* n = needle.get()) TweenManager::cancel(n);
  OnPop.removeAllListeners();
}

void NewMileStoneAchievedScreen::onDestroy() {
  if (Node* s = spinnerImageRect.get()) TweenManager::cancel(s);
  OnPop.removeAllListeners();
}

// ---- Sharing -----------------------------------------------------------------------------------

namespace {
// Disables the button for two seconds, so that quick taps do not start several shares.
void holdButton(Node* owner, Node* button) {
  Button* b = button ? button->getComponent<Button>() : nullptr;
  if (!b) return;
  b->setInteractable(false);
  Handle<Button> h(b);
  TweenManager::delayedCall(owner, 2.f, [h] {
    if (Button* x = h.get()) x->setInteractable(true);
  });
}
}  // namespace

void NewMileStoneAchievedScreen::onBtnShareClick() {
  SoundController::playClickEffects();
  if (urlNative.empty()) return;
  const std::string v = shareNewBlockValue;
  // The page's name in the link is the encoded value plus ".html", while the sentence after it
  // uses the plain value. A block at infinityExp therefore links to "infinity.html".
  const std::string text = urlNative + percentEncode(v) + ".html\nJust created " + v +
                           " in Pairvex.\nCan you unlock this Block? Install from above link & let's play NOW!";
  holdButton(node(), btnShare.get());
  log::info("share text: " + text);
  Services::share().share(ShareRequest{"", text, {}});
  Services::analytics().logStandardEvent(StandardEvent::Share, "Native Share", 1);
  Services::attribution().logEvent("af_share", {{"af_description", "Native"}});
}

// Shares at once when logged in. Otherwise the login screen opens first, and onFbScreenPop() goes
// on with the share when it closes.
void NewMileStoneAchievedScreen::onBtnFBShareClick() {
  SoundController::playClickEffects();
  if (Services::social().isLoggedIn()) {
    fbShare();
    return;
  }
  if (ScreensManager* sm = screens()) {
    sm->pushScreen(ScreenType::FBScreen,
                   FBScreenData{"", "", FBAction::Login, guarded(this, &NewMileStoneAchievedScreen::onFbScreenPop)});
  }
}

void NewMileStoneAchievedScreen::onFbScreenPop(bool) {
  // The login state is asked again and the screen's own answer ignored, so a cancelled login
  // shares nothing.
  if (Services::social().isLoggedIn()) fbShare();
}

void NewMileStoneAchievedScreen::fbShare() {
  if (urlFb.empty()) return;
  holdButton(node(), btnFBShare.get());
  const std::string link = urlFb + percentEncode(shareNewBlockValue) + ".html";
  log::info("Uri: " + link);
  // The result is only logged. The two events below are sent when the share is requested, whatever
  // its outcome.
  Services::social().shareLink(link, [](const ShareLinkResult& r) {
    log::info(std::string("Share link: ") + (r.ok ? "shared" : (r.cancelled ? "cancelled" : "failed " + r.error)));
  });
  Services::analytics().logStandardEvent(StandardEvent::Share, "Facebook Share", 1);
  Services::attribution().logEvent("af_share", {{"af_description", "Facebook"}});
}

ScreenPrefab NewMileStoneAchievedScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("new_milestone", parent);
    if (!view) return nullptr;
    auto* screen = view.root()->addComponent<NewMileStoneAchievedScreen>();
    // Binding happens as soon as the component is added, because Init() works on the handles it
    // fills.
    screen->bind(view);
    return view.root();
  };
}

// ---- The repeat offer --------------------------------------------------------------------------

void MiniMilestoneScreen::applyTheme() { view_.applyTheme(); }

void MiniMilestoneScreen::Init(const std::any& data) {
  applyTheme();
  const auto* record = std::any_cast<MiniMilestoneScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  // As in the first dialog, the last opener's listener must not hear this answer.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  popped_ = false;
  requiredCoins = record->milestoneObj.duCost;
  if (Text* t = coinsText.get()) t->setText(std::to_string(requiredCoins));
  if (Node* d = dialogRect.get()) {
    // The scale is reset before initAnim(), which records the scale it finds as the dialog's full
    // size.
    TweenManager::cancel(d);
    d->setLocalScale(1.f);
    fitDialog(d);
  }
  initAnim();
  if (GameCore::Instance() && block) block->Set(record->blockExp);
  if (Text* t = infoText.get()) {
    t->setText(AbbreviationUtility::AbbreviateNumberInSideText(valueOf(record->blockExp)) +
               " Created again!\nDouble it?");
  }
  animStart();
  if (Globals::gameSettings.sounds) SoundController::playComboTextSfx();
}

void MiniMilestoneScreen::initAnim() {
  for (Node* n :
       {dialogRect.get(), dialogUiRect.get(), tileRect.get(), spinnerImageRect.get(), nodeOf(coinBack.get())}) {
    if (n) TweenManager::cancel(n);
  }
  if (Node* d = dialogRect.get()) dialogOrgSize = d->localScale();
  setScale(dialogUiRect.get(), 0.f);
  for (auto& t : textList) setScale(t.get(), 0.f);
  if (Image* c = coinBack.get()) {
    // An alphaColor of 1 means that the layout's alpha has not been recorded. With a layout alpha
    // of 0.6 the first opening stores 0.6, and later ones keep it although the image may then be
    // at 0 or in mid-fade.
    if (alphaColor == 1 && c->color().a > 0) alphaColor = c->color().a;
    setAlpha(c, 0);
  }
  if (Node* s = spinnerImageRect.get()) s->setActive(false);
  setScale(dialogRect.get(), 0.6f);
  if (Node* t = tileRect.get()) {
    // The tile's size is recorded the same way, with an x of 1 as the mark. A scale of 0, left by
    // an animation that was cut short, is not accepted as a size.
    if (blockOrgSize.x == 1 && t->localScale().x > 0) blockOrgSize = t->localScale();
    setScale(t, 0.f);
  }
  setLocalX(node(), 0);
}

void MiniMilestoneScreen::animStart() {
  // Every duration and delay below is multiplied by this, so the whole animation speeds up or
  // slows down evenly.
  const float m = timeMulti;
  if (Node* u = dialogUiRect.get()) tween::scale(u, 1.f, alphaTime * m);
  if (Node* d = dialogRect.get())
    tween::scale(d, dialogOrgSize, 0.464f * m).delay(0.056f * m).ease(Ease::OutBack).period(0.35f);
  if (Node* t = tileRect.get()) {
    Handle<Node> spinner(spinnerImageRect.get());
    Handle<Node> tile(t);
    // With a factor of 1 the tile lands after 0.076 + 0.464 = 0.54 seconds. Only then does the
    // spinner appear behind the shake of the tile.
    tween::scale(t, blockOrgSize, 0.464f * m)
        .delay(0.076f * m)
        .ease(Ease::OutBack)
        .period(0.35f)
        .onComplete([spinner, tile, m] {
          if (Node* s = spinner.get()) {
            s->setActive(true);
            tween::rotateBy(s, -360, 10).loops(-1);
          }
          if (Node* x = tile.get()) tween::punchRotation(x, -20, 0.6f * m);
        });
  }
  if (Image* c = coinBack.get()) tween::alpha(c, alphaColor, alphaTime * m);
  for (auto& t : textList) {
    if (Node* n = t.get()) tween::scale(n, Vec3{1, 1, 0}, alphaTime * m).delay(0.06f * m);
  }
}

void MiniMilestoneScreen::OnBtnBack() {
  SoundController::playClickEffects();
  pop(false);
}

void MiniMilestoneScreen::onBtnDouble() {
  SoundController::playClickEffects();
  if (popped_) return;
  auto p = Globals::userProfile;
  // Having exactly the price is enough. Nothing is deducted here: the listener learns of the
  // choice through pop(true). With too few stars, or no profile, the shop opens and this dialog
  // stays.
  if (p && p->stars >= requiredCoins) {
    pop(true);
    return;
  }
  if (ScreensManager* sm = screens()) {
    sm->pushScreen(ScreenType::ShopManager, ShopData{guarded(this, &MiniMilestoneScreen::onShopPop), false});
  }
}

void MiniMilestoneScreen::onShopPop() {
  // Returning from the shop only refreshes the HUD's count; the player has to press the double
  // button again.
  if (GameUIManager* g = GameUIManager::instance()) g->updateUserCoins();
}

void MiniMilestoneScreen::pop(bool result) {
  // A second press, or a close after doubling, gives no further answer.
  if (popped_) return;
  popped_ = true;
  OnPop.invoke(result);
  if (ScreensManager* sm = screens()) sm->popScreen(ScreenType::MiniMilestoneScreen);
}

void MiniMilestoneScreen::CleanUp() {
  // The spinner's rotation loops without end and would go on after the dialog has closed.
  if (Node* s = spinnerImageRect.get()) TweenManager::cancel(s);
  OnPop.removeAllListeners();
}

ScreenPrefab MiniMilestoneScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("mini_milestone", parent);
    if (!view) return nullptr;
    auto* screen = view.root()->addComponent<MiniMilestoneScreen>();
    screen->view_ = view;
    screen->dialogRect = view.node("dialogRect");
    screen->dialogUiRect = view.node("dialogUiRect");
    screen->tileRect = view.node("tileRect");
    screen->spinnerImageRect = view.node("spinnerImageRect");
    screen->infoText = view.text("infoText");
    screen->coinsText = view.text("coinsText");
    screen->coinBack = view.image("coinBack");
    // The caption and the double button are kept as nodes, since initAnim() and animStart() scale
    // them together.
    screen->textList = {view.node("infoText"), view.node("doubleBtn")};
    // Without a placeholder there is no block, which is why Init() checks it before setting its
    // value.
    if (Node* holder = view.node("block")) screen->block = BlockDummy::create(holder, holder->size().x);
    view.onClick("closeBtn", guarded(screen, &MiniMilestoneScreen::OnBtnBack));
    view.onClick("doubleBtn", guarded(screen, &MiniMilestoneScreen::onBtnDouble));
    return view.root();
  };
}

}  // namespace tf
