#pragma once
// The engine's key-value preferences (int, float, text) kept in one JSON file in the
// data folder and written atomically on save. Until open() is called the store is in memory.
#include <string>

namespace tf {

class Prefs {
 public:
  // Loads the file; a missing, truncated or garbage file gives an empty store (an unreadable
  // one is logged as an error) and the next save replaces it.
  static void open(const std::string& filePath);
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
