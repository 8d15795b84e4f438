/*
 * Runs the theme list and the wallpaper chooser. A tap on a theme entry travels through its click
 * event to the list screen, which switches the theme, recolours itself and closes. The wallpaper
 * screen only marks a choice while it is open and hands it to ThemeManager when left with back.
 * Both screens keep their entries between Init calls, refill them and create only those still
 * missing. The prefab functions have to run first, because they look up the layout nodes that Init
 * fills.
 */
#include "ui/theme_selector.h"

#include <algorithm>

#include "board/block_dummy.h"
#include "core/globals.h"
#include "core/theme/theme_manager.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_scroll_list.h"
#include "platform/ui_text.h"
#include "ui/screen_records.h"
#include "ui/ui_platform.h"

namespace tf {

namespace {

const Color kInUse = Color::rgba8(159, 14, 14, 255);
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr int kPreviewBlocks = 9;

// Exponents start at 1 and are clamped to the theme's list: with five block themes, exponent 9
// uses index 4 and exponent 0 uses index 0. The empty check must come first, since std::clamp with
// an upper bound of 0 below the lower bound of 1 is undefined.
BlockLook lookOf(const Theme& theme, int exp) {
  if (theme.blockThemes.empty()) return {};
  const size_t i = static_cast<size_t>(std::clamp(exp, 1, static_cast<int>(theme.blockThemes.size())) - 1);
  const BlockTheme& t = theme.blockThemes[i];
  return {t.bgSpriteId,         t.overlay1SpriteId,        t.overlay2SpriteId,
          t.bgColor.toColor(),  t.overlay1Color.toColor(), t.overlay2Color.toColor(),
          t.textColor.toColor()};
}

// Runs fn only if the handle still yields an object, so a part that is absent from the layout is
// skipped.
template <class T>
void set(Handle<T>& h, auto fn) {
  if (T* p = h.get()) fn(*p);
}

}  // namespace

// ---- ThemeItem ----

ThemeItem* ThemeItem::create(Node* parent) {
  LayoutView view = buildLayout("theme_item", parent);
  if (!view) return nullptr;
  auto* item = view.root()->addComponent<ThemeItem>();
  item->selectionImage = view.image("SelectionImage");
  item->background = view.image("Background");
  item->txtName = view.text("Name");
  item->btnSelect = view.button("SelectBtn");
  item->btnSelectText = view.text("SelectOutline/SelectBtn/Text");
  item->btnSelectOutline = view.image("SelectOutline");
  item->separator = view.image("Separator");
  for (int k = 0; k < kPreviewBlocks; ++k) {
    // A preview block that can't be found is left out, so the vector may hold fewer than nine. Set
    // takes the exponent from the position in the vector, not from the node name: without
    // Preview3, Preview4 moves to index 3 and shows exponent 4.
    if (BlockDummy* b = layoutBlock(view, "Preview" + std::to_string(k))) item->previewBlocks.push_back(b);
  }
  view.onClick("SelectBtn", guarded(item, &ThemeItem::OnClick));
  return item;
}

// Can be called again on the same entry to show another theme; every part takes its look from the
// given theme, not from the one in use.
void ThemeItem::Set(const Theme& theme, int /*winMin*/, std::function<void(int)> onClick) {
  themeId = theme.themeId;
  set(background, [&](Image& i) { i.setSprite(ThemeManager::GetSpriteByThemeId(themeId, Sprite_Type::DialogBG)); });
  for (size_t k = 0; k < previewBlocks.size(); ++k) {
    const int exp = static_cast<int>(k) + 1;
    previewBlocks[k]->Set(exp, lookOf(theme, exp), themeId, true);
  }
  const Color text = theme.textColor.toColor();
  set(txtName, [&](Text& t) {
    t.setText(theme.themeName);
    t.setColor(text);
  });
  set(btnSelectOutline,
      [&](Image& i) { i.setSprite(ThemeManager::GetSpriteByThemeId(themeId, Sprite_Type::Btn_Type_Small)); });
  set(separator, [&](Image& i) { i.setColor(theme.outlineColor.toColor()); });
  set(btnSelectText, [&](Text& t) { t.setColor(text); });
  if (btnSelect) {
    if (auto* img = btnSelect->node()->getComponent<Image>()) {
      img->setSprite(ThemeManager::GetSpriteByThemeId(themeId, Sprite_Type::DialogBG));
    }
  }
  SetInUse(themeId == Globals::gameSettings.selectedThemeId);
  // Entries are reused, so the previous listener has to go first; otherwise one tap would report
  // the theme once for each earlier Set.
  OnClickEvent.removeAllListeners();
  OnClickEvent.addListener(std::move(onClick));
}

void ThemeItem::SetInUse(bool inUse) {
  set(btnSelectText, [&](Text& t) { t.setText(inUse ? "IN USE" : "SELECT"); });
  set(selectionImage, [&](Image& i) {
    i.setSprite("");
    i.setColor(inUse ? kInUse : kGrey);
  });
}

void ThemeItem::OnClick() {
  UiPlatform::click();
  OnClickEvent.invoke(themeId);
}

// ---- ThemeSelector ----

void ThemeSelector::applyTheme() {
  view_.applyTheme();
  set(dialogBG, [](Image& i) { i.setSprite(ThemeManager::getSprite(Sprite_Type::GameBG)); });
  set(closeBtnImage, [](Image& i) { i.setSprite(ThemeManager::getSprite(Sprite_Type::Btn_Close)); });
  set(topBnrImage, [](Image& i) { i.setSprite(ThemeManager::getSprite(Sprite_Type::TopBanner)); });
  const Color text = ThemeManager::CurrentTheme().textColor.toColor();
  for (auto& t : texts) set(t, [&](Text& x) { x.setColor(text); });
}

// The theme is applied before the record is checked, so the screen is coloured even when the wrong
// record arrives. The pointer form of any_cast gives null on a type mismatch instead of throwing.
void ThemeSelector::Init(const std::any& data) {
  applyTheme();
  const auto* record = std::any_cast<ThemeSelectorData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);

