// Headless pictures of the dialogs and the loader over the game board, in the Dark and White
// themes: saved as PNG files beside the build for a person to look at, and probed for a
// blank or misplaced screen.
#include <filesystem>
#include <string>

#include "board/rules/board_layout.h"
#include "board/game_board_scene.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "platform/screen.h"
#include "platform/text_input.h"
#include "platform/ui_image.h"
#include "screen_fixture.h"
#include "ui/choice_dialog_small_two_btns.h"
#include "ui/info_dialog.h"
#include "ui/input_dialog_small.h"
#include "ui/loader.h"
#include "ui/standard_dialogs.h"
#include "core/theme/theme_manager.h"
#include "ui/ui_theme.h"

namespace tf::testing {
namespace {

using Pixel = Renderer::Pixel;

bool same(Pixel a, Pixel b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

int brightness(Pixel p) { return p.r + p.g + p.b; }

class DialogPicturesTest : public ScreenFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    start(540, 960);
    ThemeManager::reset();
    Globals::gameSettings.selectedThemeId = GetParam();
    ThemeManager::LoadTheme();
    ASSERT_EQ(ThemeManager::CurrentTheme().themeId, GetParam());
    ScreensSettings s;
    s.screenTemplates = standardDialogTemplates();
    // The game board below the dialogs, with a few blocks played.
    manager = loadScene(std::move(s), "Game", 1, [](Node& root) {
      Node::create("EventBus", &root)->addComponent<EventBusManager>();
      buildGameBoard(root);
    });
    harness->step(30);
    for (int lane : {0, 0, 2, 3, 3, 4, 1}) {
      const Vec2 p = harness->get("Lanes").localToWorld(BoardLayout::cellCentre(2, lane));
      harness->press(p);
      harness->release(p);
      advance(1.2);
    }
    std::filesystem::create_directories(folder());
  }
  static std::string folder() { return std::string(TF_TEST_BINARY_DIR) + "/screenshots"; }
  void TearDown() override {
    ThemeManager::reset();
    ScreenFixture::TearDown();
  }
  void save(const std::string& name) {
    harness->render();
    const std::string file = folder() + "/" + name + "_" + std::to_string(GetParam()) + ".png";
    EXPECT_TRUE(harness->savePng(file)) << file;
  }
  // Sample a point given in canvas units.
  // Draws a frame and keeps a copy that at() samples; the renderer stops again so the frames
  // that follow are not drawn.
  void snap() {
    harness->render();
    ASSERT_TRUE(Renderer::readPixels(width_, height_, frame_));
    Renderer::shutdown();
  }
  Pixel at(float x, float y) {
    const Vec2 p = Screen::toScreen({x, y});
    const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return {};
    const size_t i = (static_cast<size_t>(py) * width_ + px) * 4;
    return {frame_[i], frame_[i + 1], frame_[i + 2], frame_[i + 3]};
  }
  // Points of a canvas rectangle (centre, size) that stand out from a reference point: the
  // strokes of a text drawn there.
  int strokes(Vec2 centre, Vec2 size, Pixel ref) {
    int n = 0;
    for (float y = centre.y - size.y / 2; y <= centre.y + size.y / 2; y += 4) {
      for (float x = centre.x - size.x / 2; x <= centre.x + size.x / 2; x += 4) {
        if (std::abs(brightness(at(x, y)) - brightness(ref)) > 150) ++n;
      }
    }
    return n;
  }

  ScreensManager* manager = nullptr;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> frame_;
};

// The probes compare parts of the picture with each other, so they hold for plain looks and art alike.
TEST_P(DialogPicturesTest, InfoDialog) {
  snap();
  const Pixel block = at(-400, -610);
  manager->pushScreen(
      ScreenType::InfoDialog,
      InfoData{"GAME SAVED", "Your game was saved.\nYou can go on playing whenever you like.", false, 4, {}});
  advance(1.1);
  save("info_dialog");
  snap();
  EXPECT_FALSE(same(at(-400, -610), block)) << "the dialog covers the scene";
  EXPECT_GT(strokes({0, -620}, {200, 80}, at(-200, -620)), 20) << "the OK caption on its button";
  EXPECT_GT(strokes({0, 850}, {500, 100}, at(-400, 850)), 40) << "the title in its banner";
  EXPECT_GT(strokes({0, 80}, {800, 200}, at(-450, 80)), 100) << "the message";
}

TEST_P(DialogPicturesTest, ChoiceDialog) {
  snap();
  const Pixel above = at(0, 700);
  ChoiceDialogSmallTwoBtnsData d{"Delete progress",  "All of your progress will be lost.\nDo you want to go on?",
                                 {"Delete", "Keep"}, {ButtonColor::Red, ButtonColor::Green},
                                 {{}, {}},           {}};
  manager->pushScreen(ScreenType::ChoiceDialogSmallTwoBtns, d);
  advance(1.1);
  save("choice_dialog");
  snap();
  EXPECT_LT(brightness(at(0, 700)), brightness(above)) << "the scene is dimmed around the panel";
  EXPECT_FALSE(same(at(0, 150), at(0, 700))) << "the panel in the middle";
  EXPECT_FALSE(same(at(-280, -290), at(0, 150))) << "a button on the panel";
}

TEST_P(DialogPicturesTest, InputDialog) {
  InputDialogData d{"Your name", "Type your name", 4, 20, {}, {}, "", {}};
  manager->pushScreen(ScreenType::InputDialogSmall, d);
  advance(1.1);
  auto* field = manager->screenObject(ScreenType::InputDialogSmall)->findDescendant("InputField");
  field->getComponent<TextInput>()->setText("abc");
  manager->screenObject(ScreenType::InputDialogSmall)->getComponent<InputDialogSmall>()->onBtnOkClick();
  advance(0.6);
  save("input_dialog");
  snap();
  EXPECT_FALSE(same(at(0, 330), at(0, 700))) << "the panel in the middle";
  EXPECT_FALSE(same(at(-300, 70), at(0, 330))) << "the field on the panel";
  EXPECT_FALSE(same(at(120, -240), at(0, 330))) << "the save button on the panel";
}

TEST_P(DialogPicturesTest, Loader) {
  manager->pushScreen(ScreenType::Loader, LoaderData{});
  advance(1.5);
  save("loader");
  snap();
  EXPECT_FALSE(same(at(195, 0), at(195, -300))) << "a dot over the background";
  EXPECT_GT(strokes({0, 850}, {400, 100}, at(-400, 850)), 40) << "the title in its banner";
}

INSTANTIATE_TEST_SUITE_P(Themes, DialogPicturesTest, ::testing::Values(701, 704),
                         [](const auto& p) { return "Theme" + std::to_string(p.param); });

}  // namespace
}  // namespace tf::testing
