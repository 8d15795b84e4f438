#pragma once
// The player's data folder and the shipped assets folder: paths resolved inside them,
// asset bytes read, and atomic writes (temporary file, fsync, rename).
#include <filesystem>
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

  // Writes the bytes to a temporary file beside the target, syncs it and renames it over the
  // target, so a crash leaves either the old or the new content. Creates missing folders.
  static bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes);
};

}  // namespace tf
