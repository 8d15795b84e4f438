/*
 * Checks how Files turns relative names into paths, reads assets and replaces files. The data and
 * assets folders are global settings, so the fixture saves them, points both at temporary folders
 * and restores them in TearDown. The last test stands outside the fixture, because it looks at the
 * default data folder.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace tf {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldData = Files::dataDir();
    oldAssets = Files::assetsDir();
    Files::setDataDir(data.path());
    Files::setAssetsDir(assets.path());
  }
  void TearDown() override {
    Files::setDataDir(oldData);
    Files::setAssetsDir(oldAssets);
  }
  test::TempDir data;
  test::TempDir assets;
  std::filesystem::path oldData;
  std::filesystem::path oldAssets;
};

TEST_F(FilesTest, PathsStayInsideTheirFolder) {
  // Names with a ".." part are refused, even "a/../b", which would stay inside; "." parts are
  // accepted. The named files need not exist.
  struct Case {
    const char* rel;
    bool accepted;
  };
  const Case cases[] = {
      {"prefs.json", true},   {"sub/dir/file.txt", true}, {"./a.txt", true},    {"a/./b", true},   {"", false},
      {"/etc/passwd", false}, {"../outside", false},      {"a/../../x", false}, {"a/../b", false}, {"..", false},
      {"a/..", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel);
    auto p = Files::dataPath(c.rel);
    EXPECT_EQ(p.has_value(), c.accepted);
    if (p) {
      // Works on the text alone, without the disk; an escape would show as a leading "..".
      auto rel = p->lexically_relative(data.path());
      EXPECT_FALSE(rel.empty());
      EXPECT_NE(*rel.begin(), "..");
    }
    EXPECT_EQ(Files::assetPath(c.rel).has_value(), c.accepted);
  }
}

TEST_F(FilesTest, ReadAssetGivesBytesOrNothing) {
  std::filesystem::create_directories(assets.path() / "sounds");
  {
    // The braces close the stream, so the bytes are written out before the read; the explicit
    // length of 3 keeps the zero byte and what follows it.
    std::ofstream out(assets.path() / "sounds" / "x.bin", std::ios::binary);
    out << std::string("a\0b", 3);
  }
  auto bytes = Files::readAsset("sounds/x.bin");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, std::string("a\0b", 3));
  EXPECT_FALSE(Files::readAsset("sounds/missing.bin"));
  EXPECT_FALSE(Files::readAsset("../x.bin"));
}

TEST_F(FilesTest, AtomicWriteReplacesAndCreatesFolders) {
  auto target = data.path() / "deep" / "folder" / "f.txt";
  ASSERT_TRUE(Files::writeFileAtomic(target, "first"));
  ASSERT_TRUE(Files::writeFileAtomic(target, "second"));
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "second");
  EXPECT_FALSE(std::filesystem::exists(target.string() + ".tmp"));
  ASSERT_TRUE(Files::writeFileAtomic(data.path() / "plain", "x"));
  // "plain" is a regular file, so no folder can be made in its place and the write must fail.
  EXPECT_FALSE(Files::writeFileAtomic(data.path() / "plain" / "under-a-file", "x"));
}

TEST(FilesDefaults, DataDirFollowsXdgDataHome) {
  // The default is resolved on first use, so only the shape is checked here.
  Files::setDataDir({});
  const char* xdg = std::getenv("XDG_DATA_HOME");
  auto dir = Files::dataDir();
  EXPECT_EQ(dir.filename(), "tallyfold");
  // An empty variable counts as unset.
  if (xdg && *xdg) {
    EXPECT_EQ(dir.parent_path(), std::filesystem::path(xdg));
  }
  EXPECT_TRUE(std::filesystem::exists(Files::assetsDir()));
}

}  // namespace
}  // namespace tf
