#pragma once
// A scrolling list filled from row descriptions: rows are pooled and reused, new rows are
// made only when the pool is too small, and a long filling can come in batches (the first
// loadedItemCount rows at once, then 10 every 0.25 s) so that it does not stall a frame.
// In a layout: a node with a "list" and "component": "listView", props
//   { "row": "<row layout>", "rows": 20, "leaderBoard": true, "loadedItemCount": 20,
//     "placeholder": "<sprite>" }.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "ui/layout/layout.h"
#include "ui/list_view/list_view_item_desc.h"
#include "ui/screen_event.h"

namespace tf {

class ListviewItem;
class Node;
class ScrollList;

class ListViewManager : public Component {
 public:
  using RightBtnEvent = ScreenEvent<std::string, std::string>;  // (caption, hiddenField1)
  using LeftImageEvent = ScreenEvent<std::string>;              // (hiddenField1)

  RightBtnEvent OnRightBtnClick;
  LeftImageEvent OnLeftImageClick;
  std::string itemTemplate;  // the row layout of new rows
  Handle<ScrollList> scrolbar;
  Handle<Node> contentPanel;
  std::string playerPlaceHolder;
  bool isLeaderBoard = true;
  int32_t loadedItemCount = 20;
  std::vector<Handle<ListviewItem>> itemList;
  Handle<ListviewItem> newItemObject;
  int32_t itemIndex = 0;
  std::vector<ListViewItemDesc> itemDescList;
  int32_t startItemsLimit = 20;
  bool isDelayUsed = false;

  void Clear() {}
  void initListviewManager(int itemsCount, bool isDelayUsed);
  void addItem(const ListViewItemDesc& item);
  void itemsCompleted();

  // Builds the first `rows` rows of the pool from the row layout.
  void placeRows(int rows);
  void onDestroy() override;

  // The layout kind "listView".
  static LayoutKind layoutKind();

 private:
  // Makes up to count new rows at the end of the pool; false when a row could not be made.
  bool makeRows(int count);
  void fillRow(const ListViewItemDesc& item);
  Routine fillBatches();
  RoutineId batch_ = 0;
};

}  // namespace tf
