/*
 * Plays a two-page dialog as a chain of tweens. Init resets the dialog, which may have been shown
 * before, setUpPages places both pages and fills their block rows, and startPage1 animates the
 * first. OnBtnOk1Click slides page 1 out and page 2 in, and the arrival of page 2 runs startPage2.
 * Closing goes through pop, which tells the caller before the screen is popped. A tween can end
 * after its opening has, so the callbacks that continue the animation carry the opening_ they
 * began under and stop if it has changed or popped_ is set.
 */
#include "session/new_block_unlock_screen.h"

#include <random>

#include "board/block_dummy.h"
#include "board/block_looks.h"
#include "core/sound/sound_controller.h"
#include "platform/game_random.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/tween_node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/block_row_anim.h"
#include "session/game_flow_screens.h"
#include "session/screen_records.h"
#include "ui/ui_theme.h"

namespace tf {

namespace {

// About one frame at 60 per second, so a delay of 4 * kFrame is roughly 0.067 s.
constexpr float kFrame = 0.016667f;
// The canvas width: pages park two widths away.
constexpr float kWidth = 1080;

// Null is accepted because callers pass handles straight from get(), which gives null for a node
// that the layout lacks or that is gone.
void setScale(Node* n, Vec3 s) {
  if (n) n->setLocalScale(s);
}
void setScale(Node* n, float s) { setScale(n, Vec3{s, s, s}); }
Node* nodeOf(Component* c) { return c ? c->node() : nullptr; }

// One generator serves every opening: it is seeded on the first draw and then runs on, so a new
// opening continues the sequence instead of repeating its first words.
std::mt19937& draws() {
  static std::mt19937 rng(GameRandom::seedFor("window-dialog"));
  return rng;
}

// The bounds are inclusive, so 11 words draw an index from 0 to 10. The list must not be empty,
// since size() - 1 would wrap round to a huge index.
const std::string& pick(const std::vector<std::string>& words) {
  std::uniform_int_distribution<size_t> d(0, words.size() - 1);
  return words[d(draws())];
}

}  // namespace

void NewBlockUnlockScreen::Init(const std::any& data) {
  // The pointer form of any_cast gives null for another type instead of throwing. Init then leaves
  // before touching any state.
  const auto* record = std::any_cast<NewBlockUnlockScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  cancelTweens();
  // From here on, callbacks of an earlier opening see a different number and do nothing.
  ++opening_;
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  doShowInterstitial = record->doShowInterstial;
  popped_ = false;
  page_ = 1;
  if (Text* t = congratText1.get()) t->setText(pick(msgs1));
  if (Text* t = congratText2.get()) t->setText(pick(msgs2));
  view_.applyTheme();
  const Color outline = UiTheme::outlineColor();
  for (const char* o : {"outlineImage1", "outlineImage2"}) {
    if (Image* i = view_.image(o)) i->setColor(outline.withAlpha(0.9f));
  }
  // The scale goes back to 1 before fitting, so repeated openings don't add up. A factor of 1 or
  // more is ignored: the dialog is shrunk to fit but never enlarged.
  for (Node* d : {dialog1.get(), dialog2.get()}) {
    if (!d) continue;
    d->setLocalScale(1.f);
    const float f = dialogFitFactor();
    if (f < 1) d->setLocalScale(f);
  }
  setUpPages(record->addedBockExp, record->eliminatedBlockExp);
  startPage1();
}

void NewBlockUnlockScreen::setUpPages(int addedExp, int eliminatedExp) {
  if (Node* d = dialog1.get()) d->setLocalPosition(Vec3{0, 200, 0});
  if (Node* d = dialog2.get()) d->setLocalPosition(Vec3{2 * kWidth, 200, 0});
  if (Node* r = dialogRect1.get()) {
    dialogOrgSize = r->localScale().x > 0.61f || dialogOrgSize.x == 1 ? r->localScale() : dialogOrgSize;
    // Page 1 starts at 0.6 and startPage1 grows it to dialogOrgSize. Page 2 gets its full size at
    // once, because it enters by sliding and not by growing.
    setScale(r, 0.6f);
  }
  setScale(dialogRect2.get(), dialogOrgSize);
  // These start invisible at scale 0, to be brought in one after another once their page is
  // showing.
  for (Node* n : {nodeOf(congratText1.get()), nodeOf(infoText1.get()), nodeOf(congratText2.get()),
                  nodeOf(infoText2.get()), okBtn1.get(), okBtn2.get(), crossImage.get(), nodeOf(nextText1.get()),
                  nodeOf(nextText2.get()), lockImage1.get(), spinnerImageRect1.get(), spinnerImageRect2.get()}) {
    setScale(n, 0.f);
  }
  for (Node* s : {spinnerImageRect1.get(), spinnerImageRect2.get()}) {
    if (s) s->setActive(true);
  }
  for (Node* p : {blocksPanel1.get(), blocksPanel2.get()}) {
    if (p) p->setLocalPosition(Vec3{500, 0, 0});
  }
  // Page 2's third block is off in every opening. For 595 its second block and page 1's third go
  // off too, which leaves the eliminated block alone on page 2.
  const bool last = eliminatedExp == 595;
  off1_ = {false, false, last};
  off2_ = {false, last, true};
  // The block after the added one wraps to 1 at infinityExp. Below that limit an addedExp of 12
  // gives the row 11, 12, 13.
  const int next = addedExp >= BlockLooks::infinityExp ? 1 : addedExp + 1;
  const int exps1[3] = {addedExp - 1, addedExp, next};
  const int exps2[3] = {eliminatedExp, eliminatedExp + 1, eliminatedExp + 2};
  auto setRow = [](std::vector<Handle<BlockDummy>>& row, const int* exps, const std::vector<bool>& off) {
    // Every opening sets each block's state, so a reused dialog shows every block it should.
    for (size_t i = 0; i < row.size() && i < 3; ++i) {
      if (BlockDummy* b = row[i].get()) b->node()->setActive(!off[i]);
    }
    rowanim::prepare(row, exps);
  };
  setRow(blocks1, exps1, off1_);
  setRow(blocks2, exps2, off2_);
  // Both rows start at x 270. Page 1 later travels by way of 135 to 0, while page 2 stops at 135.
  for (Node* p : {blocksPanel1.get(), blocksPanel2.get()}) {
    if (!p) continue;
    Vec3 at = p->localPosition();
    p->setLocalPosition(Vec3{blockPanelXPosList[0], at.y, 0});
  }
  Vec3 own = node()->localPosition();
  node()->setLocalPosition(Vec3{0, own.y, own.z});
}

// A block that is off or gone still adds a 0, so positions stay fixed: with the prefab's two rows
// of three, index 3 is the eliminated value and index 5 is 0 after any setUpPages.
std::vector<int> NewBlockUnlockScreen::shownExps() const {
  std::vector<int> out;
  for (auto* row : {&blocks1, &blocks2}) {
    for (auto& b : *row) out.push_back(b && b->node()->activeSelf() ? b->ValueExp : 0);
  }
  return out;
}

void NewBlockUnlockScreen::scaleAnim(Node* n, float delay) { rowanim::popIn(n, delay, time1, timeShort, scaleDown); }

void NewBlockUnlockScreen::startPage1() {
  if (blocks1.size() > 2) setScale(nodeOf(blocks1[2].get()), 1.f);
  if (Node* r = dialogRect1.get()) tween::scale(r, dialogOrgSize, 0.3f).ease(Ease::OutBack).period(0.16667f);
  if (Node* s = spinnerImageRect1.get()) {
    tween::scale(s, 1.f, 0.233338f).delay(0.16667f);
    // This turn loops without end, so it stops only when cancelled, which CleanUp and the next
    // Init both do.
    tween::rotateBy(s, -360, 10).loops(-1);
  }
  scaleAnim(nodeOf(congratText1.get()), 4 * kFrame);
  Node* panel = blocksPanel1.get();
  if (!panel) return;
  const int opening = opening_;
  // The row overshoots to 0.7 * 135 = 94.5 and then settles back at 135.
  tween::moveLocalX(panel, 0.7f * blockPanelXPosList[1], 0.233338f)
      .onComplete(guarded(this, [opening](NewBlockUnlockScreen& s) {
        if (s.opening_ != opening || s.popped_) return;
        Node* p = s.blocksPanel1.get();
        if (!p) return;
        tween::moveLocalX(p, s.blockPanelXPosList[1], 4 * kFrame);
        if (s.blocks1.size() > 1) rowanim::passHighlight(s.blocks1[0].get(), s.blocks1[1].get(), 0.233338f, 4 * kFrame);
        s.scaleAnim(nodeOf(s.infoText1.get()), 4 * kFrame);
        // The delay equals the length of the settling move above, so the two moves on x follow
        // each other. The row reaches 0 about 0.53 s after the page starts, and only then do the
        // button, lock and next text appear.
        tween::moveLocalX(p, s.blockPanelXPosList[2], 0.233338f)
            .delay(4 * kFrame)
            .onComplete(guarded(&s, [opening](NewBlockUnlockScreen& m) {
              if (m.opening_ != opening || m.popped_) return;
              m.scaleAnim(m.okBtn1.get(), kFrame);
              m.scaleAnim(m.lockImage1.get(), kFrame);
              m.scaleAnim(nodeOf(m.nextText1.get()), kFrame);
            }));
      }));
}

void NewBlockUnlockScreen::OnBtnOk1Click() {
  // page_ changes before the slide begins, so a second press during it is ignored.
  if (popped_ || page_ != 1) return;
  SoundController::playClickEffects();
  page_ = 2;
  const int opening = opening_;
  if (Node* d = dialog1.get()) {
    // The handle lets the callback notice that the node was destroyed during the slide.
    Handle<Node> h(d);
    tween::moveLocalX(d, -2 * kWidth, 0.4f).onComplete([h] {
      if (Node* n = h.get()) n->setLocalPosition(Vec3{2 * kWidth, 225, 0});
    });
  }
  if (Node* d = dialog2.get()) {
    // Starting 0.1 s later and taking 0.3 s, page 2 arrives just as page 1 finishes its 0.4 s
    // exit.
    tween::moveLocalX(d, 0, 0.3f).delay(0.1f).onComplete(guarded(this, [opening](NewBlockUnlockScreen& s) {
      if (s.opening_ == opening && !s.popped_) s.startPage2();
    }));
  }
}

void NewBlockUnlockScreen::startPage2() {
  if (Node* s = spinnerImageRect2.get()) {
    tween::scale(s, 1.f, 0.250005f).delay(0.33334f);
    tween::rotateBy(s, -360, 10).loops(-1);
  }
  scaleAnim(nodeOf(congratText2.get()), 0.083335f);
  Node* panel = blocksPanel2.get();
  if (!panel) return;
  const int opening = opening_;
  // The same overshoot to 94.5 and return to 135 as on page 1, but the row stays there. The cross
  // and lock wait 0.25 s after the overshoot and the button 0.5 s, so the button comes last, about
  // 0.92 s into the page.
  tween::moveLocalX(panel, 0.7f * blockPanelXPosList[1], 0.250005f)
      .delay(0.16667f)
      .onComplete(guarded(this, [opening](NewBlockUnlockScreen& s) {
        if (s.opening_ != opening || s.popped_) return;
        if (Node* p = s.blocksPanel2.get()) tween::moveLocalX(p, s.blockPanelXPosList[1], 0.083335f);
        s.scaleAnim(nodeOf(s.infoText2.get()), 0.16667f);
        s.scaleAnim(s.lockImage2.get(), 0.250005f);
        s.scaleAnim(s.crossImage.get(), 0.250005f);
        s.scaleAnim(s.okBtn2.get(), 0.50001f);
      }));
}

// Also the handler of okBtn2. It works on either page, so going back from page 1 closes the dialog
// and still invokes OnPop.
void NewBlockUnlockScreen::OnBtnBack() {
  if (popped_) return;
  SoundController::playClickEffects();
  pop();
}

void NewBlockUnlockScreen::pop() {
  if (popped_) return;
  // Set before the listeners run, so a listener that leads back here finds the dialog already
  // closed.
  popped_ = true;
  OnPop.invoke();
  if (doShowInterstitial) GameFlow::hooks().showInterstitial("NewBlockOpen");
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::NewBlockUnlockScreen);
}

