/*
 * Fills in requests for the device's share sheet and keeps one picture file ready for them. The
 * two halves are not linked: a caller that wants the shared picture attached first makes sure it
 * exists, then passes its path to imageShare().
 */
#include "core/native_share_older.h"

#include "core/constants.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/log.h"
#include "platform/services/services.h"

namespace tf {

void NativeShareOlder::imageShare(const std::string& shareText, const std::string& imagePath, const std::string&,
                                  const std::string&) {
  ShareRequest request;
  request.title = Constants::AppName;
  request.text = shareText + "\n" + Constants::sharePageUrl();
  request.file = imagePath;
  // A sheet that cannot share reports it itself.
  Services::share().share(request);
}

void NativeShareOlder::textShare(const std::string& shareText, const std::string& subject) {
  Services::share().shareText(shareText, subject);
}

std::filesystem::path NativeShareOlder::sharedPicturePath() {
  const std::filesystem::path& dir = Files::dataDir();
  // Joining an empty folder with the name would give a relative path, and the picture would land
  // in the working directory.
  return dir.empty() ? std::filesystem::path() : dir / "shareImage.jpg";
}

bool NativeShareOlder::ensureSharedPicture(const PixelImage& picture) {
  const std::filesystem::path file = sharedPicturePath();
  if (file.empty()) {
    log::error("Share: there is no data folder for the share picture");
    return false;
  }
  // With an error code the check does not throw; if it fails, the file counts as absent and is
  // written.
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    return true;
  }
  // An invalid picture is never encoded and shares the failure branch below. It does not matter
  // when the file already exists, as that returns earlier.
  auto jpeg = picture.valid() ? ImageCodec::encodeJpeg(picture) : std::nullopt;
  if (!jpeg || !Files::writeFileAtomic(file, *jpeg)) {
    log::error("Share: the share picture could not be written");
    return false;
  }
  return true;
}

}  // namespace tf
