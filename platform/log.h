#pragma once
// Levelled logging with one global switch; errors can also go to a file in the data folder.
#include <functional>
#include <string>
#include <string_view>

namespace tf::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The global switch: when off, only errors are written (and only to the error file, if set).
void setEnabled(bool on);
bool enabled();
void setMinLevel(Level level);

// Errors are appended here whatever the switch says, so a player's problem can be diagnosed.
void setErrorFile(const std::string& path);

// Tests capture what is logged.
using Sink = std::function<void(Level, std::string_view)>;
void setSink(Sink sink);

void write(Level level, std::string_view message);
inline void debug(std::string_view m) { write(Level::Debug, m); }
inline void info(std::string_view m) { write(Level::Info, m); }
inline void warning(std::string_view m) { write(Level::Warning, m); }
inline void error(std::string_view m) { write(Level::Error, m); }

}  // namespace tf::log
