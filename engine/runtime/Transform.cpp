/*
 * Derives world placements by walking up the parent chain on each call, and turns world values
 * given to the setters back into local ones. No world value is cached, so a parent's move shows in
 * its children at once, without a stamp on them. SetParent moves the owning pointer between child
 * lists and scene roots, restores the placement if asked, and last tells the runtime when the move
 * switched the object on or off.
 */
#include "engine/runtime/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/Errors.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace engine {

Mat4 Transform::localMatrix() const {
  // Translation times rotation times scale, written out: the rotation's columns scaled, the
  // position as the last column (the products with the translation's ones and zeros are exact).
  Mat4 m = glm::mat4_cast(localRotation_);
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = glm::vec4(localPosition_, 1.f);
  return m;
}

Mat4 Transform::localToWorldMatrix() const {
  const Transform* p = parent();
  return p != nullptr ? p->localToWorldMatrix() * localMatrix() : localMatrix();
}

// Needs a scale other than 0 on each axis, here and on the ancestors, for the matrix to have an
// inverse.
Mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p != nullptr ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p != nullptr ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

// Multiplies axis by axis without regard to rotation. A child turned 90 degrees about z under a
// parent scaled (2, 1, 1) still reads (2, 1, 1), though its own x axis is stretched by 1 and its y
// axis by 2.
Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p != nullptr ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
  const Transform* par = parent();
  localPosition_ = par != nullptr ? par->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(const Quat& q) {
  const Transform* par = parent();
  // World rotation is parent times local, so the parent's inverse goes on the left to leave the
  // local part.
  localRotation_ = glm::normalize(par != nullptr ? glm::inverse(par->rotation()) * q : q);
  Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(localToWorldMatrix() * glm::vec4(local, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocalMatrix() * glm::vec4(world, 1.f));
}

void Transform::Translate(const Vec3& delta, Space space) {
  // Self turns delta but does not scale it: a length of 2 moves the object 2 world units even
  // under a parent scaled by 3.
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat r = EulerToQuat(eulerDegrees);
  if (space == Space::Self) {
    // A factor on the right turns about the object's own axes; on the left, as in the other
    // branch, about the world's.
    localRotation_ = glm::normalize(localRotation_ * r);
    Touch();
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 dir = worldTarget - position();
  // A target at nearly the same point gives no direction to look in, so the rotation stays as it
  // is.
  if (glm::length(dir) > 1e-6f) SetRotation(LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p != nullptr ? &p->transform() : nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return *t;
}

int Transform::childCount() const {
  return static_cast<int>(owner_.children().size());
}

Transform& Transform::GetChild(int index) const {
  const auto& kids = owner_.children();
  if (index < 0 || index >= static_cast<int>(kids.size()))
    throw ArgumentError("child index " + std::to_string(index) + " is out of range for '" + owner_.Path() +
                        "' with " + std::to_string(kids.size()) + " children");
  return kids[static_cast<size_t>(index)]->transform();
}

// An empty path gives this transform itself. Each name takes the first matching child and the
// search never goes back: with two children "a", only the first is searched for "a/b".
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : t->owner_.children())
      if (child->name() == part && !child->IsDestroyed()) {
        next = &child->transform();
        break;
      }
    if (next == nullptr) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

// A root gives 0 whatever its place in the scene's list.
int Transform::GetSiblingIndex() const {
  const GameObject* p = owner_.parent();
  if (p == nullptr) return 0;
  const auto& kids = p->children();
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i].get() == &owner_) return static_cast<int>(i);
  return 0;
}

// A transform counts as its own child here, which lets SetParent refuse the object itself along
// with its descendants.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent()) return;
  if (newParent != nullptr && newParent->IsChildOf(*this))
    throw ArgumentError("cannot put '" + owner_.Path() + "' under its own descendant");
  // Taken before the parent changes, since these getters read through the current one.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  std::shared_ptr<GameObject> self;
  if (GameObject* old = owner_.parent()) {
    auto& kids = old->children_;
    for (auto it = kids.begin(); it != kids.end(); ++it)
      if (it->get() == &owner_) {
        // Holds a reference across the erase, which could otherwise drop the last one and destroy
        // this transform in mid-call.
        self = *it;
        kids.erase(it);
        old->CountInterface(-owner_.interfaceInSubtree_);
        break;
      }
  } else if (owner_.scene() != nullptr) {
    self = owner_.scene()->RemoveRoot(owner_);
  }
  // Reached when no list held the object, as with the root of a detached tree.
  if (!self) self = std::static_pointer_cast<GameObject>(owner_.shared_from_this());

  if (newParent != nullptr) {
    GameObject& np = newParent->gameObject();
    owner_.parent_ = &np;
    np.children_.push_back(self);
    np.CountInterface(owner_.interfaceInSubtree_);
    owner_.SetSceneRecursive(np.scene());
  } else {
    owner_.parent_ = nullptr;
    // An object leaving its parent stays in its own scene; only one without a scene joins the
    // active one.
    Scene* scene = owner_.scene() != nullptr ? owner_.scene() : &runtime().activeScene();
    scene->AddRoot(self);
    owner_.SetSceneRecursive(scene);
  }

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 ps = newParent != nullptr ? newParent->lossyScale() : vec3::one;
    // World scale 6 under a parent of 2 becomes local 3. A parent axis of 0 cannot be divided by,
    // so the world value is taken unchanged.
    localScale_ = Vec3(ps.x != 0.f ? worldScale.x / ps.x : worldScale.x,
                       ps.y != 0.f ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0.f ? worldScale.z / ps.z : worldScale.z);
  }
  Touch();  // a new parent is a new placement, kept or not

  const bool parentActive = newParent == nullptr || newParent->gameObject().activeInHierarchy();
  const bool nowLive = newParent == nullptr || newParent->gameObject().IsLive();
  // Both must be read before the refresh below, or the change in activity could not be told.
  const bool wasLive = owner_.IsLive();
  const bool wasActive = owner_.activeInHierarchy() && wasLive;
  owner_.RefreshActiveInHierarchy(parentActive);
  // Under a dormant parent the flags are refreshed but no activation hook runs.
  if (!nowLive) return;
  const bool nowActive = owner_.activeInHierarchy();
  // Activated when a dormant tree joins a live one, or when it becomes active in one.
  if (!wasLive || (!wasActive && nowActive)) {
    runtime().OnActivated(owner_);
  } else if (wasActive && !nowActive) {
    runtime().OnDeactivated(owner_);
  }
}

}  // namespace engine
