// The list view: pooled rows and batch filling, the row events, and the left pictures with
// their cache under the data folder (pictures come from a loopback server).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/net/http_client.h"
#include "platform/node.h"
#include "platform/settings.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"
#include "ui/list_view/list_view_manager.h"
#include "ui/list_view/listview_item.h"
#include "ui/list_view/picture_cache.h"
#include "screen_fixture.h"

namespace tf::testing {
namespace {

namespace fs = std::filesystem;

// The "rows" value of 20 is the pool size the batch test relies on: 20 row objects exist before
// the first filling.
const char* kList = R"({ "root": { "name": "List", "size": [1000, 1600],
    "list": { "direction": "vertical", "spacing": 10 },
    "component": "listView",
    "props": { "row": "list_row", "rows": 20, "leaderBoard": false, "placeholder": "" } } })";

// Each test drives the ListViewManager found in SetUp through a raw pointer. The scene owns it, so
// the pointer is good only until TearDown drops the harness.
class ListViewTest : public ScreenFixture {
 protected:
  // The base SetUp comes first because it creates the harness. The frame after loading runs before
  // the pointer is checked, so tests start on a list that has been through one step.
  void SetUp() override {
    ScreenFixture::SetUp();
    harness->loadScene("List", [this](Node& root) {
      list = buildLayoutFromText(kList, "list", &root).root()->getComponent<ListViewManager>();
    });
    harness->step();
    ASSERT_NE(list, nullptr);
  }
  // Requests are cancelled while the scene still exists, before the base class drops the harness.
  // The HTTP client and the settings are shared by the whole process and would otherwise carry
  // over into the next test.
  void TearDown() override {
    HttpClient::shared().cancelAll();
    tf::Settings::reset();
    ScreenFixture::TearDown();
  }

  // The shown index counts from 1 while the texts and keys count from 0: row(0) gives "1", "Player
  // 0" and "user-0". The click events report hiddenField1; hiddenField2 is filled so that a mix-up
  // of the two would show.
  ListViewItemDesc row(int i) {
    ListViewItemDesc d;
    d.rowIndex = std::to_string(i + 1);
    d.leftText1 = "Player " + std::to_string(i);
    d.hiddenField1 = "user-" + std::to_string(i);
    d.hiddenField2 = "secret-" + std::to_string(i);
    return d;
  }
  // Goes through the full filling sequence: clear, announce the count, add the rows in order, then
  // complete. The count passed to initListviewManager must match the number of addItem calls.
  void fill(int count, bool batch) {
    list->Clear();
    list->initListviewManager(count, batch);
    for (int i = 0; i < count; ++i) list->addItem(row(i));
    list->itemsCompleted();
  }
  // Rows shown and filled for this filling: active and showing their own name.
  int filledRows(int count) {
    int n = 0;
    for (int i = 0; i < static_cast<int>(list->itemList.size()); ++i) {
      ListviewItem* r = list->itemList[i].get();
      // The bound on i leaves out pooled rows beyond this filling, and the text check leaves out
      // rows that are active but do not yet show the name belonging to their index.
      if (r && r->node()->activeInHierarchy() && i < count && r->leftText1->text() == "Player " + std::to_string(i))
        ++n;
    }
    return n;
  }
  // Counts active pooled rows whatever they show, so a row left over from a longer filling is
  // caught here although filledRows ignores it.
  int activeRows() {
    int n = 0;
    for (auto& r : list->itemList) n += r && r->node()->activeSelf() ? 1 : 0;
    return n;
  }
  // Points the social picture prefix at the loopback server.
  void usePictureServer() {
    prefix = server.url("/pics");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // load reads it.
    std::ofstream(config.path() / "settings.json") << "{ \"socialPictureUrl\": \"" << prefix << "\" }";
    tf::Settings::load(fs::path(TF_TEST_BINARY_DIR) / "assets" / "settings.json", config.path() / "settings.json");
  }
  // Runs frames until the network replies of this frame have arrived and been handled.
  void settleNetwork() {
    // The in-flight count is read again after each frame, since handling a reply may start another
    // request. The limit of 20 rounds keeps a request that never ends from hanging the test.
    for (int i = 0; i < 20 && HttpClient::shared().inFlight() > 0; ++i) {
      HttpClient::shared().settle(2.0);
      harness->step();
    }
    harness->step(2);
  }
  // Makes a reproducible PNG: the same shade and size give the same pixels. At the default size
  // there are 40 * 40 * 4 = 6400 bytes of pixel data, three quarters of them noise.
  static std::string picture(uint8_t shade, int size = 40) {
    PixelImage p;
    p.width = p.height = size;
    p.rgba.resize(static_cast<size_t>(size) * size * 4);
    uint32_t noise = shade + 1u;  // noise does not compress: the file stays above 1000 bytes
    for (size_t i = 0; i < p.rgba.size(); ++i) {
      // The sum wraps modulo 2^32, which is well defined for unsigned values. The top byte is used
      // because the low bits of such a generator repeat in short cycles; each fourth byte is alpha
      // and stays opaque.
      noise = noise * 1664525u + 1013904223u;
      p.rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : noise >> 24);
    }
    return *ImageCodec::encodePng(p);
  }

  ListViewManager* list = nullptr;
  test::LoopbackHttpServer server;
  test::TempDir config;
  std::string prefix;
};

