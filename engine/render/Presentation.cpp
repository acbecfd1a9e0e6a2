#include "engine/render/Presentation.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Tween.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {
namespace {

// The first camera, depth first through the active scene then the kept-across-loads one,
// that is enabled on an active object with the tag. Inactive subtrees are skipped whole.
Camera* FindTaggedCamera(std::string_view tag) {
  Runtime* rt = Runtime::CurrentOrNull();
  if (rt == nullptr) return nullptr;
  for (Scene* scene : {&rt->activeScene(), &rt->persistentScene()}) {
    std::vector<GameObject*> stack;
    for (auto it = scene->roots().rbegin(); it != scene->roots().rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (o->IsDestroyed() || !o->activeInHierarchy()) continue;
      if (o->CompareTag(tag))
        for (Camera* c : o->GetComponents<Camera>())
          if (c->enabled()) return c;
      for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
  }
  return nullptr;
}

// The cameras whose OnEnable has come and OnDisable not yet: enabled, on active objects. Held
// by handle, so a camera whose runtime went away without disabling it reads as none. Never
// destroyed: a runtime torn down at exit, after the statics, still disables its cameras.
std::vector<Ref<Camera>>& EnabledCameras() {
  static auto* cameras = new std::vector<Ref<Camera>>;
  return *cameras;
}

void ForgetCamera(const Camera* camera) {
  std::erase_if(EnabledCameras(),
                [camera](const Ref<Camera>& c) { return c.get() == nullptr || c.get() == camera; });
}

std::string RangeMessage(int index, int count) {
  return "WorldLine index " + std::to_string(index) + " is out of range (positionCount " +
         std::to_string(count) + ")";
}

}  // namespace

// ---------------------------------------------------------------- Camera

Camera* Camera::main() {
  constexpr std::string_view kTag = "MainCamera";
  Runtime* rt = Runtime::CurrentOrNull();
  if (rt == nullptr) return nullptr;
  Camera* found = nullptr;
  for (const Ref<Camera>& ref : EnabledCameras()) {
    Camera* c = ref.get();
    if (c == nullptr || !c->gameObject().CompareTag(kTag)) continue;
    const Scene* scene = c->gameObject().scene();
    if (scene != &rt->activeScene() && scene != &rt->persistentScene()) continue;  // another runtime's
    if (found != nullptr) return FindTaggedCamera(kTag);  // several: the first in scene order
    found = c;
  }
  return found;
}

void Camera::OnEnable() {
  ForgetCamera(this);
  EnabledCameras().emplace_back(this);
}

void Camera::OnDisable() {
  ForgetCamera(this);
}

Mat4 Camera::ViewMatrix() const {
  // World to the camera's frame: x right, y up, z the way it looks. Scale plays no part.
  const Transform& t = transform();
  return glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(Mat4(1.f), -t.position());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  if (orthographic) {
    const float h = orthographicSize;
    return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, const Vec2& screenSize) const {
  // The camera draws into its viewport rectangle of the screen.
  const Vec2 origin = viewportMin * screenSize;
  const Vec2 size = (viewportMax - viewportMin) * screenSize;
  const float aspect = size.y > 0.f ? size.x / size.y : 1.f;
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.f);
  const glm::vec4 clip = ProjectionMatrix(aspect) * view;
  // Behind the camera the perspective divide mirrors x and y, as a projection does; the
  // negative depth tells such points apart. A point in the camera's own plane has no image.
  const float w = std::abs(clip.w) < 1e-6f ? std::copysign(1e-6f, clip.w) : clip.w;
  const Vec2 ndc{clip.x / w, clip.y / w};
  const Vec2 screen = origin + (ndc + 1.f) * 0.5f * size;
  return {screen.x, screen.y, view.z};
}

namespace {
Vec2& ScreenPixels() {
  static Vec2 pixels{1920.f, 1080.f};
  return pixels;
}
}  // namespace

Vec2 Screen::size() {
  return ScreenPixels();
}

void Screen::SetSize(const Vec2& pixels) {
  ScreenPixels() = {std::max(pixels.x, 1.f), std::max(pixels.y, 1.f)};
}

void Camera::Register(TypeRegistry& types) {
  types.Component<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("depth", &Camera::depth)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("viewportMin", &Camera::viewportMin)
      .Field("viewportMax", &Camera::viewportMax);
}

// ---------------------------------------------------------------- Light

void Light::Register(TypeRegistry& types) {
  types.Component<Light>("Light")
      .Field("kind", &Light::kind)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range);
}

