/*
 * Stores a share as a folder holding share.json and, if one was given, a copy of the shared file.
 * Both local methods do the work at once through store() and post its result to the callback,
 * which therefore runs after they return. The scripted sheet records the request and lets its
 * script decide the answer.
 */
#include "platform/services/share.h"

#include <atomic>
#include <fstream>

#include "platform/log.h"

namespace tf {

LocalShareSheet::LocalShareSheet(const std::filesystem::path& dataDir) : dataDir_(dataDir) {}

bool LocalShareSheet::store(const std::filesystem::path& dataDir, const nlohmann::ordered_json& what,
                            const std::filesystem::path& file) {
  // Without a data folder the share counts as done, and a given file is not even checked.
  if (dataDir.empty()) {
    log::info("Shared (not stored, no data folder): " + what.dump());
    return true;
  }
  std::error_code ec;
  // Checked before the folder is made, so a missing file leaves no empty folder behind.
  if (!file.empty() && !std::filesystem::is_regular_file(file, ec)) {
    log::error("Share: the file to share does not exist: " + file.string());
    return false;
  }
  // A new folder per share: the time and a counter keep two shares in one second apart.
  static std::atomic<int> counter{0};
  std::string stamp = utcStamp();
  for (char& c : stamp) {
    // The stamp becomes part of a folder name: "12:30:45" turns into "12-30-45", and the counter
    // follows as "_1".
    if (c == ' ' || c == ':') c = '-';
  }
  std::filesystem::path folder;
  // The counter starts again with each run of the program, so a folder left by an earlier run in
  // the same second may already have the name; the loop then tries the next number.
  do {
    folder = dataDir / "shared" / (stamp + "_" + std::to_string(++counter));
  } while (std::filesystem::exists(folder, ec));
  std::filesystem::create_directories(folder, ec);
  nlohmann::ordered_json record = what;
  if (!file.empty()) {
    std::filesystem::copy_file(file, folder / file.filename(), ec);
    if (ec) {
      log::error("Share: could not copy " + file.string() + ": " + ec.message());
      return false;
    }
    // Added after the copy succeeded, so a record names a file only if it lies beside it.
    record["file"] = file.filename().string();
  }
  std::ofstream out(folder / "share.json");
  out << record.dump(2) << '\n';
  if (!out) {
    log::error("Share: could not write " + (folder / "share.json").string());
    return false;
  }
  log::info("Shared into " + folder.string());
  return true;
}

void LocalShareSheet::share(const ShareRequest& request, Callback<bool> done) {
  bool ok = store(dataDir_, {{"kind", "sheet"}, {"title", request.title}, {"text", request.text}}, request.file);
  done.later(ok);
}

void LocalShareSheet::shareText(const std::string& text, const std::string& subject, Callback<bool> done) {
  bool ok = store(dataDir_, {{"kind", "text"}, {"type", "text/plain"}, {"subject", subject}, {"text", text}});
  done.later(ok);
}

void ScriptedShareSheet::share(const ShareRequest& request, Callback<bool> done) {
  // Recorded whatever the script answers, so failed and held shares are listed too.
  shared.push_back({request.title, request.text, "", request.file, false});
  script.deliver(
      "share", [done] { done(true); }, [done] { done(false); });
}

void ScriptedShareSheet::shareText(const std::string& text, const std::string& subject, Callback<bool> done) {
  shared.push_back({"", text, subject, {}, true});
  script.deliver(
      "shareText", [done] { done(true); }, [done] { done(false); });
}

}  // namespace tf