TEST_F(ListViewTest, BatchFillingShowsTwentyRowsAtOnceThenTenEveryQuarterSecond) {
  ASSERT_EQ(list->itemList.size(), 20u);
  fill(55, true);
  EXPECT_EQ(filledRows(55), 20);
  EXPECT_EQ(list->itemList.size(), 20u) << "the pool grows only as batches reach it";
  // Times count from the filling, not from the previous step. Batches fall due at 0.25, 0.5, 0.75
  // and 1.0 s, and the last holds only the 5 rows that remain of 55.
  const struct {
    double at;
    int rows;
  } steps[] = {{0.2, 20}, {0.3, 30}, {0.55, 40}, {0.8, 50}, {1.05, 55}, {2.0, 55}};
  double elapsed = 0;
  for (const auto& s : steps) {
    harness->stepSeconds(s.at - elapsed);
    elapsed = s.at;
    EXPECT_EQ(filledRows(55), s.rows) << "at " << s.at << " s";
  }
  EXPECT_EQ(list->itemList.size(), 55u) << "35 new rows";
  EXPECT_TRUE(list->itemDescList.empty());

  // A later, shorter filling reuses the pool and hides what it does not need.
  fill(8, true);
  EXPECT_EQ(filledRows(8), 8);
  EXPECT_EQ(activeRows(), 8);
  EXPECT_EQ(list->itemList.size(), 55u);

  // Without batches the pool grows to the count at once.
  fill(60, false);
  EXPECT_EQ(list->itemList.size(), 60u);
  EXPECT_EQ(filledRows(60), 60);
}

TEST_F(ListViewTest, ARefillStopsTheRunningBatch) {
  fill(55, true);
  harness->stepSeconds(0.3);
  // By 0.3 s one batch has run, so the pool holds 20 + 10 = 30 rows. The 25 new rows fit into it;
  // had the first filling gone on, the pool would have grown to 55.
  fill(25, true);
  harness->stepSeconds(2);
  EXPECT_EQ(filledRows(25), 25);
  EXPECT_EQ(list->itemList.size(), 30u) << "the pool as the first filling left it";
  EXPECT_EQ(activeRows(), 25);
}

TEST_F(ListViewTest, RowButtonsReportTheCaptionAndTheFirstKeyOnly) {
  fill(3, false);
  std::vector<std::pair<std::string, std::string>> right;
  std::vector<std::string> left;
  list->OnRightBtnClick.addListener([&](std::string caption, std::string key) { right.emplace_back(caption, key); });
  list->OnLeftImageClick.addListener([&](std::string key) { left.push_back(key); });
  list->itemList[1]->rightButton->click();
  list->itemList[2]->leftImageButton->click();
  ASSERT_EQ(right.size(), 1u);
  // row() sets no caption, so "Button" is what the row's button shows without one.
  EXPECT_EQ(right[0], std::make_pair(std::string("Button"), std::string("user-1")));
  EXPECT_EQ(left, std::vector<std::string>{"user-2"});
  // A new filling drops the old listeners.
  fill(3, false);
  list->itemList[1]->rightButton->click();
  EXPECT_EQ(right.size(), 1u);
}

