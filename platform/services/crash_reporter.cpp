/*
 * Sends crash reports to a JsonLinesFile; the last user id set stays in memory and is stamped on
 * later exceptions, so one recorded before setUserId() carries an empty id.
 */
#include "platform/services/crash_reporter.h"

namespace tf {

LocalCrashReporter::LocalCrashReporter(const std::filesystem::path& dataDir)
    : file_(dataDir.empty() ? std::filesystem::path() : dataDir / "reports" / "crashes.jsonl") {}

void LocalCrashReporter::setUserId(const std::string& userId) {
  userId_ = userId;
  file_.append({{"kind", "userId"}, {"userId", userId}});
}

void LocalCrashReporter::recordException(const std::string& message, const std::string& context) {
  file_.append({{"kind", "exception"}, {"userId", userId_}, {"message", message}, {"context", context}});
}

}  // namespace tf
