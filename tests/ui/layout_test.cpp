/*
 * Builds JSON layouts under a node of known size and checks the result: where anchors put nodes,
 * which widgets appear, how a layout view finds them by name, and what is logged when a layout is
 * wrong. Most layouts are short texts inside the tests; one test builds the files in the layouts
 * directory. Errors are not thrown but logged, so tests that care about them create an ErrorLog
 * before building and read it afterwards. The last test leaves layouts aside and checks callbacks
 * tied to the life of a component.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/theme/theme_manager.h"
#include "platform/files.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_scroll_list.h"
#include "platform/ui_text.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "support/harness.h"
#include "ui/layout/layout.h"
#include "ui/ui_theme.h"
#include "ui/widgets/ex_button.h"
#include "ui/widgets/update_scroll_rect_child_width.h"

namespace tf::testing {
namespace {

// Collects what is logged at error level while it lives.
struct ErrorLog {
  // The log has a single sink, so only one ErrorLog may live at a time: a second would take over
  // the messages, and its end would leave the first with none. The sink holds this object's
  // address, so the object must not be moved or copied while in use.
  ErrorLog() {
    log::setSink([this](log::Level level, std::string_view m) {
      // The text arrives as a view, so it is copied into a string that stays valid after the log
      // call returns.
      if (level == log::Level::Error) errors.emplace_back(m);
    });
  }
  ~ErrorLog() { log::setSink(nullptr); }
  // Both texts must occur in the same message; one in each of two messages does not count.
  bool mentions(const std::string& a, const std::string& b) const {
    for (const auto& e : errors) {
      if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> errors;
};

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = std::make_unique<test::Harness>();
    harness->loadScene("Layouts", [this](Node& root) { parent = Node::create("Parent", &root); });
    // Positions are measured from the parent's centre with y upwards, so its edges lie at x = -500
    // and 500 and y = -400 and 400. The expected numbers in the anchor test follow from this.
    parent->setSize({1000, 800});
  }
  std::unique_ptr<test::Harness> harness;
  Node* parent = nullptr;
};

TEST_F(LayoutTest, AnchorsPlaceNodesInTheParentAndFollowItsSize) {
  const char* text = R"({ "root": { "name": "Root", "anchor": "stretch", "children": [
      { "name": "C",  "pos": [10, 20], "size": [100, 50] },
      { "name": "T",  "anchor": "top", "pos": [0, -30], "size": [200, 60] },
      { "name": "BL", "anchor": "bottomLeft", "pos": [50, 25], "size": [100, 50] },
      { "name": "R",  "anchor": "right", "pos": [-40, 0], "size": [80, 80] },
      { "name": "S",  "anchor": "stretch", "size": [-100, -200] },
      { "name": "SX", "anchor": "stretchX", "pos": [0, 100], "size": [0, 40] },
      { "name": "P",  "anchor": "topLeft", "pivot": [0, 1], "size": [10, 10] } ] } })";
  ErrorLog log;
  LayoutView view = buildLayoutFromText(text, "anchors", parent);
  ASSERT_TRUE(view);
  EXPECT_TRUE(log.errors.empty());

  struct Case {
    const char* name;
    Vec2 pos, size;
  };
  auto check = [&](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Node* n = view.node(c.name);
      // In a lambda the assertion leaves only the lambda, so a missing node ends this check and
      // the test continues after it.
      ASSERT_NE(n, nullptr);
      EXPECT_FLOAT_EQ(n->localPosition().x, c.pos.x);
      EXPECT_FLOAT_EQ(n->localPosition().y, c.pos.y);
      EXPECT_FLOAT_EQ(n->size().x, c.size.x);
      EXPECT_FLOAT_EQ(n->size().y, c.size.y);
    }
  };
  // A position is an offset from the anchor point: top gives 400 - 30 = 370, and bottomLeft gives
  // -500 + 50 and -400 + 25. On a stretched axis the size is added to the parent's: 1000 - 100 =
  // 900 and 800 - 200 = 600.
  check({{"C", {10, 20}, {100, 50}},
         {"T", {0, 370}, {200, 60}},
         {"BL", {-450, -375}, {100, 50}},
         {"R", {460, 0}, {80, 80}},
         {"S", {0, 0}, {900, 600}},
         {"SX", {0, 100}, {1000, 40}},
         {"P", {-500, 400}, {10, 10}}});

  // A taller parent: the root follows, and its children are placed again.
  parent->setSize({1000, 1200});
  // The anchors are applied by hand after the resize. With the top edge now at 600, T moves to 600
  // - 30 = 570, and S becomes 1200 - 200 = 1000 high.
  RectAnchor::applyAll(parent);
  check({{"T", {0, 570}, {200, 60}}, {"BL", {-450, -575}, {100, 50}}, {"S", {0, 0}, {900, 1000}}});
}

// A window of a new shape: the canvas root takes the new size in the next frame and the
// anchored layout under it is placed again; a screen parked to the side stays parked.
TEST_F(LayoutTest, AWindowResizeLaysTheCanvasOutAgain) {
  const char* text = R"({ "root": { "name": "Screen", "anchor": "stretch", "children": [
      { "name": "Bar", "anchor": "top", "pos": [0, -50], "size": [300, 100] },
      { "name": "Foot", "anchor": "bottom", "pos": [0, 40], "size": [300, 80] } ] } })";
  // Built under the scene root and not under the fixture's parent, because the root is the node
  // that follows the window.
  LayoutView view = buildLayoutFromText(text, "resize", World::sceneRoot());
  ASSERT_TRUE(view);
  Node* screen = view.node("Screen");
  // The x of 1200 stands for a screen moved out of view. The stretch anchor must renew the size on
  // a resize but leave this offset alone.
  screen->setLocalPosition(Vec2{1200, 0});  // parked
  // The canvas starts 1920 high, so its top edge is at 960 and Bar sits at 960 - 50 = 910.
  EXPECT_FLOAT_EQ(view.node("Bar")->localPosition().y, 910);

  Screen::setSize(1080, 2340);
  // The new window size reaches the canvas only in a frame. Half of 2340 is 1170, which puts Bar
  // at 1170 - 50 = 1120 and Foot at -1170 + 40 = -1130.
  harness->step();
  EXPECT_EQ(World::sceneRoot()->size(), (Vec2{1080, 2340}));
  EXPECT_EQ(screen->size(), (Vec2{1080, 2340}));
  EXPECT_FLOAT_EQ(screen->localPosition().x, 1200);
  EXPECT_FLOAT_EQ(view.node("Bar")->localPosition().y, 1120);
  EXPECT_FLOAT_EQ(view.node("Foot")->localPosition().y, -1130);

  Screen::setSize(1920, 1080);
  harness->step();
  // A wide window keeps the canvas 1920 high and widens it instead: 1920 * 1920 / 1080 is about
  // 3413. Bar therefore returns to 910.
  EXPECT_NEAR(screen->size().x, 1920.f * 1920.f / 1080.f, 0.01);
  EXPECT_FLOAT_EQ(view.node("Bar")->localPosition().y, 910);
}

TEST_F(LayoutTest, BuildsImagesTextsButtonsAndListsAndBindsThemByName) {
  const char* text = R"({ "root": { "name": "Root", "anchor": "stretch", "children": [
      { "name": "Panel", "size": [600, 400], "image": { "color": "#336699", "radius": 24 }, "children": [
        { "name": "Title", "size": [500, 80], "text": { "text": "HELLO", "size": 64, "bold": true, "align": "top" } } ] },
      { "name": "Ok", "pos": [0, -300], "size": [300, 120], "image": { "theme": "Btn_Type_Main" },
        "button": { "caption": "OK", "captionSize": 40 } },
      { "name": "Rows", "size": [600, 300], "list": { "spacing": 8 }, "children": [
        { "name": "Row1", "size": [600, 100] }, { "name": "Row2", "size": [600, 100] } ] } ] } })";
  LayoutView view = buildLayoutFromText(text, "widgets", parent);
  ASSERT_TRUE(view);
  Image* panel = view.image("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->cornerRadius(), 24);
  // A path with a slash names a node below another. The button's caption is reached in the same
  // way, as a child named Text that the builder adds itself.
  Text* title = view.text("Panel/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "HELLO");
  EXPECT_EQ(title->font(), "DejaVuSans-Bold");
  EXPECT_EQ(title->alignment(), TextAlign::Top);
  ASSERT_NE(view.text("Ok/Text"), nullptr);
  EXPECT_EQ(view.text("Ok/Text")->text(), "OK");
  ScrollList* rows = view.list("Rows");
  ASSERT_NE(rows, nullptr);
  // Children written under a list go into its content node and not directly under the list, so
  // they scroll with it.
  EXPECT_EQ(view.node("Row2")->parent(), rows->content());

  int clicks = 0;
  view.onClick("Ok", [&] { ++clicks; });
  harness->step();
  harness->tap(view.node("Ok")->localToWorld({0, 0}));
  EXPECT_EQ(clicks, 1);
}

// A panel that keeps its shape takes the theme's sprite inside its own rounded corners;
// a plain themed image is cut to the art's slices instead.
TEST_F(LayoutTest, AThemedImageCanKeepItsOwnShape) {
  ThemeManager::LoadTheme();
  // Without art for this sprite kind the comparison below would mean nothing, so the test stops
  // here.
  ASSERT_TRUE(UiTheme::hasArt(UiSprite::Btn_Type_Main));
  const char* text = R"({ "root": { "name": "Root", "children": [
      { "name": "Kept", "size": [300, 100], "image": { "theme": "Btn_Type_Main", "keepShape": true,
                                                      "color": "#00000048", "radius": 30 } },
      { "name": "Cut", "size": [300, 100], "image": { "theme": "Btn_Type_Main", "radius": 30 } } ] } })";
  LayoutView view = buildLayoutFromText(text, "shapes", parent);
  Image* kept = view.image("Kept");
  Image* cut = view.image("Cut");
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(kept->sprite(), UiTheme::artName(UiSprite::Btn_Type_Main));
  EXPECT_FLOAT_EQ(kept->cornerRadius(), 30);
  EXPECT_EQ(kept->sliceBorders(), Image::Borders{});
  // White keeps the sprite's colours untinted, while the alpha of 0x48, about 0.28, still comes
  // from the layout.
  EXPECT_EQ(kept->color(), (Color{1, 1, 1, Color::rgba8(0, 0, 0, 0x48).a})) << "white, its own alpha kept";
  EXPECT_EQ(cut->sprite(), kept->sprite());
  // The radius of 30 in the layout is dropped for the cut image, whose corners come from the
  // slices of the art.
  EXPECT_FLOAT_EQ(cut->cornerRadius(), 0);
  EXPECT_NE(cut->sliceBorders(), Image::Borders{});
  // The theme is shared state, so it is reset for the tests that follow.
  ThemeManager::reset();
}

TEST_F(LayoutTest, AnOutlineTakesItsNamedColourOrTheTheme) {
  const char* text = R"({ "root": { "name": "Root", "children": [
      { "name": "Fixed", "size": [500, 80], "text": { "color": "#3C332C", "outline": 6, "outlineColor": "#FFFFFF" } },
      { "name": "Themed", "size": [500, 80], "text": { "outline": 4 } } ] } })";
  LayoutView view = buildLayoutFromText(text, "outlines", parent);
  ASSERT_TRUE(view);
  Text* fixed = view.text("Fixed");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->outlineColor(), Color::rgba8(0xFF, 0xFF, 0xFF));
  EXPECT_FLOAT_EQ(fixed->outlineWidth(), 6);
  EXPECT_EQ(fixed->color(), Color::rgba8(0x3C, 0x33, 0x2C));
  // Only the width is given for this node, so its outline colour has to be the theme's.
  EXPECT_EQ(view.text("Themed")->outlineColor(), UiTheme::outlineColor());
}

TEST_F(LayoutTest, ButtonTypesGiveWidgetsThatKnowTheirCaptionAndIcon) {
  const char* text = R"({ "root": { "name": "Root", "anchor": "stretch", "children": [
      { "name": "Plain", "size": [200, 80], "button": { "caption": "A" } },
      { "name": "Ex", "size": [200, 80], "button": { "caption": "B", "type": "ExButton" } },
      { "name": "Ex2", "size": [200, 80], "button": { "caption": "C", "type": "ExButton2" },
        "children": [ { "name": "Icon", "size": [40, 40], "image": { "color": "#FF000080" } } ] } ] } })";
  ErrorLog log;
  LayoutView view = buildLayoutFromText(text, "buttons", parent);
  EXPECT_TRUE(log.errors.empty());
  // The default type gives an ordinary button, and the widget types have to be asked for by name.
  EXPECT_EQ(view.node("Plain")->getComponent<ExButton>(), nullptr);
  auto* ex = view.node("Ex")->getComponent<ExButton>();
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->caption()->text(), "B");
  auto* ex2 = view.node("Ex2")->getComponent<ExButton2>();
  ASSERT_NE(ex2, nullptr);
  EXPECT_EQ(view.button("Ex2"), ex2);
  // Off: caption and icon at half alpha, colours kept; on again: full alpha.
  const Color iconColor = ex2->icon()->color();
  ex2->setInteractable(false);
  EXPECT_FALSE(ex2->interactable());
  EXPECT_FLOAT_EQ(ex2->caption()->color().a, 0.5f);
  // The icon starts with alpha 0x80, already about one half. Expecting 0.5 shows that the alpha is
  // set and not multiplied, which would give about 0.25. Switching on again likewise sets 1 and
  // does not restore 0x80.
  EXPECT_FLOAT_EQ(ex2->icon()->color().a, 0.5f);
  EXPECT_FLOAT_EQ(ex2->icon()->color().r, iconColor.r);
  ex2->setInteractable(true);
  EXPECT_TRUE(ex2->interactable());
  EXPECT_FLOAT_EQ(ex2->icon()->color().a, 1.f);

  buildLayoutFromText(R"({ "root": { "name": "R", "button": { "type": "Fancy" } } })", "badtype", parent);
  EXPECT_TRUE(log.mentions("badtype", "unknown button type"));
}

TEST_F(LayoutTest, ScrollContentKeepsTheWidthOfItsScrollView) {
  LayoutView view = buildLayoutFromText(
      R"({ "root": { "name": "View", "size": [600, 400], "list": {}, "children": [] } })", "scroll", parent);
  Node* row = Node::create("Row", view.list("View")->content());
  row->setSize({100, 90});
  row->addComponent<UpdateScrollRectChildWidth>();
  // The width is adjusted during a frame, so the row keeps its 100 until this step. The height of
  // 90 must stay as it was set.
  harness->step();
  EXPECT_FLOAT_EQ(row->size().x, 600);
  EXPECT_FLOAT_EQ(row->size().y, 90);
  // Both sizes change before one step: the row must take the new 700 instead of its own 50 and
  // still keep its new height of 120.
  view.root()->setSize({700, 400});
  row->setSize({50, 120});
  harness->step();
  EXPECT_FLOAT_EQ(row->size().x, 700);
  EXPECT_FLOAT_EQ(row->size().y, 120);
}

TEST_F(LayoutTest, ErrorsNameTheFileAndTheNode) {
  struct Case {
    const char* what;
    const char* layout;
    // The node that the message must name, in quotes. It is empty where no name is known, and the
    // check for it is then skipped.
    const char* node;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {"unknown sprite kind", R"({ "root": { "name": "R", "image": { "theme": "NoSuchKind" } } })", "R", "NoSuchKind"},
      {"unknown key", R"({ "root": { "name": "R", "colour": "#fff" } })", "R", "colour"},
      {"unknown anchor", R"({ "root": { "name": "R", "anchor": "middle" } })", "R", "middle"},
      {"bad colour", R"({ "root": { "name": "R", "image": { "color": "blue" } } })", "R", "colour"},
      {"node without name", R"({ "root": { "name": "R", "children": [ { "size": [1, 1] } ] } })", "", "no name"},
      {"no root", R"({ "node": {} })", "", "root"},
      {"not JSON", R"({ "root": )", "", "JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorLog log;
    buildLayoutFromText(c.layout, "broken.json", parent);
    EXPECT_TRUE(log.mentions("broken.json", c.mentions)) << (log.errors.empty() ? "" : log.errors[0]);
    if (*c.node) {
      EXPECT_TRUE(log.mentions("\"" + std::string(c.node) + "\"", c.mentions));
    }
  }

  ErrorLog log;
  LayoutView view = buildLayoutFromText(R"({ "root": { "name": "R" } })", "small.json", parent);
  // A failed look-up returns null and logs the reason: Missing does not exist at all, while R
  // exists but is not a button.
  EXPECT_EQ(view.node("Missing"), nullptr);
  EXPECT_EQ(view.button("R"), nullptr);
  EXPECT_TRUE(log.mentions("small.json", "\"Missing\" is missing"));
  EXPECT_TRUE(log.mentions("small.json", "\"R\" is not of the kind"));
  EXPECT_FALSE(buildLayout("no_such_layout", parent));
  EXPECT_TRUE(log.mentions("no_such_layout.json", "cannot be read"));
  EXPECT_FALSE(buildLayout("../settings", parent));
}

TEST_F(LayoutTest, EveryShippedLayoutBuildsWithoutErrors) {
  const auto dir = Files::assetsDir() / "layouts";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    ErrorLog log;
    // buildLayout takes the bare name and adds the .json ending itself, so the stem is passed.
    LayoutView view = buildLayout(entry.path().stem().string(), parent);
    EXPECT_TRUE(view);
    // The text after the check is evaluated only when the check fails, so front is not called on
    // an empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  }
  // Keeps the test from passing when the directory holds no layouts at all.
  EXPECT_GT(files, 0);
}

TEST_F(LayoutTest, GuardedCallbacksDoNothingOnceTheirOwnerIsGone) {
  struct Counter : Component {
    int hits = 0;
    void hit(int n) { hits += n; }
  };
  Node* n = Node::create("Owner", parent);
  auto* owner = n->addComponent<Counter>();
  // The first form wraps a member function, the second a callable that receives the owner as its
  // first argument. The calls give 1 + 10 * 2 = 21.
  auto byMember = guarded(owner, &Counter::hit);
  auto byLambda = guarded(owner, [](Counter& c, int k) { c.hits += 10 * k; });
  byMember(1);
  byLambda(2);
  EXPECT_EQ(owner->hits, 21);
  n->destroy();
  byMember(1);
  byLambda(1);
  // Must be read before the next step, while the destroyed component's memory still exists. Had
  // the last two calls run, the count would be 32.
  EXPECT_EQ(owner->hits, 21);  // the memory is kept to the end of the frame
  harness->step();
}

}  // namespace
}  // namespace tf::testing
