/*
 * Sends taps, drags and the back key through a test harness and checks which components react.
 * Scenes are built from boxes with an Image, which hit tests look for, and Recorder components
 * that append what they receive to g_events. Other tests use buttons, scroll lists and small
 * components of their own instead. Positions are canvas units, with x to the right and y up.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_image.h"
#include "platform/ui_mask.h"
#include "platform/ui_scroll_list.h"
#include "support/harness.h"

namespace tf {
namespace {

// Shared by the recorders of a scene, so one list shows the order across nodes; it outlives a
// test, so SetUp clears it.
std::vector<std::string> g_events;

// Records every pointer event it gets, tagged with its node's name.
class Recorder : public Component, public PointerHandler {
 public:
  explicit Recorder(unsigned events = All) : events_(events) {}
  unsigned pointerEvents() const override { return events_; }
  void onPointerDown(const PointerEvent&) override { add("down"); }
  void onPointerUp(const PointerEvent&) override { add("up"); }
  void onPointerClick(const PointerEvent&) override { add("click"); }
  void onBeginDrag(const PointerEvent&) override { add("begin"); }
  void onDrag(const PointerEvent&) override { add("drag"); }
  void onEndDrag(const PointerEvent&) override { add("end"); }

 private:
  void add(const char* what) { g_events.push_back(node()->name() + "." + what); }
  unsigned events_;
};

// pos is local to the parent and marks the centre: {100, 0} with a width of 200 spans x from 0 to
// 200.
Node* box(const char* name, Node* parent, Vec2 pos, Vec2 size) {
  Node* n = Node::create(name, parent);
  n->setLocalPosition(pos);
  n->setSize(size);
  n->addComponent<Image>();
  return n;
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  test::Harness h;
  using Events = std::vector<std::string>;
};

TEST_F(InputTest, TopmostHitTakesThePressAndHandlersBubbleUp) {
  h.loadScene("T", [](Node& root) {
    box("under", &root, {0, 0}, {400, 400})->addComponent<Recorder>();
    Node* top = box("top", &root, {100, 0}, {200, 200});
    top->addComponent<Recorder>();
    // A child image without a handler: its hits go to the parent's handler.
    box("label", top, {0, 0}, {50, 50});
  });
  // Left of "top", which starts at x = 0, so the press reaches "under".
  h.tap(Vec2{-150, 0});
  EXPECT_EQ(g_events, (Events{"under.down", "under.up", "under.click"}));
  g_events.clear();
  // Hits the label, which covers x from 75 to 125 and has no handler.
  h.tap(Vec2{100, 0});
  EXPECT_EQ(g_events, (Events{"top.down", "top.up", "top.click"}));
  g_events.clear();
  // Raycast off on the top image: the press falls through to the one below.
  h.get("top").getComponent<Image>()->setRaycastTarget(false);
  h.tap(Vec2{160, 60});
  EXPECT_EQ(g_events, (Events{"under.down", "under.up", "under.click"}));
  g_events.clear();
  h.tap(Vec2{100, 0});  // the label still takes hits and bubbles to "top"
  EXPECT_EQ(g_events, (Events{"top.down", "top.up", "top.click"}));
  g_events.clear();
  h.tap(Vec2{900, 0});  // outside the canvas
  EXPECT_TRUE(g_events.empty());
}

TEST_F(InputTest, ReleaseElsewhereGivesNoClick) {
  h.loadScene("T", [](Node& root) {
    // The mask leaves out the drag events, so the move between press and release adds nothing to
    // the list.
    box("a", &root, {-200, 0}, {200, 200})
        ->addComponent<Recorder>(PointerHandler::Down | PointerHandler::Up | PointerHandler::Click);
    box("b", &root, {200, 0}, {200, 200})
        ->addComponent<Recorder>(PointerHandler::Down | PointerHandler::Up | PointerHandler::Click);
  });
  h.press({-200, 0});
  h.release({200, 0});
  // "a" took the press and so gets the up even over "b"; "b" saw no press and gets nothing.
  EXPECT_EQ(g_events, (Events{"a.down", "a.up"}));
}

TEST_F(InputTest, DragStartsPastTheThresholdInScreenPixels) {
  h.loadScene("T", [](Node& root) { box("pad", &root, {0, 0}, {1000, 1000})->addComponent<Recorder>(); });
  Input::setDragThreshold(30);
  float perPixel = 1 / Screen::canvasScale();  // canvas units per window pixel
  h.press({0, 0});
  h.moveTo({29 * perPixel, 0});
  EXPECT_EQ(g_events, (Events{"pad.down"}));
  // Passing the threshold gives begin and the first drag in one move; the second drag is the move
  // to 100.
  h.moveTo({31 * perPixel, 0});
  h.moveTo({100, 0});
  h.release({100, 0});
  // The same handler took press and drag, so the click still comes (as engines do).
  EXPECT_EQ(g_events, (Events{"pad.down", "pad.begin", "pad.drag", "pad.drag", "pad.up", "pad.click", "pad.end"}));
}

TEST_F(InputTest, ScrollListTakesTheDragFromAButtonInsideIt) {
  int clicks = 0;
  h.loadScene("T", [&](Node& root) {
    Node* list = box("list", &root, {0, 0}, {600, 400});
    auto* scroll = list->addComponent<ScrollList>();
    list->addComponent<Mask>();
    Node* content = Node::create("Content", list);
    scroll->setContent(content);
    // The rows start at one spot and the list stacks them. Ten rows of 100 in a view of 400 leave
    // 600 to scroll.
    for (int i = 0; i < 10; ++i) {
      Node* row = box(("row" + std::to_string(i)).c_str(), content, {0, 0}, {600, 100});
      row->addComponent<Button>()->onClick([&clicks] { ++clicks; });
    }
  });
  h.step();
  auto* scroll = h.get("list").getComponent<ScrollList>();
  EXPECT_FLOAT_EQ(scroll->maxScroll(), 600);
  // 1 is the start of the list and 0 its end.
  EXPECT_FLOAT_EQ(scroll->normalizedPosition(), 1);
  // Row 0 sits at the top of the list.
  EXPECT_NEAR(h.position("row0").y, 150, 0.01);

  h.tap(h.centreOf("row0"));
  EXPECT_EQ(clicks, 1);

  h.press({0, 0});
  // Ten moves of 20 add up to 200, and row 0 goes up with the pointer from 150 to 350.
  for (int i = 1; i <= 10; ++i) h.moveTo({0, 20.f * i});
  EXPECT_NEAR(scroll->scrollOffset(), 200, 0.01);
  EXPECT_NEAR(h.position("row0").y, 350, 0.01);
  h.release({0, 200});
  EXPECT_EQ(clicks, 1) << "a drag is not a click";
  // Released while moving, the list coasts on and slows down.
  float coasted = scroll->scrollOffset();
  EXPECT_GT(coasted, 200);
  h.stepSeconds(2);
  EXPECT_GT(scroll->scrollOffset(), coasted);
  float settled = scroll->scrollOffset();
  h.step(10);
  // Exact equality: the coasting has to stop, not just fade.
  EXPECT_EQ(scroll->scrollOffset(), settled);

  // Rows scrolled out of the mask take no hits; the row under the pointer does.
  Vec2 above{0, 250};
  // The list's view ends at y = 200, while its rows now reach beyond 400, so a row does lie at 250
  // but is masked.
  EXPECT_EQ(Input::hitTest(above), nullptr);
  h.drag({0, 0}, {0, 5000}, 10);
  EXPECT_FLOAT_EQ(scroll->scrollOffset(), 600) << "clamped at the end";
  h.stepSeconds(1);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition(), 0);
}

TEST_F(InputTest, HorizontalListScrollsLeftWhenDraggedLeft) {
  h.loadScene("T", [](Node& root) {
    Node* list = box("list", &root, {0, 0}, {400, 200});
    auto* scroll = list->addComponent<ScrollList>();
    scroll->setDirection(ScrollList::Direction::Horizontal);
    scroll->setSpacing(20);
    scroll->setPadding(10);
    // No setContent() here: the list supplies its own content node.
    for (int i = 0; i < 5; ++i) box(("cell" + std::to_string(i)).c_str(), scroll->content(), {0, 0}, {100, 100});
  });
  h.step();
  auto* scroll = h.get("list").getComponent<ScrollList>();
  // 10 + 5 x 100 + 4 x 20 + 10 = 600 units of content in a 400-unit view.
  EXPECT_FLOAT_EQ(scroll->maxScroll(), 200);
  // Left edge, padding and half a cell give -140. The next cell starts at 10 + 100 + 20 = 130 from
  // the edge.
  EXPECT_NEAR(h.position("cell0").x, -200 + 10 + 50, 0.01);
  EXPECT_NEAR(h.position("cell1").x, -200 + 130 + 50, 0.01);
  h.press({100, 0});
  // Five moves of 20 to the left scroll by 100 and take cell 0 from -140 to -240.
  for (int i = 1; i <= 5; ++i) h.moveTo({100 - 20.f * i, 0});
  EXPECT_NEAR(scroll->scrollOffset(), 100, 0.01);
  EXPECT_NEAR(h.position("cell0").x, -140 - 100, 0.01);
  h.release({0, 0});
  // Takes effect without a frame in between, and 0 is the end in this direction too.
  scroll->setNormalizedPosition(0);
  EXPECT_NEAR(h.position("cell4").x + 50, 200 - 10, 0.01) << "the end reaches the right edge";
}

TEST_F(InputTest, GroupsAndDisabledInputStopPresses) {
  int clicks = 0;
  h.loadScene("T", [&](Node& root) {
    Node* panel = Node::create("panel", &root);
    panel->addComponent<CanvasGroup>();
    box("button", panel, {0, 0}, {300, 150})->addComponent<Button>()->onClick([&clicks] { ++clicks; });
  });
  auto* group = h.get("panel").getComponent<CanvasGroup>();
  auto* button = h.get("button").getComponent<Button>();

  h.tap("button");
  EXPECT_EQ(clicks, 1);

  // From here each switch is turned off alone and put back before the next, so a failure points to
  // one of them.
  group->setInteractable(false);
  h.tap("button");
  EXPECT_EQ(clicks, 1);
  group->setInteractable(true);

  // The button holds the one Image in the scene, so with its group not blocking there is nothing
  // left to hit.
  group->setBlocksRaycasts(false);
  EXPECT_EQ(Input::hitTest(h.centreOf("button")), nullptr);
  group->setBlocksRaycasts(true);

  button->setInteractable(false);
  h.tap("button");
  EXPECT_EQ(clicks, 1);
  button->setInteractable(true);

  Input::setEnabled(false);
  h.tap("button");
  EXPECT_EQ(clicks, 1);
  // Switched off mid-press: the press is dropped, the release gives no click.
  Input::setEnabled(true);
  h.press(h.centreOf("button"));
  // Off and on again within one press: turning input back on must not revive it.
  Input::setEnabled(false);
  Input::setEnabled(true);
  h.release(h.centreOf("button"));
  EXPECT_EQ(clicks, 1);

  h.get("button").setActive(false);
  EXPECT_EQ(Input::hitTest(h.centreOf("button")), nullptr);
}

// update() latches the key in a flag, while lateUpdate() stores a frame number whenever it sees
// the key, so a key that stays down too long shows as a second entry.
class BackReader : public Component {
 public:
  std::vector<int64_t> seenInLate;
  bool seenInUpdate = false;
  void update() override { seenInUpdate = seenInUpdate || Input::backKeyDown(); }
  void lateUpdate() override {
    if (Input::backKeyDown()) seenInLate.push_back(FrameTime::frameCount());
  }
};

TEST_F(InputTest, BackKeyIsSeenForOneFrameEvenWithPointerInputOff) {
  h.loadScene("T", [](Node& root) { Node::create("reader", &root)->addComponent<BackReader>(); });
  auto* r = h.get("reader").getComponent<BackReader>();
  Input::setEnabled(false);
  h.back();
  h.step(3);
  ASSERT_EQ(r->seenInLate.size(), 1u);
  EXPECT_TRUE(r->seenInUpdate);
}

TEST_F(InputTest, HandlerSwitchedOffMidDragGetsNothingMore) {
  h.loadScene("T", [](Node& root) { box("pad", &root, {0, 0}, {1000, 1000})->addComponent<Recorder>(); });
  h.press({0, 0});
  h.moveTo({0, 100});
  h.get("pad").getComponent<Recorder>()->setEnabled(false);
  h.moveTo({0, 200});
  h.release({0, 200});
  // The first move gave begin and drag. After the switch-off, the second move and the release add
  // nothing, not even an up or end to close the drag.
  EXPECT_EQ(g_events, (Events{"pad.down", "pad.begin", "pad.drag"}));
}

TEST_F(InputTest, HandlerThatDestroysItsNodeOnPressIsSafe) {
  class Destroyer : public Component, public PointerHandler {
   public:
    // Destroys the node inside its own callback; the moves and the release that follow must cope
    // with a target that is gone.
    void onPointerDown(const PointerEvent&) override { node()->destroy(); }
  };
  h.loadScene("T", [](Node& root) { box("gone", &root, {0, 0}, {300, 300})->addComponent<Destroyer>(); });
  h.drag({0, 0}, {0, 300}, 5);
  EXPECT_EQ(h.find("gone"), nullptr);
}

}  // namespace
}  // namespace tf
