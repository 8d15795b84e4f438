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

bool near(Pixel p, Color c, int tolerance = 12) {
  auto close = [&](uint8_t v, float f) { return std::abs(int(v) - int(f * 255 + 0.5f)) <= tolerance; };
  return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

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
  Color look(UiSprite kind) {
    Image probe;
    UiTheme::applySprite(&probe, kind);
    return probe.color();
  }

  ScreensManager* manager = nullptr;
};

TEST_P(DialogPicturesTest, InfoDialog) {
  manager->pushScreen(
      ScreenType::InfoDialog,
      InfoData{"GAME SAVED", "Your game was saved.\nYou can go on playing whenever you like.", false, 4, {}});
  advance(1.1);
  save("info_dialog");
  EXPECT_TRUE(near(at(-300, 300), look(UiSprite::GameBG))) << "the dialog covers the scene";
  EXPECT_TRUE(near(at(-460, 800), look(UiSprite::TopBanner)));
  EXPECT_TRUE(near(at(-200, -620), look(UiSprite::Btn_Type_Main)));
}

TEST_P(DialogPicturesTest, ChoiceDialog) {
  ChoiceDialogSmallTwoBtnsData d{
      "Delete progress",  "All of your progress will be lost.\nDo you want to go on?",
      {"Delete", "Keep"}, {ButtonColor::Red, ButtonColor::Green},
      {{}, {}},           {}};
  manager->pushScreen(ScreenType::ChoiceDialogSmallTwoBtns, d);
  advance(1.1);
  save("choice_dialog");
  EXPECT_TRUE(near(at(0, 150), look(UiSprite::DialogBG))) << "the panel in the middle";
  EXPECT_TRUE(near(at(-215, -290), look(UiSprite::Btn_Type_Small)));
  EXPECT_FALSE(near(at(0, 700), look(UiSprite::DialogBG))) << "the dimmed scene above it";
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
  EXPECT_TRUE(near(at(0, 250 + 60), look(UiSprite::DialogBG)));
  EXPECT_TRUE(near(at(205, -240), look(UiSprite::Btn_Type_Small)));
}

TEST_P(DialogPicturesTest, Loader) {
  manager->pushScreen(ScreenType::Loader, LoaderData{});
  advance(1.2);
  save("loader");
  EXPECT_TRUE(near(at(-300, -500), look(UiSprite::GameBG)));
  EXPECT_TRUE(near(at(-460, 800), look(UiSprite::TopBanner)));
}

INSTANTIATE_TEST_SUITE_P(Themes, DialogPicturesTest, ::testing::Values(701, 704),
                         [](const auto& info) { return "Theme" + std::to_string(info.param); });

}  // namespace
}  // namespace tf::testing
