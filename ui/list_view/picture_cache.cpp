/*
 * Loads list pictures from disk or over HTTP and hands them to a callback tagged with their
 * address. load first asks socialId whether the address is a cacheable profile picture; if its
 * file exists, the file is read in a posted job, otherwise the address is downloaded. A downloaded
 * picture with a social id is also stored as JPEG, so the next load finds it on disk.
 */
#include "ui/list_view/picture_cache.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/dispatcher.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/settings.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPictureMark = "/picture?";
constexpr double kPictureTimeout = 30;

bool isHttp(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

std::optional<std::string> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A body that is a picture: more than the minimum, and one the decoder reads.
std::shared_ptr<const PixelImage> decodePicture(const std::string& body) {
  // The limit itself is refused: a body of 1000 bytes gives null, one of 1001 goes on to the
  // decoder.
  if (body.size() <= PictureCache::kMinPictureBytes) return nullptr;
  auto picture = ImageCodec::decode(body);
  if (!picture || !picture->valid()) return nullptr;
  return std::make_shared<const PixelImage>(std::move(*picture));
}

// A failure here is only logged; the caller still gets the decoded picture.
void storeSocialPicture(const std::string& id, const PixelImage& picture) {
  auto file = PictureCache::fileFor(id);
  if (!file) return;
  auto jpeg = ImageCodec::encodeJpeg(picture);
  if (!jpeg || !Files::writeFileAtomic(*file, *jpeg)) {
    log::error("The picture of a list row could not be cached");
  }
}

}  // namespace

std::optional<std::string> PictureCache::socialId(std::string_view url) {
  std::string prefix = Settings::text("socialPictureUrl");
  if (prefix.empty() || !isHttp(prefix)) return std::nullopt;
  // The closing slash makes the prefix end at a whole path segment: a setting ending in "pics"
  // must not match "pics2/".
  if (prefix.back() != '/') prefix += '/';
  if (!url.starts_with(prefix)) return std::nullopt;
  std::string_view rest = url.substr(prefix.size());
  const size_t mark = rest.find(kPictureMark);
  if (mark == std::string_view::npos) return std::nullopt;
  // For a rest of "abc_1/picture?type=large" the id is "abc_1". For "a/b/picture?" it would be
  // "a/b", which the pattern refuses because of the slash.
  std::string id(rest.substr(0, mark));
  static const std::regex kId("^[0-9A-Za-z_-]{1,64}$");
  if (!std::regex_match(id, kId)) return std::nullopt;
  return id;
}

fs::path PictureCache::folder() { return Files::dataDir() / "Images"; }

std::optional<fs::path> PictureCache::fileFor(std::string_view id) {
  static const std::regex kId("^[0-9A-Za-z_-]{1,64}$");
  const std::string name(id);
  if (!std::regex_match(name, kId)) return std::nullopt;
  const fs::path dir = folder().lexically_normal();
  const fs::path file = (dir / (name + ".jpg")).lexically_normal();
  // A second check after the pattern: the normalized file must lie directly in the folder, not
  // above or below it.
  if (file.parent_path() != dir) return std::nullopt;
  return file;
}

std::string PictureCache::load(const std::string& url, std::weak_ptr<void> owner, Done done) {
  std::error_code ec;
  // The error code form doesn't throw; if the folder can't be made, downloads still work and only
  // storing fails.
  fs::create_directories(folder(), ec);
  const auto id = socialId(url);
  if (id) {
    const auto file = fileFor(*id);
    if (file && fs::is_regular_file(*file, ec)) {
      const std::string tag = "file://" + fs::absolute(*file, ec).string();
      // Reading inside the posted job lets load return the tag before done runs. A file that can't
      // be read or decoded gives done a null picture.
      Dispatcher::main().post(owner, [file = *file, tag, done] {
        auto bytes = readFile(file);
        done(tag, bytes ? decodePicture(*bytes) : nullptr);
      });
      return tag;
    }
  }
  // done is not called on this path, so the row keeps its placeholder.
  if (!isHttp(url)) {
    log::info("A list picture address that is not http(s) is not loaded");
    return url;
  }
  HttpOptions options;
  options.totalTimeout = kPictureTimeout;
  options.maxReplyBytes = kMaxPictureBytes;
  options.owner = owner;
  HttpClient::shared().get(url, options, [url, id, done](const HttpResponse& reply) {
    auto picture = reply.ok() ? decodePicture(reply.body) : nullptr;
    if (picture && id) storeSocialPicture(*id, *picture);
    done(url, picture);
  });
  return url;
}

}  // namespace tf
