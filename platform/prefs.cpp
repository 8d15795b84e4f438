#include "platform/prefs.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <filesystem>

#include "platform/files.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace tf {
namespace {

nlohmann::json g_store = nlohmann::json::object();
std::string g_path;
std::string g_saved;  // the text last written to g_path (empty: none this run)

}  // namespace

void Prefs::open(const std::string& filePath) {
  g_path = filePath;
  g_saved.clear();
  g_store = nlohmann::json::object();
  std::error_code ec;
  if (!std::filesystem::exists(filePath, ec)) {
    log::info("No preferences file yet at " + filePath);
    return;
  }
  auto text = Files::readFile(filePath);
  if (!text || !readText(*text)) {
    // The next save replaces the file: keep the player's copy first.
    auto aside = Files::moveAside(filePath);
    log::error("Preferences file " + filePath + " is unreadable; starting with empty preferences" +
               (aside ? " (kept as " + aside->filename().string() + ")" : ""));
  }
}

bool Prefs::readText(std::string_view text) {
  nlohmann::json parsed = parseJsonBounded(text);
  if (parsed.is_discarded() || !parsed.is_object()) {
    g_store = nlohmann::json::object();
    return false;
  }
  g_store = std::move(parsed);
  return true;
}

void Prefs::openInMemory() {
  g_path.clear();
  g_saved.clear();
  g_store = nlohmann::json::object();
}

int Prefs::getInt(const std::string& key, int def) {
  auto it = g_store.find(key);
  if (it == g_store.end() || !it->is_number_integer()) {
    return def;
  }
  if (it->is_number_unsigned()) {
    auto v = it->get<uint64_t>();
    return v > static_cast<uint64_t>(std::numeric_limits<int>::max()) ? def : static_cast<int>(v);
  }
  auto v = it->get<int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    return def;
  }
  return static_cast<int>(v);
}

void Prefs::setInt(const std::string& key, int value) { g_store[key] = value; }

float Prefs::getFloat(const std::string& key, float def) {
  auto it = g_store.find(key);
  if (it == g_store.end() || !it->is_number_float()) {
    return def;
  }
  return static_cast<float>(it->get<double>());
}

void Prefs::setFloat(const std::string& key, float value) {
  // JSON has no NaN or infinity; such a value would come back as null.
  if (!std::isfinite(value)) {
    log::warning("Preference " + key + " set to a non-finite float; stored as 0");
    value = 0;
  }
  g_store[key] = static_cast<double>(value);
}

std::string Prefs::getString(const std::string& key, const std::string& def) {
  auto it = g_store.find(key);
  if (it == g_store.end() || !it->is_string()) {
    return def;
  }
  return it->get<std::string>();
}

void Prefs::setString(const std::string& key, const std::string& value) { g_store[key] = value; }

bool Prefs::hasKey(const std::string& key) { return g_store.contains(key); }
void Prefs::deleteKey(const std::string& key) { g_store.erase(key); }
void Prefs::deleteAll() { g_store = nlohmann::json::object(); }

void Prefs::save() {
  if (g_path.empty()) {
    return;
  }
  // Text that is not valid UTF-8 is replaced rather than failing the whole save.
  std::string text = g_store.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
  // The file already holds these very preferences: writing them again would only cost a sync.
  if (text == g_saved) {
    return;
  }
  if (Files::writeFileAtomic(g_path, text)) {
    g_saved = std::move(text);
  }
}

}  // namespace tf
