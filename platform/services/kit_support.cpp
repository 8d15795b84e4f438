/*
 * Holds the answering machinery of the scripted fakes and the writer of the report files. A fake
 * hands both outcomes of an operation to deliver(), which posts one to the main dispatcher or
 * holds the pair until release(). Neither runs a callback itself, so a caller has returned before
 * its answer arrives.
 */
#include "platform/services/kit_support.h"

#include <ctime>
#include <fstream>

#include "platform/log.h"
#include "platform/time.h"

namespace tf {

void Script::set(const std::string& op, Reply reply) { replies_[op] = reply; }

Reply Script::replyFor(const std::string& op) const {
  auto it = replies_.find(op);
  return it == replies_.end() ? Reply::Succeed : it->second;
}

void Script::deliver(const std::string& op, std::function<void()> onSuccess, std::function<void()> onFailure) {
  calls_.push_back(op);
  auto noop = [] {};
  // Calling an empty std::function throws, so a fake may pass {} for an outcome that needs no
  // action.
  if (!onSuccess) onSuccess = noop;
  if (!onFailure) onFailure = noop;
  switch (replyFor(op)) {
    case Reply::Succeed: Dispatcher::main().post(std::move(onSuccess)); break;
    case Reply::Fail: Dispatcher::main().post(std::move(onFailure)); break;
    case Reply::Hold: held_.emplace_back(std::move(onSuccess), std::move(onFailure)); break;
    case Reply::Twice:
      // The first post has to copy, since the second still needs the callback.
      Dispatcher::main().post(onSuccess);
      Dispatcher::main().post(std::move(onSuccess));
      break;
  }
}

int Script::release(bool succeed) {
  auto held = std::move(held_);
  held_.clear();
  for (auto& [ok, fail] : held) {
    Dispatcher::main().post(succeed ? std::move(ok) : std::move(fail));
  }
  return static_cast<int>(held.size());
}

int Script::count(const std::string& op) const {
  int n = 0;
  for (const std::string& c : calls_) {
    n += c == op;
  }
  return n;
}

std::string utcStamp() {
  std::time_t t = std::chrono::system_clock::to_time_t(Clock::wallNow());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

void JsonLinesFile::append(const nlohmann::ordered_json& record) {
  if (file_.empty()) {
    return;
  }
  nlohmann::ordered_json line = {{"time", utcStamp()}};
  // A record key called "time" would replace the stamp's value.
  for (auto& [k, v] : record.items()) {
    line[k] = v;
  }
  std::lock_guard lock(mutex_);
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  // Invalid UTF-8 becomes the replacement character; by default dump() would throw.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!out) {
    log::error("Could not append to " + file_.string());
  }
}

}  // namespace tf
