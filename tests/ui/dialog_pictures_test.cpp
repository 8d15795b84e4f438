// Headless pictures of the dialogs and the loader over a plain scene, in the Dark and White
// themes: saved as PNG files beside the build for a person to look at, and probed for a
// blank or misplaced screen.
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "platform/text_input.h"
#include "platform/ui_image.h"
#include "screen_fixture.h"
#include "ui/choice_dialog_small_two_btns.h"
#include "ui/info_dialog.h"
#include "ui/input_dialog_small.h"
#include "ui/loader.h"
#include "ui/standard_dialogs.h"
#include "ui/theme/theme_manager.h"
#include "ui/ui_theme.h"

namespace tf::testing {
namespace {

using Pixel = Renderer::Pixel;

bool same(Pixel a, Pixel b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

int brightness(Pixel p) { return p.r + p.g + p.b; }

Color parsed(const char* hex) {
  Color c;
  Color::parseHex(hex, c);
  return c;
}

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
    // A plain scene below the dialogs: a background and five lanes of coloured blocks.
    manager = loadScene(std::move(s), "Game", 1, [](Node& root) {
      Image* bg = Node::create("SceneBG", &root)->addComponent<Image>();
      bg->node()->setSize({1080, 1920});
      UiTheme::applySprite(bg, UiSprite::GameBG);
      const char* colours[] = {"259BD1", "EC893B", "E35A88", "55D5B2", "8D6EBC"};
      for (int lane = 0; lane < 5; ++lane) {
        Image* l = Node::create("Lane" + std::to_string(lane), &root)->addComponent<Image>();
        l->node()->setLocalPosition(Vec3{-400.f + 200.f * lane, -100, 0});
        l->node()->setSize({180, 1200});
        l->setColor(UiTheme::textColor().withAlpha(0.08f));
        l->setCornerRadius(20);
        for (int row = 0; row <= lane % 3; ++row) {
          Image* b = Node::create("Block", l->node())->addComponent<Image>();
          b->node()->setLocalPosition(Vec3{0, -510.f + 190.f * row, 0});
          b->node()->setSize({170, 170});
          b->setColor(parsed(colours[(lane + row) % 5]));
          b->setCornerRadius(24);
        }
      }
    });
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
  Pixel at(float x, float y) { return harness->pixelAt({x, y}); }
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
};

// The probes compare parts of the picture with each other, so they hold for plain looks and art alike.
TEST_P(DialogPicturesTest, InfoDialog) {
  const Pixel block = at(-400, -610);
  manager->pushScreen(
      ScreenType::InfoDialog,
      InfoData{"GAME SAVED", "Your game was saved.\nYou can go on playing whenever you like.", false, 4, {}});
  advance(1.1);
  save("info_dialog");
  EXPECT_FALSE(same(at(-400, -610), block)) << "the dialog covers the scene";
  EXPECT_GT(strokes({0, -620}, {200, 80}, at(-200, -620)), 20) << "the OK caption on its button";
  EXPECT_GT(strokes({0, 850}, {500, 100}, at(-400, 850)), 40) << "the title in its banner";
  EXPECT_GT(strokes({0, 80}, {800, 200}, at(-450, 80)), 100) << "the message";
}

TEST_P(DialogPicturesTest, ChoiceDialog) {
  const Pixel above = at(0, 700);
  ChoiceDialogSmallTwoBtnsData d{
      "Delete progress",  "All of your progress will be lost.\nDo you want to go on?",
      {"Delete", "Keep"}, {ButtonColor::Red, ButtonColor::Green},
      {{}, {}},           {}};
  manager->pushScreen(ScreenType::ChoiceDialogSmallTwoBtns, d);
  advance(1.1);
  save("choice_dialog");
  EXPECT_LT(brightness(at(0, 700)), brightness(above)) << "the scene is dimmed around the panel";
  EXPECT_FALSE(same(at(0, 150), at(0, 700))) << "the panel in the middle";
  EXPECT_FALSE(same(at(-280, -290), at(0, 150))) << "a button on the panel";
}

TEST_P(DialogPicturesTest, InputDialog) {
  InputDialogData d{"Your name", "Type your name", 4, 20, {}, {}, ""};
  manager->pushScreen(ScreenType::InputDialogSmall, d);
  advance(1.1);
  auto* field = manager->screenObject(ScreenType::InputDialogSmall)->findDescendant("InputField");
  field->getComponent<TextInput>()->setText("abc");
  manager->screenObject(ScreenType::InputDialogSmall)->getComponent<InputDialogSmall>()->onBtnOkClick();
  advance(0.6);
  save("input_dialog");
  EXPECT_FALSE(same(at(0, 330), at(0, 700))) << "the panel in the middle";
  EXPECT_FALSE(same(at(-300, 70), at(0, 330))) << "the field on the panel";
  EXPECT_FALSE(same(at(120, -240), at(0, 330))) << "the save button on the panel";
}

TEST_P(DialogPicturesTest, Loader) {
  manager->pushScreen(ScreenType::Loader, LoaderData{});
  advance(1.5);
  save("loader");
  EXPECT_FALSE(same(at(195, 0), at(195, -300))) << "a dot over the background";
  EXPECT_GT(strokes({0, 850}, {400, 100}, at(-400, 850)), 40) << "the title in its banner";
}

INSTANTIATE_TEST_SUITE_P(Themes, DialogPicturesTest, ::testing::Values(701, 704),
                         [](const auto& info) { return "Theme" + std::to_string(info.param); });

}  // namespace
}  // namespace tf::testing