TEST_F(ListViewTest, PicturesShowOnlyAboveAThousandBytesAndOnlyForTheRowsLatestAddress) {
  usePictureServer();
  const std::string big = picture(10);
  ASSERT_GT(big.size(), 1001u);
  // Exactly 1000 bytes is the limit itself and still counts as too small.
  server.on("/small", [](const test::LoopbackRequest&) { return test::LoopbackReply::ok(std::string(1000, 'x')); });
  server.on("/big", [&](const test::LoopbackRequest&) { return test::LoopbackReply::ok(big); });
  server.on("/garbage", [](const test::LoopbackRequest&) { return test::LoopbackReply::ok(std::string(5000, 'x')); });
  server.on("/slow", [&](const test::LoopbackRequest&) {
    // The server sleeps in real time, which the harness's virtual clock does not shorten. That is
    // why the test later sleeps 350 ms itself, longer than this delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return test::LoopbackReply::ok(picture(200));
  });
  struct Case {
    const char* path;
    bool shown;
  } cases[] = {{"/small", false}, {"/big", true}, {"/garbage", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The same pooled row serves each case. Before "/garbage" it still shows the picture from
    // "/big", so the placeholder check also proves that a refill removes the old picture.
    list->initListviewManager(1, false);
    ListViewItemDesc d = row(0);
    d.leftImage1Url = server.url(c.path);
    list->addItem(d);
    Image* left = list->itemList[0]->leftImage.get();
    EXPECT_EQ(left->picture(), nullptr) << "the placeholder first";
    settleNetwork();
    EXPECT_EQ(left->picture() != nullptr, c.shown);
  }

  // The row is refilled before the slow picture arrives: the late reply is dropped.
  list->initListviewManager(1, false);
  ListViewItemDesc slow = row(0);
  slow.leftImage1Url = server.url("/slow");
  list->addItem(slow);
  list->initListviewManager(1, false);
  ListViewItemDesc quick = row(0);
  quick.leftImage1Url = server.url("/big");
  list->addItem(quick);
  settleNetwork();
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  settleNetwork();
  ASSERT_NE(list->itemList[0]->leftImage->picture(), nullptr);
  // The noise seeds make the two pictures differ in their first byte: shade 10 gives 61 and shade
  // 200 gives 80, so one byte tells which reply won.
  EXPECT_EQ(list->itemList[0]->leftImage->picture()->rgba[0], ImageCodec::decode(big)->rgba[0]);
}

TEST_F(ListViewTest, SocialPicturesAreCachedByIdAndReadFromTheCacheTheNextTime) {
  usePictureServer();
  int downloads = 0;
  const std::string big = picture(60);
  server.on("/pics/1234567/picture", [&](const test::LoopbackRequest&) {
    ++downloads;
    return test::LoopbackReply::ok(big);
  });
  for (int round = 0; round < 2; ++round) {
    list->initListviewManager(1, false);
    ListViewItemDesc d = row(0);
    d.leftImage1Url = prefix + "/1234567/picture?type=large";
    list->addItem(d);
    settleNetwork();
    EXPECT_NE(list->itemList[0]->leftImage->picture(), nullptr) << round;
  }
  EXPECT_EQ(downloads, 1);
  EXPECT_TRUE(fs::is_regular_file(Files::dataDir() / "Images" / "1234567.jpg"));
  // rfind with position 0 can match only at the start, so this tests a prefix: the row's address
  // now points at the cached file.
  EXPECT_EQ(list->itemList[0]->leftImage1Url.rfind("file://", 0), 0u);
}

TEST_F(ListViewTest, AnIdThatIsNoPlainNameWritesNoFile) {
  usePictureServer();
  const std::string big = picture(90);
  // These two routes answer with a real picture for addresses whose dots or escapes get resolved
  // on the way, so a missing file does not merely come from a missing reply.
  server.on("/pics/x/picture", [&](const test::LoopbackRequest&) { return test::LoopbackReply::ok(big); });
  server.on("/x/picture", [&](const test::LoopbackRequest&) { return test::LoopbackReply::ok(big); });
  const fs::path outside = Files::dataDir().parent_path();
  // The ids try a parent folder, an escaped slash, a nested path, a name that is too long at 65
  // characters, and no name at all.
  for (const std::string& id : std::vector<std::string>{"../x", "..%2Fx", "a/b", std::string(65, 'a'), ""}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(PictureCache::socialId(prefix + "/" + id + "/picture?type=large"));
    EXPECT_FALSE(PictureCache::fileFor(id));
    list->initListviewManager(1, false);
    ListViewItemDesc d = row(0);
    d.leftImage1Url = prefix + "/" + id + "/picture?type=large";
    list->addItem(d);
    settleNetwork();
  }
  // fs::is_empty throws for a path that does not exist, so folder() must name an existing folder
  // even when nothing was cached.
  EXPECT_TRUE(fs::is_empty(PictureCache::folder()));
  // Pasted into a path unchecked, "../x" would turn Images/../x.jpg into this file, one level
  // above the cache folder.
  EXPECT_FALSE(fs::exists(Files::dataDir() / "x.jpg"));
  EXPECT_FALSE(fs::exists(outside / "x.jpg"));
  for (const auto& e : fs::recursive_directory_iterator(Files::dataDir())) {
    EXPECT_NE(e.path().extension(), ".jpg") << e.path();
  }
  // An address outside the prefix is shown but never cached.
  EXPECT_FALSE(PictureCache::socialId("http://127.0.0.1:1/other/123/picture?x"));
  EXPECT_EQ(PictureCache::socialId(prefix + "/A-b_9/picture?type=large"), "A-b_9");
}

}  // namespace
}  // namespace tf::testing
