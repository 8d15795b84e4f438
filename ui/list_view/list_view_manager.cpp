/*
 * Fills a scrolling list from row descriptions while reusing rows built earlier. A filling runs in
 * a fixed order: initListviewManager resets the counters and sizes the pool, addItem is called
 * once per row in display order, and itemsCompleted ends it. itemIndex is the shared cursor:
 * fillRow writes to that row and moves it on. With the delay on, descriptions beyond
 * startItemsLimit wait in itemDescList until the fillBatches routine takes them.
 */
#include "ui/list_view/list_view_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_scroll_list.h"
#include "platform/ui_text.h"
#include "ui/layout/layout.h"
#include "ui/list_view/listview_item.h"
#include "ui/ui_theme.h"

namespace tf {
namespace {

constexpr float kBatchSeconds = 0.25f;
constexpr size_t kBatchRows = 10;

// Takes the theme's colour but keeps the label's own alpha, so a half-transparent text in the
// layout stays so. A row look without this label is skipped.
void setThemedText(const Handle<Text>& label, const std::string& text) {
  if (Text* t = label.get()) {
    t->setText(text);
    t->setColor(UiTheme::textColor().withAlpha(t->color().a));
  }
}

}  // namespace

void ListViewManager::initListviewManager(int itemsCount, bool delayUsed) {
  isDelayUsed = delayUsed;
  OnRightBtnClick.removeAllListeners();
  OnLeftImageClick.removeAllListeners();
  itemDescList.clear();
  itemIndex = 0;
  // The limit is copied here and addItem compares against the copy, so changing loadedItemCount
  // takes effect at the next filling.
  startItemsLimit = loadedItemCount;
  // A new filling replaces the running one.
  if (batch_) Routines::stop(batch_);
  batch_ = 0;

  const int n = static_cast<int>(itemList.size());
  if (n < loadedItemCount) log::error("Make Sure that loadedItemCount <= itemList.Count");
  for (auto& row : itemList) {
    if (ListviewItem* r = row.get()) r->node()->setActive(true);
  }
  // Rows to add (positive) or to hide (negative). With a pool of 20 and 12 items, d is -8: rows 12
  // to 19 are hidden and nothing is built.
  int d = itemsCount - n;
  if (d < 0) {
    // The max keeps a negative itemsCount from indexing before the first row; it hides the whole
    // pool instead.
    for (int i = std::max(itemsCount, 0); i < n; ++i) {
      if (ListviewItem* r = itemList[i].get()) r->node()->setActive(false);
    }
    return;
  }
  if (d == 0) return;
  // With the delay on, the pool is first brought to the limit rather than to the full count. For
  // 50 items, a limit of 20 and a pool of 30, d turns from 20 into -10: rows 20 to 29 are hidden
  // now and shown again by fillBatches.
  if (isDelayUsed) d = startItemsLimit - n;
  if (d < 0) {
    for (int i = n + d; i < n; ++i) {
      if (ListviewItem* r = itemList[i].get()) r->node()->setActive(false);
    }
  } else if (d > 0) {
    makeRows(d);
  }
}

void ListViewManager::placeRows(int rows) { makeRows(rows); }

bool ListViewManager::makeRows(int count) {
  Node* parent = contentPanel.get();
  for (int i = 0; i < count; ++i) {
    std::string look = itemTemplate;
    // Rows 0 to 4 use itemTemplate. After that, row 5 (size 5, odd) copies row 3 and row 6 copies
    // row 4, which continues the stripes.
    if (isLeaderBoard && itemList.size() >= 5) {
      // New rows alternate between the looks of rows 3 and 4 by position.
      ListviewItem* from = itemList[itemList.size() % 2 == 1 ? 3 : 4].get();
      if (from) look = from->look;
    }
    // A missing panel or an empty look counts as a failed build. Rows made earlier in the same
    // call stay in the pool.
    ListviewItem* row = parent && !look.empty() ? ListviewItem::build(look, parent) : nullptr;
    if (!row) {
      log::error("new components Instantiate error");
      return false;
    }
    row->placeHolder = playerPlaceHolder;
    row->node()->setLocalPosition(Vec3{14, 0, 0});
    row->node()->setLocalScale(1.f);
    itemList.emplace_back(row);
    newItemObject = row;
  }
  return true;
}

void ListViewManager::addItem(const ListViewItemDesc& item) {
  // itemIndex stands still while descriptions are queued, so once one is queued the following ones
  // are too and the order holds. With a limit of 20, the 21st item is the first to wait.
  if (isDelayUsed && itemIndex >= startItemsLimit) {
    itemDescList.push_back(item);
    return;
  }
  fillRow(item);
}

void ListViewManager::fillRow(const ListViewItemDesc& item) {
  if (itemIndex < 0 || itemIndex >= static_cast<int>(itemList.size())) {
    log::error("A list row was filled past the end of its pool");
    return;
  }
  ListviewItem* row = itemList[itemIndex].get();
  // The cursor moves even if the row's node is gone: that item is lost, but later items keep their
  // positions.
  const int index = itemIndex++;
  if (!row) return;
  row->indexNo = index;
  row->hiddenField1 = item.hiddenField1;
  if (Image* bg = row->backgroundImage.get(); bg && !item.backgroundSprite.empty())
    bg->setSprite(item.backgroundSprite);
  setThemedText(row->indexText, item.rowIndex);
  setThemedText(row->leftText1, item.leftText1);
  setThemedText(row->leftText2, item.leftText2);
  setThemedText(row->rightText1, item.rightText1);
  if (Image* image = row->image1.get()) {
    image->setColor(item.image1Color);
    if (!item.image1Sprite.empty()) image->setSprite(item.image1Sprite);
  }
  if (Image* image = row->rightImage.get(); image && !item.rightImage1Sprite.empty()) {
    image->setSprite(item.rightImage1Sprite);
  }
  if (!item.leftImage1Url.empty()) {
    row->leftImage1Url = item.leftImage1Url;
    // Comes before getImage so that a reused row does not show its former picture while the new
    // one loads.
    row->showPlaceHolder();
    row->getImage();
  } else {
    // An empty address matches no reply tag, so a download begun for the row's former content
    // can't overwrite this sprite.
    row->leftImage1Url.clear();
    if (Image* image = row->leftImage.get()) {
      image->setPicture(nullptr);
      image->setSprite(item.leftImage1Sprite.empty() ? playerPlaceHolder : item.leftImage1Sprite);
    }
  }
  // The click handlers hold a handle instead of a bare pointer, and do nothing if the manager is
  // gone by then.
  Handle<ListViewManager> self(this);
  if (Button* b = row->leftImageButton.get()) {
    // Without this a reused row would also report the keys of its earlier fillings.
    b->clearClickHandlers();
    b->onClick([self, key = item.hiddenField1] {
      if (ListViewManager* m = self.get()) m->OnLeftImageClick.invoke(key);
    });
  }
  if (Button* b = row->rightButton.get()) {
    setThemedText(row->rightBtnText, item.rightBtnText);
    b->clearClickHandlers();
    b->onClick([self, caption = item.rightBtnText, key = item.hiddenField1] {
      if (ListViewManager* m = self.get()) m->OnRightBtnClick.invoke(caption, key);
    });
    if (Image* image = row->rightBtnImage.get()) {
      image->setColor(item.rightBtnColor);
      if (!item.rightBtnSprite.empty()) image->setSprite(item.rightBtnSprite);
    }
  }
  if (Image* banner = row->leftBannerImage.get()) {
    const bool shown = !item.leftBannerSprite.empty();
    banner->node()->setActive(shown);
    if (shown) {
      banner->setSprite(item.leftBannerSprite);
      banner->setColor(item.leftBannerColor);
      setThemedText(row->leftBannerText, item.leftBannerText);
    }
  }
  if (Image* mask = row->leftImageMask.get()) mask->node()->setActive(item.leftImageMaskStatus);
}

// Call it after the last addItem: the routine starts only if descriptions are already waiting.
void ListViewManager::itemsCompleted() {
  if (ScrollList* bar = scrolbar.get()) bar->setNormalizedPosition(1);
  if (isDelayUsed && !itemDescList.empty()) batch_ = Routines::start(*this, fillBatches());
}

Routine ListViewManager::fillBatches() {
  while (!itemDescList.empty()) {
    // The wait comes first, so 25 queued rows appear as 10, 10 and 5 after about 0.25, 0.5 and
    // 0.75 s.
    co_await WaitSeconds{kBatchSeconds};
    const size_t k = std::min(kBatchRows, itemDescList.size());
    for (size_t i = 0; i < k; ++i) {
      // Pooled rows hidden by initListviewManager are shown again before any new one is built.
      if (itemIndex < static_cast<int>(itemList.size())) {
        if (ListviewItem* r = itemList[itemIndex].get()) r->node()->setActive(true);
      } else if (!makeRows(1)) {
        itemDescList.clear();
        co_return;
      }
      fillRow(itemDescList[i]);
    }
    itemDescList.erase(itemDescList.begin(), itemDescList.begin() + static_cast<std::ptrdiff_t>(k));
  }
  batch_ = 0;
}

void ListViewManager::onDestroy() {
  itemList.clear();
  itemDescList.clear();
}

LayoutKind ListViewManager::layoutKind() {
  return [](Node& node, const nlohmann::json& props) {
    auto* list = node.getComponent<ScrollList>();
    auto* m = node.addComponent<ListViewManager>();
    m->scrolbar = list;
    // Without a scroll list on the node, rows are placed directly under the node itself.
    m->contentPanel = list ? list->content() : &node;
    m->itemTemplate = props.value("row", std::string());
    m->isLeaderBoard = props.value("leaderBoard", true);
    m->loadedItemCount = props.value("loadedItemCount", 20);
    m->playerPlaceHolder = props.value("placeholder", std::string());
    // Must come last: makeRows reads the panel, template, placeholder and leaderboard flag set
    // above.
    m->placeRows(props.value("rows", 0));
  };
}

}  // namespace tf
