#pragma once
// Hands a text, with or without a picture, to the device's share sheet. No state: make one for
// each share. Also keeps the shared game picture, "shareImage.jpg" in the data folder.
#include <filesystem>
#include <string>

namespace tf {

struct PixelImage;

class NativeShareOlder {
 public:
  // The share sheet with the game's title and shareText + "\n" + the share-page link, the file
  // at imagePath attached. The link and subject are not used.
  void imageShare(const std::string& shareText, const std::string& imagePath, const std::string& link,
                  const std::string& subject);
  // The plain-text share intent with the subject and the text.
  void textShare(const std::string& shareText, const std::string& subject);

  // "shareImage.jpg" in the data folder; empty without a data folder.
  static std::filesystem::path sharedPicturePath();
  // Writes the shared picture from `picture` as JPEG unless the file is there already (it is
  // never rewritten). False, logged, when there is no file afterwards.
  static bool ensureSharedPicture(const PixelImage& picture);
};

}  // namespace tf