  // Sorts its own vector, so ThemeManager's order stays as it was. The stable sort keeps themes
  // with equal ids in their given order.
  std::vector<Theme> themes = ThemeManager::GameColorThemes().themes;
  std::stable_sort(themes.begin(), themes.end(), [](const Theme& a, const Theme& b) { return a.themeId < b.themeId; });
  // Only grows the list. It stops early if the parent is gone or an entry can't be built, which is
  // why the filling loop below checks both sizes.
  while (themeItems.size() < themes.size() && itemsParent) {
    ThemeItem* item = ThemeItem::create(itemsParent.get());
    if (!item) break;
    themeItems.push_back(item);
  }
  // Surplus entries are hidden, not destroyed: with six entries and four themes, indexes 4 and 5
  // go inactive and wait for a longer list.
  for (size_t i = 0; i < themeItems.size(); ++i) themeItems[i]->node()->setActive(i < themes.size());
  auto onTap = guarded(this, [](ThemeSelector& s, int id) { s.OnThemeItemClick(id); });
  for (size_t i = 0; i < themes.size() && i < themeItems.size(); ++i)
    themeItems[i]->Set(themes[i], record->winMin, onTap);
}

// The theme must change before applyTheme, which reads sprites and the text colour from
// ThemeManager. Comparing ids across the whole list also clears the mark on the entry that was in
// use before.
void ThemeSelector::OnThemeItemClick(int themeId) {
  ThemeManager::OnThemeChanged(themeId);
  applyTheme();
  for (ThemeItem* item : themeItems) item->SetInUse(item->themeId == themeId);
  close();
}

void ThemeSelector::OnBtnBack() {
  UiPlatform::click();
  close();
}

// Listeners of OnPop run before the screen is popped, and they run even when there is no manager
// to pop it.
void ThemeSelector::close() {
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::ThemeSelector);
}

void ThemeSelector::onBtnWallpapersClick() {
  UiPlatform::click();
  if (ScreensManager* sm = ScreensManager::instance.get()) {
    sm->pushScreen(ScreenType::BackgroundSelectorScreen, BackgroundSelectorData{});
  }
}

ScreenPrefab ThemeSelector::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("theme_selector", parent);
    if (!view) return nullptr;
    auto* s = view.root()->addComponent<ThemeSelector>();
    s->view_ = view;
    s->dialogBG = view.image("BG");
    s->closeBtnImage = view.image("CloseBtn");
    s->topBnrImage = view.image("TopBanner");
    s->texts = {view.text("Title")};
    // Without this list itemsParent stays empty, and Init then creates no entries.
    if (ScrollList* list = view.list("ThemeList")) s->itemsParent = list->content();
    view.onClick("CloseBtn", guarded(s, &ThemeSelector::OnBtnBack));
    view.onClick("WallpapersBtn", guarded(s, &ThemeSelector::onBtnWallpapersClick));
    return view.root();
  };
}

// ---- BackgroundSelectorScreen ----

BackgroundSelectorItem BackgroundSelectorScreen::makeItem() {
  // If the layout can't be built, the item comes back with empty handles. Init still stores it, so
  // positions in itemsList keep matching the wallpaper numbers.
  LayoutView item = buildLayout("wallpaper_item", contentPanel.get());
  BackgroundSelectorItem out;
  if (!item) return out;
  out.root = item.root();
  out.background = item.image("Wallpaper");
  out.selectorImage = item.image("Selector");
  out.btn = item.button("WallpaperItem");
  return out;
}

