// Every sprite and clip the theme service and the sound controller name is generated and readable.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/theme/theme_manager.h"
#include "platform/files.h"
#include "platform/image_codec.h"

namespace tf {
namespace {

// A set, so a sprite that several themes or lists share is checked and counted once.
std::set<std::string> allSpriteNames() {
  std::set<std::string> names;
  for (const auto& entry : ThemeManager::themesSprites()) names.insert(entry.sprites.begin(), entry.sprites.end());
  for (const auto* list :
       {&ThemeManager::woodAnimSprites(), &ThemeManager::JewelBlocksSprites(), &ThemeManager::wallpaperSprites()}) {
    names.insert(list->begin(), list->end());
  }
  return names;
}

TEST(ThemeArt, EveryNamedSpriteIsAPictureWithSomethingDrawn) {
  const auto names = allSpriteNames();
  EXPECT_EQ(ThemeManager::themesSprites().size(), 43u);
  // Repeated names collapse in the set, so this asks for at least 215 different ones.
  EXPECT_GE(names.size(), 43u * 5);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    auto bytes = Files::readAsset("sprites/" + name + ".png");
    ASSERT_TRUE(bytes.has_value());
    auto image = ImageCodec::decode(*bytes);
    ASSERT_TRUE(image.has_value() && image->valid());
    size_t drawn = 0;
    // Pixels are four bytes with alpha last, so the walk starts at 3. Alpha of 16 or less counts
    // as not drawn.
    for (size_t i = 3; i < image->rgba.size(); i += 4) drawn += image->rgba[i] > 16;
    // A picture of 100 x 100 has 40000 bytes, so more than 100 of its pixels must be drawn.
    EXPECT_GT(drawn, image->rgba.size() / 4 / 100) << "at least 1% of the picture is drawn";
  }
}

// Compares file contents, not names: equal files would collapse in the set and leave fewer than
// five.
TEST(ThemeArt, ThemesDifferInTheirBlockAndBackgroundArt) {
  for (Sprite_Type type : {Sprite_Type::Block_Type1, Sprite_Type::GameBG, Sprite_Type::Btn_Close}) {
    std::set<std::string> contents;
    for (int id = 701; id <= 705; ++id) {
      contents.insert(*Files::readAsset("sprites/" + ThemeManager::GetSpriteByThemeId(id, type) + ".png"));
    }
    EXPECT_EQ(contents.size(), 5u) << spriteTypeName(type);
  }
}

TEST(ThemeArt, EveryThemedClipAndSceneClipIsAWaveFile) {
  std::set<std::string> clips;
  for (const auto& entry : ThemeManager::themesSounds()) clips.insert(entry.soundClip.begin(), entry.soundClip.end());
  // Exactly 45 different names, so no themed clip may stand in for another.
  EXPECT_EQ(clips.size(), 9u * 5);
  for (const char* scene : {"common/Merge_Text", "common/Combo_Text", "dark/Classic_Merge_1", "dark/Classic_Merge_2",
                            "dark/Classic_Merge_3", "dark/Classic_Merge_4", "dark/Classic_Merge_5"}) {
    clips.insert(scene);
  }
  for (const auto& name : clips) {
    SCOPED_TRACE(name);
    auto bytes = Files::readAsset("sounds/" + name + ".wav");
    ASSERT_TRUE(bytes.has_value());
    // 44 bytes is the plain WAVE header, and at least 1000 bytes of sound must follow. Stopping
    // here on a short file also keeps the comparisons below within the data.
    ASSERT_GT(bytes->size(), 44u + 1000);
    EXPECT_EQ(bytes->compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(bytes->compare(8, 8, "WAVEfmt "), 0);
    // Not silence: some sample is loud.
    bool loud = false;
    // Reads 16-bit samples after the header and stops at the first one beyond about half of full
    // scale. The copy through memcpy avoids a misaligned read.
    for (size_t i = 44; i + 1 < bytes->size() && !loud; i += 2) {
      int16_t s;
      std::memcpy(&s, bytes->data() + i, 2);
      loud = s > 16000 || s < -16000;
    }
    EXPECT_TRUE(loud);
  }
}

}  // namespace
}  // namespace tf
