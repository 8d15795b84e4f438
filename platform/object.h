#pragma once
// Checked handles: an Object can be referred to by Handle<T>, which reads as dead
// (null) once the object is destroyed or marked destroyed, never dangling.
#include <memory>

namespace tf {

class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  bool isAlive() const { return life_ != nullptr; }
  std::weak_ptr<void> lifeToken() const { return life_; }

 protected:
  // Called when the object is destroyed but its memory is kept until the end of the frame.
  void markDead() { life_.reset(); }

 private:
  std::shared_ptr<char> life_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : ptr_(object), life_(object ? object->lifeToken() : std::weak_ptr<void>()) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() { *this = Handle(); }

  template <class U>
  Handle<U> as() const {
    return Handle<U>(dynamic_cast<U*>(get()));
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace tf
