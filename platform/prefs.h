#pragma once
// The engine's key-value preferences (int, float, text) kept in one JSON file in the
// data folder and written atomically on save. Until open() is called the store is in memory.
#include <string>
#include <string_view>

namespace tf {

class Prefs {
 public:
  // Loads the file; a missing, truncated or garbage file gives an empty store. An unreadable
  // one is logged as an error and moved aside before the next save writes a new one.
  static void open(const std::string& filePath);
  // Replaces the store with the preferences in a file's text; false (and an empty store) when
  // the text is unreadable. Does not change where save() writes.
  static bool readText(std::string_view text);
  // An empty store that save() never writes anywhere (tests).
  static void openInMemory();

  // A key read with another type than it was stored with returns the default.
  static int getInt(const std::string& key, int def = 0);
  static void setInt(const std::string& key, int value);
  static float getFloat(const std::string& key, float def = 0);
  static void setFloat(const std::string& key, float value);
  static std::string getString(const std::string& key, const std::string& def = "");
  static void setString(const std::string& key, const std::string& value);

  static bool hasKey(const std::string& key);
  static void deleteKey(const std::string& key);
  static void deleteAll();
  static void save();
};

}  // namespace tf
