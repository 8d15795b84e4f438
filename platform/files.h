#pragma once
// The player's data folder and the shipped assets folder: paths resolved inside them,
// asset bytes read, and atomic writes (temporary file, fsync, rename).
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tf {

class Files {
 public:
  static void setDataDir(std::filesystem::path dir);
  static void setAssetsDir(std::filesystem::path dir);
  // The data folder ($XDG_DATA_HOME/tallyfold, else ~/.local/share/tallyfold, unless set).
  static const std::filesystem::path& dataDir();
  // The assets folder (beside the executable, else the build's or the source tree's, unless set).
  static const std::filesystem::path& assetsDir();

  // A relative path inside the folder; nullopt for an absolute path or one that climbs out with "..".
  static std::optional<std::filesystem::path> dataPath(std::string_view rel);
  static std::optional<std::filesystem::path> assetPath(std::string_view rel);
  static std::optional<std::string> readAsset(std::string_view rel);

  // A whole file's bytes; nullopt when it cannot be read or is larger than maxBytes.
  static std::optional<std::string> readFile(const std::filesystem::path& file, size_t maxBytes = 16 * 1024 * 1024);

  // Writes the bytes to a temporary file beside the target, syncs it and renames it over the
  // target, so a crash leaves either the old or the new content. Creates missing folders.
  static bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes);

  // Renames an unusable file (and each companion named by appending a suffix, "" being the file
  // itself) to "<file>.broken-<local date>[-n]<suffix>", never deleting anything. Returns the new
  // name of the file for the caller's log line, or nullopt when it could not be moved (logged).
  static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                                        std::initializer_list<const char*> suffixes = {""});
};

}  // namespace tf
