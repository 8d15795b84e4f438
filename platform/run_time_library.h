#pragma once
// A shared library loaded when the program first needs it rather than when it starts, and its
// functions found by name. It stays loaded for the rest of the run.
//   RunTimeLibrary so("libfoo.so.1", "sounds are off", log::Level::Warning);
//   so.bind(fooInit, "foo_init");
//   if (!so.ok()) ...   // the library or one of the functions is missing (each logged)
#include <dlfcn.h>

#include <string>
#include <utility>

#include "platform/log.h"

namespace tf {

class RunTimeLibrary {
 public:
  // `without` says what the game goes without when the library cannot be used.
  RunTimeLibrary(const char* soname, std::string without, log::Level level)
      : soname_(soname), without_(std::move(without)), level_(level) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* why = dlerror();
      log::write(level_, "Cannot load " + soname_ + "; " + without_ + ": " + (why ? why : "?"));
    }
  }

  template <class Fn>
  void bind(Fn& fn, const char* name) {
    fn = handle_ ? reinterpret_cast<Fn>(dlsym(handle_, name)) : nullptr;
    if (handle_ && !fn) {
      log::write(level_, soname_ + " lacks " + name + "; " + without_);
      complete_ = false;
    }
  }

  bool ok() const { return handle_ && complete_; }

 private:
  std::string soname_;
  std::string without_;
  log::Level level_;
  void* handle_ = nullptr;
  bool complete_ = true;
};

}  // namespace tf
