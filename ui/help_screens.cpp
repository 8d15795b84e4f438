/*
 * Holds the shared behaviour of the three help screens and the sample blocks of the number-naming
 * one. buildHelpScreen creates a layout, attaches the screen type and binds both its close and OK
 * buttons to OnBtnBack. Init later checks the caller's record and ends in finishInit, which
 * installs onPop and fits the panel. PlayHelpScreen also collects numbered nodes from its layout,
 * and a node's place in its list decides which number or suffix it shows.
 */
#include "ui/help_screens.h"

#include <string>

#include "board/block_dummy.h"
#include "core/theme/theme_manager.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/screen_records.h"
#include "ui/ui_platform.h"

namespace tf {

// ---- shared ----

void HelpScreen::OnBtnBack() {
  UiPlatform::click();
  // Invoked before the pop, because the CleanUp that follows a pop removes the listener.
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(type_);
}

void HelpScreen::finishInit(const std::function<void()>& onPop) {
  OnPop.removeAllListeners();
  OnPop.addListener(onPop);
  fitDialog();
}

void HelpScreen::fitDialog() {
  Node* d = dialog.get();
  if (!d) return;
  const float x = dialogFitFactor();
  // A factor below 1 replaces the panel's scale with a uniform one, say 0.9 on each axis.
  // Otherwise the scale saved from the layout is put back, so repeated calls do not shrink the
  // panel further.
  d->setLocalScale(x < 1 ? Vec3{x, x, x} : dialogScale_);
}

void HelpScreen::applyTheme() {
  view_.applyTheme();
  if (Image* i = dialogBG.get()) i->setSprite(ThemeManager::getSprite(Sprite_Type::DialogBG));
  if (Image* i = closeBtnImage.get()) i->setSprite(ThemeManager::getSprite(Sprite_Type::Btn_Close));
  for (auto& h : mainBtnImage) {
    if (Image* i = h.get()) i->setSprite(ThemeManager::getSprite(Sprite_Type::Btn_Type_Small));
  }
  const Color text = ThemeManager::CurrentTheme().textColor.toColor();
  for (auto* list : {&texts, &btnsTexts}) {
    for (auto& h : *list) {
      if (Text* t = h.get()) t->setColor(text);
    }
  }
}

template <class Record>
void HelpScreen::initFrom(const std::any& data) {
  const auto* record = std::any_cast<Record>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  finishInit(record->onPop);
}

namespace {

std::vector<Handle<Text>> textsIn(const LayoutView& view, const char* group) {
  std::vector<Handle<Text>> out;
  Node* g = view.node(group);
  if (!g) return out;
  for (Text* t : g->getComponentsInChildren<Text>(true)) out.emplace_back(t);
  return out;
}

// Blocks named prefix0, prefix1, ... until one is missing.
std::vector<BlockDummy*> blockSeries(const LayoutView& view, const std::string& prefix) {
  std::vector<BlockDummy*> out;
  Node* root = view.root();
  for (int i = 0;; ++i) {
    Node* n = root->findDescendant(prefix + std::to_string(i));
    if (!n) break;
    Node* b = n->findChild("BlockDummy");
    // A numbered node without a BlockDummy is passed over while the count goes on, so list
    // positions match node numbers just when each node has one. Init works out a sample's exponent
    // from its list position.
    if (BlockDummy* d = b ? b->getComponent<BlockDummy>() : nullptr) out.push_back(d);
  }
  return out;
}

}  // namespace

template <class S>
Node* buildHelpScreen(Node* parent, const char* layout) {
  LayoutView view = buildLayout(layout, parent);
  if (!view) return nullptr;
  auto* s = view.root()->template addComponent<S>();
  s->view_ = view;
  s->dialog = view.node("Dialog");
  // Saved while the panel still has its layout scale; fitDialog overwrites that scale later and
  // needs this value to restore it.
  if (Node* d = s->dialog.get()) s->dialogScale_ = d->localScale();
  s->dialogBG = view.image("Dialog");
  s->closeBtnImage = view.image("CloseBtn");
  s->mainBtnImage = {view.image("OkBtn")};
  s->texts = textsIn(view, "Texts");
  s->btnsTexts = {view.text("OkBtn/Text")};
  view.onClick("CloseBtn", guarded(static_cast<HelpScreen*>(s), &HelpScreen::OnBtnBack));
  view.onClick("OkBtn", guarded(static_cast<HelpScreen*>(s), &HelpScreen::OnBtnBack));
  return view.root();
}

// ---- how numbers are named ----

int PlayHelpScreen::sampleExponent(int j) {
  int e = 20;
  // Steps are 10 except after 290 and 579, where they are 9. So j 27 gives 290, j 28 gives 299, j
  // 56 gives 579, j 57 gives 588 and j 59 gives 608, the infinity block.
  for (int i = 0; i < j; ++i) e += (e == 290 || e == 579) ? 9 : 10;
  return e;
}

std::string PlayHelpScreen::suffixLabel(int j) {
  const auto& suffixes = AbbreviationUtility::abbreviations();
  // Entry 0 of the table is skipped: j 1 takes suffixes[2] with exponent 6. The separate test for
  // a negative j is needed because -1 would wrap round to k 0 and pass the size test.
  const size_t k = static_cast<size_t>(j) + 1;
  if (j < 0 || k >= suffixes.size()) return {};
  return suffixes[k] + ": 10<sup> <size=50>" + std::to_string(3 * (j + 1)) + "</size></sup>";
}

void PlayHelpScreen::Init(const std::any& data) {
  applyTheme();
  // The record is checked here rather than through initFrom, since the blocks and labels have to
  // be filled between the check and finishInit.
  const auto* record = std::any_cast<PlayHelpScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  for (BlockDummy* b : blocks2List) b->Set(1);
  // Rows beyond the suffix table and samples beyond the infinity block stay hidden.
  for (size_t j = 0; j < blocksPrefixTextList.size(); ++j) {
    Text* t = blocksPrefixTextList[j].get();
    if (!t) continue;
    const std::string label = suffixLabel(static_cast<int>(j));
    // An empty label means the table has no suffix for this row, so the row's node is switched
    // off; a later Init can switch it on again.
    t->node()->setActive(!label.empty());
    t->setText(label);
  }
  for (size_t j = 0; j < blocksFromMList.size(); ++j) {
    const int e = sampleExponent(static_cast<int>(j));
    // The block's parent is the numbered node, so the whole sample is hidden and not just the
    // block. The sample at j 60 would be 618, above 608, and is hidden without being set.
    blocksFromMList[j]->node()->parent()->setActive(e <= infinityExp);
    if (e <= infinityExp) blocksFromMList[j]->Set(e);
  }
  for (BlockDummy* b : {blockInfinity, block_infinity}) {
    if (b) b->Set(infinityExp);
  }
  // Set takes the exponent of a power of two: 2 for the block of 4, 3 for the block of 8, and 14
  // for 16384.
  if (block4) block4->Set(2);
  if (block8) block8->Set(3);
  if (block_K) block_K->Set(14);
  finishInit(record->onPop);
}

ScreenPrefab PlayHelpScreen::prefab() {
  return [](Node* parent) -> Node* {
    Node* root = buildHelpScreen<PlayHelpScreen>(parent, "play_help_screen");
    if (!root) return nullptr;
    auto* s = root->getComponent<PlayHelpScreen>();
    const LayoutView& view = s->view_;
    s->blocks2List = blockSeries(view, "Block2_");
    s->block4 = layoutBlock(view, "Block4");
    s->block8 = layoutBlock(view, "Block8");
    s->blockInfinity = layoutBlock(view, "BlockInfinity");
    s->block_K = layoutBlock(view, "Block_K");
    s->block_infinity = layoutBlock(view, "Block_infinity");
    s->blocksFromMList = blockSeries(view, "FromM");
    for (int j = 0;; ++j) {
      Node* n = view.root()->findDescendant("Suffix" + std::to_string(j));
      // Numbers must run from 0 without a gap: the first missing one ends the search, and rows
      // after it are not collected.
      if (!n) break;
      if (Text* t = n->getComponent<Text>()) s->blocksPrefixTextList.emplace_back(t);
    }
    return root;
  };
}

// ---- power-ups and scoring ----

void PowerupsHelpScreen::Init(const std::any& data) {
  applyTheme();
  initFrom<PlowerupsHelpScreenData>(data);
}

ScreenPrefab PowerupsHelpScreen::prefab() {
  return [](Node* parent) { return buildHelpScreen<PowerupsHelpScreen>(parent, "powerups_help_screen"); };
}

// This screen keeps its own colours: no theme step.
void ScoringHelpScreen::Init(const std::any& data) { initFrom<ScoringHelpScreenData>(data); }

ScreenPrefab ScoringHelpScreen::prefab() {
  return [](Node* parent) { return buildHelpScreen<ScoringHelpScreen>(parent, "scoring_help_screen"); };
}

std::vector<ScreenTemplate> helpScreenTemplates() {
  return {ScreenTemplate(ScreenType::PlayHelpScreen, PlayHelpScreen::prefab()),
          ScreenTemplate(ScreenType::PowerupsHelpScreen, PowerupsHelpScreen::prefab()),
          ScreenTemplate(ScreenType::ScoringHelpScreen, ScoringHelpScreen::prefab())};
}

}  // namespace tf
