#pragma once
// What the window shows, as headless state: cameras, lights, animators with named triggers,
// the follow camera rig, the world's guide line and the minimap's route line. The window
// backend draws these; game code and tests read and set them.
#include <string>
#include <vector>

#include "engine/runtime/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {

class TypeRegistry;
class GameObject;

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 20000.f;
  int depth = 0;  // higher draws later (on top)
  bool orthographic = false;
  float orthographicSize = 100.f;
  Vec2 viewportMin{0.f, 0.f};  // normalised viewport rectangle (the minimap draws in a corner)
  Vec2 viewportMax{1.f, 1.f};

  // The enabled, active camera tagged "MainCamera" (the first found), or none. Cheap enough to
  // ask every frame from every component: the cameras on active objects keep a list of
  // themselves, and the scenes are walked only when several of them carry the tag.
  static Camera* main();
  // Screen pixels (x right, y up from the bottom left) and depth of a world point: its
  // distance along the camera's forward, negative behind it. The camera draws into its
  // viewport rectangle of the screen.
  Vec3 WorldToScreenPoint(const Vec3& world, const Vec2& screenSize = {1920.f, 1080.f}) const;
  // World to the camera's frame (left-handed: it looks along its +z).
  Mat4 ViewMatrix() const;
  // To clip space with depth -1..1 at the clip planes; aspect is width over height.
  Mat4 ProjectionMatrix(float aspect) const;

  void OnEnable() override;
  void OnDisable() override;
  static void Register(TypeRegistry& types);
};

// The screen the game is shown on, in pixels: the window sets it each frame; without one it
// is the 1920x1080 reference screen, or what the run says.
class Screen {
 public:
  static Vec2 size();
  static void SetSize(const Vec2& pixels);
};

// A light is on while the component is enabled.
class Light : public Component {
 public:
  enum Kind { Directional = 0, Point = 1, Spot = 2 };
  int kind = Point;
  Color color = Color::White();
  float intensity = 1.f;
  float range = 10.f;

  static void Register(TypeRegistry& types);
};

// Plays named animations on named triggers. Headless it has no clips: it records the
// triggers in order and holds the state the last trigger moved it to (the state is named
// after the trigger). A trigger stays pending, as one no transition has taken, until
// ResetTrigger drops it.
class Animator : public Component {
 public:
  std::string state;  // current state name; the window backend animates towards it

  void SetTrigger(const std::string& name);  // an empty name raises ArgumentError
  void ResetTrigger(const std::string& name);
  bool IsTriggerPending(const std::string& name) const;
  // Every trigger set, in order, repeats included; ResetTrigger leaves this alone.
  const std::vector<std::string>& firedTriggers() const { return fired_; }

  static void Register(TypeRegistry& types);

 private:
  std::vector<std::string> fired_;
  std::vector<std::string> pending_;
};

// The follow camera: after every frame's LateUpdate of the game it places its object at the
// follow target's position plus followOffset in the target's frame and turns it to the
// look-at target. Disabled, or without a follow target, it leaves its object alone; without a
// look-at target it keeps its rotation.
class VirtualCameraRig : public Component {
 public:
  // Late in every phase, so the targets have moved for the frame before the rig follows.
  static constexpr int kExecutionOrder = 1000;

  Ref<GameObject> follow;
  Ref<GameObject> lookAt;
  Vec3 followOffset{0.f, 1.f, -4.f};
  // Seconds of unscaled time to close 99% of the gap; 0 = rigid. The first placement after
  // the rig is enabled is rigid either way, so it does not fly in from where it stood.
  float damping = 0.f;
  // A gap wider than this (world units) means the target jumped (a relocation, fast travel):
  // the rig cuts to it instead of easing across the world. 0: never.
  float cutDistance = 0.f;

  void OnEnable() override { placed_ = false; }
  void LateUpdate() override;
  static void Register(TypeRegistry& types);

 private:
  bool placed_ = false;
};

// A line through world points (the guide line to a job's destination).
class WorldLine : public Component {
 public:
  Color color = Color::Yellow();
  float width = 1.f;

  int positionCount() const { return static_cast<int>(points_.size()); }
  void SetPositionCount(int n);
  void SetPosition(int index, const Vec3& p);  // index out of range: ArgumentError
  Vec3 GetPosition(int index) const;

  static void Register(TypeRegistry& types);

 private:
  std::vector<Vec3> points_;
};

// A line through points on the minimap, in the minimap's own 2D units.
class MinimapLine : public Component {
 public:
  Color color = Color::Yellow();
  float thickness = 4.f;
  std::vector<Vec2> points;

  static void Register(TypeRegistry& types);
};

namespace render {
void RegisterTypes(TypeRegistry& types);
}  // namespace render

}  // namespace engine
