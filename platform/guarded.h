#pragma once
// Callbacks that outlive their owner safely: guarded(owner, fn) wraps fn so that it runs
// with the owner only while the owner is alive, and does nothing once it is destroyed.
// fn is a member function pointer or a callable taking the owner by reference first:
//   button->onClick(guarded(this, &InfoDialog::onBtnOk));
//   request(guarded(this, [](Hud& hud, int status) { hud.onReply(status); }));
#include <functional>
#include <utility>

#include "platform/object.h"

namespace tf {

template <class T, class F>
auto guarded(T* owner, F fn) {
  return [h = Handle<T>(owner), fn = std::move(fn)](auto&&... args) {
    if (T* o = h.get()) std::invoke(fn, *o, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace tf
