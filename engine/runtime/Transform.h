#pragma once
// The placement of an object: local position, rotation and scale under its parent, with the
// world placement derived. The hierarchy itself (parent, children) lives on GameObject; the
// transform is the usual way to walk it.
#include <cstdint>
#include <string_view>

#include "engine/runtime/Math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  // Local placement.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
  }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
  }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
  }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) {
    localRotation_ = EulerToQuat(e);
    Touch();
  }

  // World placement.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * vec3::forward; }
  Vec3 right() const { return rotation() * vec3::right; }
  Vec3 up() const { return rotation() * vec3::up; }

  Mat4 localMatrix() const;
  Mat4 localToWorldMatrix() const;
  // A world placement worked out once, for the transforms right below it to take theirs from
  // without walking up again: the values localToWorldMatrix() and rotation() give.
  struct World {
    Mat4 matrix;
    Quat rotation;
    Vec3 TransformPoint(const Vec3& local) const { return Vec3(matrix * glm::vec4(local, 1.f)); }
  };
  World world() const { return {localToWorldMatrix(), rotation()}; }
  // This transform's, from its parent's world().
  World WorldUnder(const World& parent) const {
    return {parent.matrix * localMatrix(), glm::normalize(parent.rotation * localRotation_)};
  }
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = vec3::up);

  // Hierarchy.
  Transform* parent() const;
  Transform& root();
  // Moves this object under parent (nullptr: to the scene's roots). With worldPositionStays
  // the world placement is kept and the local one recomputed; otherwise the local is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform& GetChild(int index) const;  // throws ArgumentError when out of range
  // A child by name, or a path of names "a/b/c" below this one; nullptr when absent.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform& ancestor) const;

  // Change tracking for the systems that mirror placements (physics). Every change of the
  // local placement or of the parent takes a new stamp from one counter shared by all
  // transforms, so a world placement changed anywhere up the parent chain shows as a stamp
  // on the chain newer than the one last seen. A watched transform also reports each of its
  // changes to the change hook, so watchers need not poll it.
  uint64_t changeStamp() const { return stamp_; }
  bool watched() const { return watched_; }
  void SetWatched(bool watched) { watched_ = watched; }
  using ChangeHook = void (*)(Transform& changed);
  static void SetChangeHook(ChangeHook hook) { changeHook_ = hook; }

 private:
  void Touch() {
    stamp_ = ++stampCounter_;
    if (watched_ && changeHook_ != nullptr) changeHook_(*this);
  }

  inline static uint64_t stampCounter_ = 0;
  inline static ChangeHook changeHook_ = nullptr;
  GameObject& owner_;
  Vec3 localPosition_ = vec3::zero;
  Quat localRotation_ = IdentityQuat();
  Vec3 localScale_ = vec3::one;
  uint64_t stamp_ = 0;
  bool watched_ = false;
};

}  // namespace engine