// Init calls this before it places the nodes; a slide left from an earlier opening would otherwise
// keep moving them, and a second endless turn would be added to each spinner.
void NewBlockUnlockScreen::cancelTweens() {
  for (Node* n : {dialog1.get(), dialog2.get(), dialogRect1.get(), blocksPanel1.get(), blocksPanel2.get(),
                  spinnerImageRect1.get(), spinnerImageRect2.get()}) {
    if (n) TweenManager::cancel(n);
  }
}

void NewBlockUnlockScreen::CleanUp() {
  // The component can outlive its opening, so guarded alone would let pending callbacks through;
  // the new number stops them.
  ++opening_;
  for (Node* s : {spinnerImageRect1.get(), spinnerImageRect2.get()}) {
    if (s) TweenManager::cancel(s);
  }
  OnPop.removeAllListeners();
}

void NewBlockUnlockScreen::onDestroy() { OnPop.removeAllListeners(); }

ScreenPrefab NewBlockUnlockScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("new_block_unlock", parent);
    if (!view) return nullptr;
    auto* s = view.root()->addComponent<NewBlockUnlockScreen>();
    s->view_ = view;
    s->dialog1 = view.node("dialog1");
    s->dialog2 = view.node("dialog2");
    s->dialogRect1 = view.node("dialogRect1");
    s->dialogRect2 = view.node("dialogRect2");
    s->blocksPanel1 = view.node("blocksPanel1");
    s->blocksPanel2 = view.node("blocksPanel2");
    s->okBtn1 = view.node("okBtn1");
    s->okBtn2 = view.node("okBtn2");
    s->lockImage1 = view.node("lockImage1");
    s->lockImage2 = view.node("lockImage2");
    s->crossImage = view.node("crossImage");
    s->spinnerImageRect1 = view.node("spinnerImageRect1");
    s->spinnerImageRect2 = view.node("spinnerImageRect2");
    s->congratText1 = view.text("congratText1");
    s->congratText2 = view.text("congratText2");
    s->infoText1 = view.text("infoText1");
    s->infoText2 = view.text("infoText2");
    s->nextText1 = view.text("nextText1");
    s->nextText2 = view.text("nextText2");
    for (const char* b : {"p1block0", "p1block1", "p1block2"}) {
      Node* holder = view.node(b);
      // A missing holder still adds an empty handle, which keeps each index in step with the
      // exponents and the off flags.
      s->blocks1.emplace_back(holder ? BlockDummy::create(holder, holder->size().x) : nullptr);
    }
    for (const char* b : {"p2block0", "p2block1", "p2block2"}) {
      Node* holder = view.node(b);
      s->blocks2.emplace_back(holder ? BlockDummy::create(holder, holder->size().x) : nullptr);
    }
    // The cross and lock marks draw over their blocks.
    if (Node* c = s->crossImage.get()) c->setAsLastSibling();
    if (Node* l = s->lockImage2.get()) l->setAsLastSibling();
    if (Node* l = s->lockImage1.get()) l->setAsLastSibling();
    if (Node* t = view.node("nextText1")) t->setAsLastSibling();
    if (Node* t = view.node("nextText2")) t->setAsLastSibling();
    view.onClick("okBtn1", guarded(s, &NewBlockUnlockScreen::OnBtnOk1Click));
    view.onClick("okBtn2", guarded(s, &NewBlockUnlockScreen::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
