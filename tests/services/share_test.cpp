// The picture and text shares: the game's title, the share text with the share-page link and
// the picture, written once into the data folder as JPEG; the local sheet's share folder.
#include <fstream>
#include <map>

#include "core/constants.h"
#include "core/native_share_older.h"
#include "core/texts.h"
#include "platform/image_codec.h"
#include "services/sharing_fixture.h"

namespace tf::test {
namespace {

// Binary mode keeps the JPEG bytes unchanged on every platform. A file that cannot be opened gives
// an empty string.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Four bytes per pixel, all set to the same shade: 8 by 6 gives 192 bytes. The cast makes the
// multiplication run in size_t.
PixelImage picture(int w, int h, uint8_t shade) {
  return PixelImage{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, shade)};
}

using Share = SharingTest;

TEST_F(Share, APictureShareWritesTheJpegOnceAndHandsTitleTextAndFile) {
  const auto file = dir.path() / "shareImage.jpg";
  EXPECT_EQ(NativeShareOlder::sharedPicturePath(), file);
  ASSERT_TRUE(NativeShareOlder::ensureSharedPicture(picture(8, 6, 120)));
  auto decoded = ImageCodec::decode(readAll(file));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(readAll(file).substr(0, 3), "\xFF\xD8\xFF") << "a JPEG, whatever the name says";
  EXPECT_EQ(decoded->width, 8);
  EXPECT_EQ(decoded->height, 6);

  // Later shares reuse the file, even with another picture or none at all.
  const std::string first = readAll(file);
  // An existing file is enough for success, so neither the larger picture nor the empty one is
  // encoded; the byte comparison below shows that the file stayed as it was.
  EXPECT_TRUE(NativeShareOlder::ensureSharedPicture(picture(16, 16, 9)));
  EXPECT_TRUE(NativeShareOlder::ensureSharedPicture(PixelImage{}));
  EXPECT_EQ(readAll(file), first);

  // The link and subject passed here are deliberately recognisable: the shared text must end in
  // the configured share page instead, and the subject must arrive empty.
  NativeShareOlder().imageShare(Texts::shareTextGame, file.string(), "https://ignored.example/", "ignored subject");
  deliver();
  ASSERT_EQ(share->shared.size(), 1u);
  const auto& s = share->shared[0];
  EXPECT_FALSE(s.isText);
  EXPECT_EQ(s.title, "Tallyfold");
  EXPECT_EQ(s.text, Texts::shareTextGame + "\nhttps://tallyfold.example.com/bcjc7/index.html");
  EXPECT_EQ(s.file, file);
  EXPECT_EQ(s.subject, "") << "the subject is not used";
}

TEST_F(Share, WithoutAPictureNothingIsWrittenOrShared) {
  // A 3 by 3 picture needs 36 bytes but gets 3, so the write fails, leaves no file behind and logs
  // an error.
  EXPECT_FALSE(NativeShareOlder::ensureSharedPicture(PixelImage{3, 3, {1, 2, 3}}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "shareImage.jpg"));
  EXPECT_TRUE(loggedError("the share picture could not be written"));
}

TEST_F(Share, ATextShareHandsTheTextAndSubjectToTheTextIntent) {
  const std::string text = Settings::text("shareNativeBaseUrl") +
                           "2K.html\nJust created 2K in Pairvex.\nCan you unlock this Block? Install from above "
                           "link & let's play NOW!";
  // Unlike a picture share, a text share passes its text through unchanged and sets no title.
  NativeShareOlder().textShare(text, "");
  deliver();
  ASSERT_EQ(share->shared.size(), 1u);
  EXPECT_TRUE(share->shared[0].isText);
  EXPECT_EQ(share->shared[0].text,
            "https://tallyfold.example.com/quib/native/2K.html\nJust created 2K in "
            "Pairvex.\nCan you unlock this Block? Install from above link & let's play NOW!");
  EXPECT_EQ(share->shared[0].subject, "");
  EXPECT_EQ(share->shared[0].title, "");
}

TEST_F(Share, TheLocalSheetKeepsThePictureAndTheTextInsideTheDataFolder) {
  // Replaces the scripted sheet with one that writes to disk, so the results are read from the
  // folder and not from `share`.
  Services::install(ServiceKits{.share = std::make_shared<LocalShareSheet>(dir.path())});
  ASSERT_TRUE(NativeShareOlder::ensureSharedPicture(picture(4, 4, 200)));
  NativeShareOlder().imageShare(Texts::shareTextGame, NativeShareOlder::sharedPicturePath().string(), "", "");
  NativeShareOlder().textShare("a text", "a subject");
  deliver();
  std::map<std::string, std::filesystem::path> byKind;
  // Directory order is unspecified, so the entries are keyed by the kind in their share.json. Two
  // entries of the same kind would collapse into one and fail the size check.
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "shared")) {
    byKind[nlohmann::json::parse(readAll(e.path() / "share.json"))["kind"]] = e.path();
  }
  ASSERT_EQ(byKind.size(), 2u);
  auto sheet = nlohmann::json::parse(readAll(byKind["sheet"] / "share.json"));
  EXPECT_EQ(sheet["title"], "Tallyfold");
  EXPECT_EQ(sheet["text"], Texts::shareTextGame + "\n" + Constants::sharePageUrl());
  EXPECT_EQ(sheet["file"], "shareImage.jpg");
  // The entry holds its own copy of the picture beside share.json, which is why the file is given
  // there as a bare name.
  EXPECT_EQ(readAll(byKind["sheet"] / "shareImage.jpg"), readAll(dir.path() / "shareImage.jpg"));
  auto text = nlohmann::json::parse(readAll(byKind["text"] / "share.json"));
  EXPECT_EQ(text["type"], "text/plain");
  EXPECT_EQ(text["subject"], "a subject");
  EXPECT_EQ(text["text"], "a text");
}

}  // namespace
}  // namespace tf::test
