#pragma once
// What every service kit shares: callbacks and listeners tied to their owner's life and always
// delivered later on the main loop, the scripted replies of the test fakes, and the JSON-lines
// report files of the local stand-ins.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/dispatcher.h"
#include "platform/object.h"

namespace tf {

// A completion callback. Bound to an owner, it runs only while the owner lives.
template <class... A>
class Callback {
 public:
  Callback() = default;
  template <class F, class = std::enable_if_t<std::is_constructible_v<std::function<void(A...)>, F> &&
                                              !std::is_same_v<std::decay_t<F>, Callback>>>
  Callback(F fn) : fn_(std::move(fn)) {}
  Callback(const Object& owner, std::function<void(A...)> fn)
      : fn_(std::move(fn)), owner_(owner.lifeToken()), owned_(true) {}
  Callback(std::weak_ptr<void> owner, std::function<void(A...)> fn)
      : fn_(std::move(fn)), owner_(std::move(owner)), owned_(true) {}

  bool alive() const { return fn_ && !(owned_ && owner_.expired()); }
  explicit operator bool() const { return alive(); }
  void operator()(A... args) const {
    if (alive()) {
      fn_(args...);
    }
  }
  // Runs on the next drain of the main-thread dispatcher (safe from any thread).
  void later(A... args) const {
    if (fn_) {
      Dispatcher::main().post([self = *this, tup = std::make_tuple(args...)] { std::apply(self, tup); });
    }
  }

 private:
  std::function<void(A...)> fn_;
  std::weak_ptr<void> owner_;
  bool owned_ = false;
};

// A listener object the kit calls; with a life token it is skipped once its owner is gone.
template <class T>
class ListenerRef {
 public:
  ListenerRef() = default;
  ListenerRef(T* listener) : ptr_(listener) {}
  ListenerRef(T* listener, std::weak_ptr<void> life) : ptr_(listener), life_(std::move(life)), owned_(true) {}

  T* get() const { return owned_ && life_.expired() ? nullptr : ptr_; }
  // Calls the listener on the next drain of the main-thread dispatcher.
  void later(std::function<void(T&)> call) const {
    if (ptr_) {
      Dispatcher::main().post([self = *this, call = std::move(call)] {
        if (T* l = self.get()) {
          call(*l);
        }
      });
    }
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
  bool owned_ = false;
};

// How a scripted fake answers one operation.
enum class Reply {
  Succeed,  // the success callback, on the next drain
  Fail,     // the failure callback, on the next drain
  Hold,     // nothing until the test calls release(): a late callback
  Twice,    // the success callback twice: a repeated callback
};

class Script {
 public:
  void set(const std::string& op, Reply reply);
  Reply replyFor(const std::string& op) const;
  // Records the call and schedules success or failure as scripted for op.
  void deliver(const std::string& op, std::function<void()> onSuccess, std::function<void()> onFailure);
  // Schedules every held answer (success, or failure when succeed is false); returns how many.
  int release(bool succeed = true);
  size_t held() const { return held_.size(); }
  const std::vector<std::string>& calls() const { return calls_; }
  int count(const std::string& op) const;

 private:
  std::map<std::string, Reply> replies_;
  std::vector<std::pair<std::function<void()>, std::function<void()>>> held_;
  std::vector<std::string> calls_;
};

// Appends one JSON object a line to a report file, so a person can read what the game reported.
// An empty path writes nothing.
class JsonLinesFile {
 public:
  JsonLinesFile() = default;
  explicit JsonLinesFile(std::filesystem::path file) : file_(std::move(file)) {}
  // Adds "time" (the wall clock, UTC) before the record's own keys.
  void append(const nlohmann::ordered_json& record);
  const std::filesystem::path& path() const { return file_; }

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
};

// The wall clock as "yyyy-MM-dd HH:mm:ss" in UTC.
std::string utcStamp();

}  // namespace tf
