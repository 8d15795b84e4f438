#pragma once
// Facts about the generated theme art shared by the theme service and the art generator:
// the folder of each theme's art, the jewel gems and their colours, and how many wood
// merge frames, leaves and wallpapers there are.
#include <array>

namespace tf::theme_art {

// Indexed by theme id - 701.
inline constexpr std::array<const char*, 5> kFolders = {"dark", "wood", "natural", "white", "jewel"};

struct Rgb {
  int r, g, b;
};
// Jewel's gems in the order of their sprites "jewel/Gem_1".."jewel/Gem_12"; also Jewel's
// per-value merge-tail and lane-highlight colours.
inline constexpr std::array<Rgb, 12> kJewelColours = {{
    {200, 28, 60},
    {34, 96, 210},
    {24, 150, 84},
    {20, 120, 112},
    {132, 52, 200},
    {16, 128, 170},
    {204, 76, 24},
    {196, 50, 140},
    {40, 112, 50},
    {58, 58, 180},
    {150, 18, 34},
    {92, 40, 124},
}};

inline constexpr int kWoodFrames = 8;  // "wood/Merge_Frame_0".."wood/Merge_Frame_7"
inline constexpr int kLeaves = 7;      // "jewel/Leaf_0".."jewel/Leaf_6"
inline constexpr int kWallpapers = 6;  // "wallpapers/Wallpaper_0".."wallpapers/Wallpaper_5"

}  // namespace tf::theme_art
