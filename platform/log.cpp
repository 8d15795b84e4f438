/*
 * Sends each message to up to three places: the sink, the error file and stderr, each with its own
 * condition, all read from settings shared by the whole program.
 */
#include "platform/log.h"

#include <cstdio>
#include <ctime>
#include <fstream>

namespace tf::log {
namespace {
bool g_enabled = true;
Level g_min = Level::Info;
std::string g_errorFile;
Sink g_sink;

const char* name(Level l) {
  switch (l) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "?";
}
}  // namespace

void setEnabled(bool on) { g_enabled = on; }
bool enabled() { return g_enabled; }
void setMinLevel(Level level) { g_min = level; }
void setErrorFile(const std::string& path) { g_errorFile = path; }
void setSink(Sink sink) { g_sink = std::move(sink); }

void write(Level level, std::string_view message) {
  if (g_sink) {
    g_sink(level, message);
  }
  // The file is reopened for each error and closed again at the end of the block, so the line is
  // on its way to disk at once.
  if (level == Level::Error && !g_errorFile.empty()) {
    std::ofstream out(g_errorFile, std::ios::app);
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    out << stamp << " " << message << "\n";
  }
  // A sink replaces stderr but not the error file; without one, only errors get through while the
  // switch is off.
  if (g_sink || level < g_min || (!g_enabled && level != Level::Error)) {
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", name(level), static_cast<int>(message.size()), message.data());
}

}  // namespace tf::log
