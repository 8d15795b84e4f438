// Sharing from the game menu and a push notification dropped into the inbox, played by script
// in the game executable.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "game_run.h"
#include "core/constants.h"
#include "core/texts.h"
#include "platform/image_codec.h"
#include "platform/settings.h"

namespace tf::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const char* kShare = R"(# share from the game menu
set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
tap "TAP TO CONTINUE"
wait 2
tap @btnDropMenu
wait 1
tap @btnShare
wait 2
shot shared.png
dump shared.json
tap @btnDropMenu
wait 1
tap @btnShare
wait 2
)";

// Mean difference per channel of two pictures of one size.
double meanDifference(const PixelImage& a, const PixelImage& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
  }
  return sum / (a.rgba.size() / 4 * 3);
}

TEST(SharePushScriptTest, ShareInTheGameMenuHandsAJpegOfTheGameScreenAndTheShareText) {
  TempDir work;
  GameRun run = play(work, kShare);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string picture = readFile(run.data / "shareImage.jpg");
  ASSERT_EQ(picture.substr(0, 3), "\xFF\xD8\xFF") << "a JPEG in the data folder";

  std::vector<fs::path> shares;
  for (const auto& e : fs::directory_iterator(run.data / "shared")) shares.push_back(e.path());
  ASSERT_EQ(shares.size(), 2u) << "each tap shares";
  Settings::load(fs::path(TF_SOURCE_ASSETS) / "settings.json", "");
  for (const auto& folder : shares) {
    const json sheet = readDump(folder / "share.json");
    EXPECT_EQ(sheet["kind"], "sheet");
    EXPECT_EQ(sheet["title"], "Tallyfold");
    EXPECT_EQ(sheet["text"], Texts::shareTextGame + "\n" + Constants::sharePageUrl());
    EXPECT_EQ(sheet["file"], "shareImage.jpg");
    EXPECT_EQ(readFile(folder / "shareImage.jpg"), picture) << "written once, shared again";
  }
  Settings::reset();

  // The picture is the game screen as the player sees it once the menu has gone.
  auto shared = ImageCodec::decode(picture);
  auto seen = ImageCodec::decode(readFile(work.path() / "shared.png"));
  ASSERT_TRUE(shared && seen);
  const fs::path pictures = fs::path(TF_TEST_BINARY_DIR) / "screenshots";
  fs::create_directories(pictures);
  if (auto png = ImageCodec::encodePng(*shared)) std::ofstream(pictures / "shared_game_picture.png") << *png;
  ASSERT_EQ(shared->width, seen->width);
  ASSERT_EQ(shared->height, seen->height);
  EXPECT_LT(meanDifference(*shared, *seen), 6.0);
  const json dump = readDump(work.path() / "shared.json");
  EXPECT_EQ(dump["scene"], "Game");
  EXPECT_EQ(dump["screens"], json::array());
}

// Paced like play, so the test can drop the notification while the game is at home.
const char* kPush = R"(# a push notification arrives at home
wait 6
dump home.json
wait 5
dump after.json
)";

TEST(SharePushScriptTest, APushDroppedIntoTheInboxDuringARunReachesTheRouting) {
  TempDir work;
  const fs::path data = work.path() / "data";
  GameRun run;
  std::thread game([&] { run = playIn(work, data, kPush, "--real-time --seed 7"); });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  // The dump may still be being written when it first appears: wait until it reads whole.
  json home = json::value_t::discarded;
  while (home.is_discarded() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fs::exists(work.path() / "home.json")) home = json::parse(readFile(work.path() / "home.json"), nullptr, false);
  }
  // Written aside and renamed in, so the game never reads half a file.
  const fs::path inbox = data / "push" / "inbox";
  fs::create_directories(inbox);
  std::ofstream(data / "push" / "incoming.tmp")
      << R"({"id": "7", "title": "Come back", "text": "A gift is waiting",)"
      << R"( "data": {"server_message": "{\"targetScene\": \"Game\", \"targetPanel\": \"\"}"}})";
  fs::rename(data / "push" / "incoming.tmp", inbox / "7.json");
  game.join();
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(home["scene"], "Home");
  EXPECT_EQ(readDump(work.path() / "after.json")["scene"], "Game") << "the routing loaded the game";
  EXPECT_TRUE(fs::exists(data / "push" / "delivered" / "7.json"));
  EXPECT_TRUE(fs::is_empty(inbox));
}

}  // namespace
}  // namespace tf::test
