#pragma once
// The share sheet (title, text, one file) and the plain-text share intent. The stand-in copies
// what is shared into a new folder under shared/ in the data folder and logs where.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/kit_support.h"

namespace tf {

struct ShareRequest {
  std::string title;
  std::string text;
  std::filesystem::path file;  // empty for none
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // done(false) when nothing could be shared.
  virtual void share(const ShareRequest& request, Callback<bool> done = {}) = 0;
  // The text-share intent: type "text/plain" with a subject and a text.
  virtual void shareText(const std::string& text, const std::string& subject, Callback<bool> done = {}) = 0;
};

class LocalShareSheet : public ShareSheet {
 public:
  explicit LocalShareSheet(const std::filesystem::path& dataDir);
  void share(const ShareRequest& request, Callback<bool> done = {}) override;
  void shareText(const std::string& text, const std::string& subject, Callback<bool> done = {}) override;

  // Writes one share into a new folder; also used by the social stand-in's link share.
  static bool store(const std::filesystem::path& dataDir, const nlohmann::ordered_json& what,
                    const std::filesystem::path& file = {});

 private:
  std::filesystem::path dataDir_;
};

// Script ops: "share", "shareText".
class ScriptedShareSheet : public ShareSheet {
 public:
  struct Shared {
    std::string title, text, subject;
    std::filesystem::path file;
    bool isText = false;
  };
  void share(const ShareRequest& request, Callback<bool> done = {}) override;
  void shareText(const std::string& text, const std::string& subject, Callback<bool> done = {}) override;
  Script script;
  std::vector<Shared> shared;
};

}  // namespace tf