// ---------------------------------------------------------------- Animator

void Animator::SetTrigger(const std::string& name) {
  if (name.empty()) throw ArgumentError("Animator trigger name is empty");
  fired_.push_back(name);
  if (std::find(pending_.begin(), pending_.end(), name) == pending_.end()) pending_.push_back(name);
  state = name;
}

void Animator::ResetTrigger(const std::string& name) {
  pending_.erase(std::remove(pending_.begin(), pending_.end(), name), pending_.end());
}

bool Animator::IsTriggerPending(const std::string& name) const {
  return std::find(pending_.begin(), pending_.end(), name) != pending_.end();
}

void Animator::Register(TypeRegistry& types) {
  types.Component<Animator>("Animator")
      .Field("state", &Animator::state)
      .Operation("SetTrigger", &Animator::SetTrigger)
      .Operation("ResetTrigger", &Animator::ResetTrigger);
}

// ---------------------------------------------------------------- VirtualCameraRig

void VirtualCameraRig::LateUpdate() {
  GameObject* target = follow.get();
  if (target == nullptr) return;
  const Transform& t = target->transform();
  const Vec3 wanted = t.position() + t.rotation() * followOffset;
  Transform& self = transform();
  Vec3 position = wanted;
  const bool jumped = cutDistance > 0.f && glm::length(self.position() - wanted) > cutDistance;
  if (damping > 0.f && placed_ && !jumped) {
    // What is left of the gap after dt: 1% after `damping` seconds, whatever the frame rate.
    const float dt = Runtime::Current().time().unscaledDeltaTime;
    const float left = std::pow(0.01f, dt / damping);
    position = wanted + (self.position() - wanted) * left;
  }
  self.SetPosition(position);
  placed_ = true;
  if (GameObject* look = lookAt.get()) {
    const Vec3 direction = look->transform().position() - position;
    if (glm::length(direction) > 1e-6f) self.SetRotation(LookRotation(direction));
  }
}

void VirtualCameraRig::Register(TypeRegistry& types) {
  types.Component<VirtualCameraRig>("VirtualCameraRig")
      .Field("follow", &VirtualCameraRig::follow)
      .Field("lookAt", &VirtualCameraRig::lookAt)
      .Field("followOffset", &VirtualCameraRig::followOffset)
      .Field("cutDistance", &VirtualCameraRig::cutDistance)
      .Field("damping", &VirtualCameraRig::damping)
      .ExecutionOrder(kExecutionOrder);
}

// ---------------------------------------------------------------- WorldLine

void WorldLine::SetPositionCount(int n) {
  if (n < 0) throw ArgumentError("WorldLine positionCount cannot be negative, got " + std::to_string(n));
  points_.resize(static_cast<size_t>(n), vec3::zero);
}

void WorldLine::SetPosition(int index, const Vec3& p) {
  if (index < 0 || index >= positionCount()) throw ArgumentError(RangeMessage(index, positionCount()));
  points_[static_cast<size_t>(index)] = p;
}

Vec3 WorldLine::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) throw ArgumentError(RangeMessage(index, positionCount()));
  return points_[static_cast<size_t>(index)];
}

void WorldLine::Register(TypeRegistry& types) {
  types.Component<WorldLine>("WorldLine").Field("color", &WorldLine::color).Field("width", &WorldLine::width);
}

// ---------------------------------------------------------------- MinimapLine

void MinimapLine::Register(TypeRegistry& types) {
  types.Component<MinimapLine>("MinimapLine")
      .Field("color", &MinimapLine::color)
      .Field("thickness", &MinimapLine::thickness)
      .Field("points", &MinimapLine::points);
}

namespace render {

void RegisterTypes(TypeRegistry& types) {
  Camera::Register(types);
  Light::Register(types);
  Animator::Register(types);
  VirtualCameraRig::Register(types);
  WorldLine::Register(types);
  MinimapLine::Register(types);
  ScaleTween::Register(types);
}

}  // namespace render

}  // namespace engine
