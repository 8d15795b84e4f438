/*
 * Resolves relative names inside two root folders and reads, replaces or sets aside files. Each
 * root is a process-wide path, given by its setter or worked out on first use and then kept;
 * nothing locks them, so set them before other threads ask. dataPath and assetPath go through
 * inside, while readFile, writeFileAtomic and moveAside take the path as given.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/log.h"
#include "platform/time.h"

namespace fs = std::filesystem;

namespace tf {
namespace {

fs::path g_dataDir;
fs::path g_assetsDir;
// Far above any asset the game ships.
constexpr size_t kMaxAssetBytes = 256u * 1024 * 1024;

fs::path defaultDataDir() {
  // A variable set to an empty string counts as unset, else the folder would become relative to
  // the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return fs::path(xdg) / "tallyfold";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "tallyfold";
  }
  return fs::temp_directory_path() / "tallyfold";
}

fs::path executableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path defaultAssetsDir() {
  std::error_code ec;
  fs::path exeDir = executableDir();
  if (!exeDir.empty()) {
    // With the program in /opt/app/bin, /opt/app/assets is tried before /opt/app/bin/assets.
    for (const fs::path& candidate : {exeDir / ".." / "assets", exeDir / "assets"}) {
      if (fs::is_directory(candidate, ec)) {
        return fs::weakly_canonical(candidate, ec);
      }
    }
  }
#ifdef TF_BUILD_ASSETS
  if (fs::is_directory(TF_BUILD_ASSETS, ec)) {
    return TF_BUILD_ASSETS;
  }
#endif
#ifdef TF_SOURCE_ASSETS
  return TF_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

std::optional<fs::path> inside(const fs::path& root, std::string_view rel) {
  if (rel.empty()) {
    return std::nullopt;
  }
  fs::path p(rel);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
    return std::nullopt;
  }
  // A component must equal ".." to be refused, so "a..b" passes while "a/../b" fails even though
  // it would stay inside. The test is on the text alone, so the file need not exist.
  for (const auto& part : p) {
    if (part == "..") {
      return std::nullopt;
    }
  }
  return root / p.lexically_normal();
}

}  // namespace

void Files::setDataDir(fs::path dir) { g_dataDir = std::move(dir); }
void Files::setAssetsDir(fs::path dir) { g_assetsDir = std::move(dir); }

const fs::path& Files::dataDir() {
  // Empty means not set, so setting an empty path brings the default back at the next call.
  if (g_dataDir.empty()) {
    g_dataDir = defaultDataDir();
  }
  return g_dataDir;
}

const fs::path& Files::assetsDir() {
  if (g_assetsDir.empty()) {
    g_assetsDir = defaultAssetsDir();
  }
  return g_assetsDir;
}

std::optional<fs::path> Files::dataPath(std::string_view rel) { return inside(dataDir(), rel); }
std::optional<fs::path> Files::assetPath(std::string_view rel) { return inside(assetsDir(), rel); }

std::optional<std::string> Files::readAsset(std::string_view rel) {
  auto path = assetPath(rel);
  if (!path) {
    log::error("Asset path rejected: " + std::string(rel));
    return std::nullopt;
  }
  return readFile(*path, kMaxAssetBytes);
}

bool Files::writeFileAtomic(const fs::path& target, std::string_view bytes) {
  std::error_code ec;
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
  }
  // Kept in the target's own folder because rename is atomic only within one filesystem.
  fs::path temp = target;
  temp += ".tmp";
  // Asked before the rename, since afterwards the target exists either way.
  const bool replacing = fs::exists(target, ec);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::error("Cannot write " + temp.string());
    return false;
  }
  const char* data = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    // write may take fewer bytes than asked: if 4096 of 10000 go out, the loop comes round for the
    // other 5904.
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  // Synced before the rename, or a power cut could leave the new name on data that had not reached
  // the disk.
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  if (ok) {
    fs::rename(temp, target, ec);
    ok = !ec;
  }
  if (!ok) {
    fs::remove(temp, ec);
    log::error("Cannot replace " + target.string());
    return false;
  }
  // Sync the folder so a new file's name survives a power cut. A replaced file needs no such
  // sync: the cut leaves either the old whole file or the new one.
  if (replacing) {
    return true;
  }
  int dirFd = ::open(target.has_parent_path() ? target.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

std::optional<std::string> Files::readFile(const fs::path& file, size_t maxBytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  // One read of the size the file has now, then whatever it grew by meanwhile.
  std::string bytes;
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (!ec && size <= maxBytes) {
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  char chunk[16384];
  // The last short chunk fails the read but still has a count, so its bytes are kept; the next
  // test of the stream then ends the loop.
  while (in && (in.read(chunk, sizeof chunk) || in.gcount() > 0)) {
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
    if (bytes.size() > maxBytes) {
      return std::nullopt;
    }
  }
  return in.bad() ? std::nullopt : std::optional<std::string>(std::move(bytes));
}

std::optional<fs::path> Files::moveAside(const fs::path& file, std::initializer_list<const char*> suffixes) {
  std::error_code ec;
  const std::time_t now = std::chrono::system_clock::to_time_t(Clock::wallNow());
  std::tm parts{};
  char stamp[16] = "undated";
  if (localtime_r(&now, &parts)) {
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d", &parts);
  }
  fs::path base;
  // The first free name wins: no number at first, then -1, -2 and so on. The companions share this
  // base, so a set stays together.
  for (int n = 0;; ++n) {
    base = file;
    base += std::string(".broken-") + stamp + (n ? "-" + std::to_string(n) : "");
    if (!fs::exists(base, ec)) {
      break;
    }
  }
  bool moved = true;
  for (const char* suffix : suffixes) {
    fs::path from = file;
    from += suffix;
    if (fs::exists(from, ec)) {
      fs::path to = base;
      to += suffix;
      fs::rename(from, to, ec);
      if (ec) {
        log::error("Cannot move " + from.string() + " aside: " + ec.message());
        // A companion that cannot be moved is logged but does not fail the call; the file itself
        // does.
        moved = moved && *suffix != '\0';
      }
    }
  }
  if (!moved) {
    return std::nullopt;
  }
  return base;
}

}  // namespace tf
