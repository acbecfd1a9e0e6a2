#pragma once
// The base of everything the runtime owns and hands out by Ref: objects, components, assets.
#include <memory>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // True once the runtime has destroyed it; every Ref to it reads as none from then on.
  bool IsDestroyed() const { return destroyed_; }

 private:
  friend class Runtime;
  friend class GameObject;
  bool destroyed_ = false;
};

}  // namespace engine
