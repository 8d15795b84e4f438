#pragma once
// Left pictures of list rows: loads a picture by address and keeps social-network profile
// pictures as JPEG files in the data folder's "Images" folder, one per social id, so a list
// shown again reads them from disk. Only addresses under the configured social picture prefix
// with a plain id are cached, and only inside that folder.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image_codec.h"

namespace tf {

class PictureCache {
 public:
  // Replies of this size or less are error pages or empty pictures.
  static constexpr size_t kMinPictureBytes = 1000;
  static constexpr size_t kMaxPictureBytes = 4 * 1024 * 1024;

  // The social id of a profile picture address: prefix "/" id "/picture?..." where the prefix
  // is the setting "socialPictureUrl" and the id matches [0-9A-Za-z_-]{1,64}; else none.
  static std::optional<std::string> socialId(std::string_view url);
  // The data folder followed by "/Images".
  static std::filesystem::path folder();
  // The cache file of an id, or none when the id is not a plain name or the path would leave
  // the folder.
  static std::optional<std::filesystem::path> fileFor(std::string_view id);

  // The picture arrived (null: nothing usable came); tag is the address the reply answers.
  using Done = std::function<void(const std::string& tag, std::shared_ptr<const PixelImage> picture)>;
  // Starts loading the picture of url and returns the tag its reply will carry: the cache
  // file's "file://" address when the social picture is on disk, else url. The reply comes on
  // a later frame, and never once owner is gone.
  static std::string load(const std::string& url, std::weak_ptr<void> owner, Done done);
};

}  // namespace tf