void BackgroundSelectorScreen::Init(const std::any& data) {
  const auto* record = std::any_cast<BackgroundSelectorData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);

  const auto& wallpapers = ThemeManager::wallpaperSprites();
  const int n = static_cast<int>(wallpapers.size());
  // Runs to n inclusive because entry 0 is the empty choice and entry i shows wallpapers[i - 1]:
  // three wallpapers make four entries.
  for (int i = 0; i <= n; ++i) {
    if (static_cast<int>(itemsList.size()) <= i) {
      if (!contentPanel) break;
      itemsList.push_back(makeItem());
    }
    BackgroundSelectorItem& item = itemsList[static_cast<size_t>(i)];
    if (Node* r = item.root.get()) r->setActive(true);
    set(item.background, [&](Image& img) {
      img.setSprite(i == 0 ? "" : wallpapers[static_cast<size_t>(i - 1)]);
      img.setColor(i == 0 ? Color{1, 1, 1, 0} : kWhite);
    });
    set(item.selectorImage, [](Image& img) { img.setColor(kWhite); });
    set(item.btn, [&](Button& b) {
      // A reused button still carries its handler from the last Init, so it is cleared before the
      // new one is added. The index is captured by value because the loop variable is gone by the
      // time of a tap.
      b.clearClickHandlers();
      b.onClick(guarded(this, [i](BackgroundSelectorScreen& s) { s.select(i); }));
    });
  }
  // Hides entries left over from a longer wallpaper list; with three wallpapers, that is index 4
  // and up.
  for (size_t i = static_cast<size_t>(n) + 1; i < itemsList.size(); ++i) {
    if (Node* r = itemsList[i].root.get()) r->setActive(false);
  }
  // A stored id outside the list counts as the empty entry.
  currentBGIndex = ThemeManager::CurrentWallpaperId() + 1;
  // The entry is the stored id plus one, so id 2 marks entry 3 and id -1 marks entry 0. With three
  // wallpapers, id 5 would give 6 and falls back to 0.
  if (currentBGIndex < 0 || currentBGIndex > n) currentBGIndex = 0;
  if (currentBGIndex < static_cast<int>(itemsList.size())) {
    set(itemsList[static_cast<size_t>(currentBGIndex)].selectorImage, [](Image& img) { img.setColor(kHighlight); });
  }
  if (ScrollList* list = scrollbar.get()) list->setScrollOffset(0);
  // The list opens at the top, and the jump to the marked entry follows 0.2 seconds later.
  TweenManager::delayedCall(this, 0.2f, guarded(this, &BackgroundSelectorScreen::scrollToSelection));
}

// Entries 0 and 1 need no scrolling. For the others the first entry's height stands for all rows,
// plus 50 for each: height 200 and index 3 give an offset of 750. The height is read after
// layout() has run.
void BackgroundSelectorScreen::scrollToSelection() {
  if (currentBGIndex < 2 || itemsList.empty()) return;
  ScrollList* list = scrollbar.get();
  Node* first = itemsList.front().root.get();
  if (!list || !first) return;
  list->layout();
  list->setScrollOffset((first->size().y + 50) * static_cast<float>(currentBGIndex));
}

// Clears every highlight before setting one, so a single entry stays marked. The choice lives only
// in currentBGIndex until OnBtnBack passes it on.
void BackgroundSelectorScreen::select(int k) {
  UiPlatform::click();
  for (auto& item : itemsList) set(item.selectorImage, [](Image& img) { img.setColor(kWhite); });
  if (k >= 0 && k < static_cast<int>(itemsList.size())) {
    set(itemsList[static_cast<size_t>(k)].selectorImage, [](Image& img) { img.setColor(kHighlight); });
  }
  currentBGIndex = k;
}

void BackgroundSelectorScreen::OnBtnBack() {
  UiPlatform::click();
  // Undoes the shift made in Init: entry 0 is passed as -1 and entry 3 as 2. This happens before
  // OnPop, so its listeners run after the change.
  ThemeManager::OnWallpaperChanged(currentBGIndex - 1);
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::BackgroundSelectorScreen);
}

// Leaves without passing currentBGIndex on; the next successful Init overwrites it from
// ThemeManager.
void BackgroundSelectorScreen::onBtnCancel() {
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::BackgroundSelectorScreen);
}

ScreenPrefab BackgroundSelectorScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("background_selector_screen", parent);
    if (!view) return nullptr;
    auto* s = view.root()->addComponent<BackgroundSelectorScreen>();
    s->view_ = view;
    if (ScrollList* list = view.list("WallpaperList")) {
      s->scrollbar = list;
      s->contentPanel = list->content();
    }
    view.onClick("BackBtn", guarded(s, &BackgroundSelectorScreen::OnBtnBack));
    view.onClick("CancelBtn", guarded(s, &BackgroundSelectorScreen::onBtnCancel));
    return view.root();
  };
}

// A scene that offers the theme list needs both rows, because the list opens the wallpaper screen
// by its screen type.
std::vector<ScreenTemplate> themeScreenTemplates() {
  return {ScreenTemplate(ScreenType::ThemeSelector, ThemeSelector::prefab()),
          ScreenTemplate(ScreenType::BackgroundSelectorScreen, BackgroundSelectorScreen::prefab())};
}

}  // namespace tf
