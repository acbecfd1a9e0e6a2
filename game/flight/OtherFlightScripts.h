#pragma once
// Stand-alone flyers that steer a rigid body from the input axes and keys instead of the
// on-screen controls, and a head-up display for the jet. Scenes use them as they like.
#include "engine/physics/Physics.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace game {

// Turns by the axes and keeps flying forward at a constant speed.
class FlightScript : public engine::Component {
 public:
  float AmbientSpeed = 100.f;
  float RotationSpeed = 100.f;
  engine::Ref<engine::Rigidbody> _rigidBody;

  void Start() override;
  void FixedUpdate() override;
  static void Register(engine::TypeRegistry& types);
};

// Applies relative torques while letter keys are held.
class test : public engine::Component {  // NOLINT(readability-identifier-naming): content names it so
 public:
  float speed = 1.f;
  float speedLimit = 1.f;
  float rollConstant = 1000.f;
  float pitchConstant = 1000.f;
  float yawConstant = 1000.f;
  float highSpeedYaw = 2500.f;
  float gravity = 100.f;
  float normalAngularDrag = 2.f;
  float emergAngularDrag = 10.f;
  float angSpeedLimitSqr = 10.f;
  bool A = false, W = false, S = false, D = false;
  bool Q = false, E = false;
  engine::Vec3 thrust{0.f};
  engine::Ref<engine::Rigidbody> rigidBody;

  void Start() override;
  void FixedUpdate() override;
  static void Register(engine::TypeRegistry& types);
};

// Stick and throttle of a jet, from the player's input axes or set by code.
class StickInput : public engine::Component {
 public:
  static constexpr float ThrottleNeutral = 0.33f;
  static constexpr float ThrottleMin = 0.1f;
  static constexpr float ThrottleMax = 1.0f;
  static constexpr float ThrottleSpeed = 2.0f;

  bool isPlayer = false;
  engine::Vec3 stickInput{0.f};  // x pitch, y yaw, z roll
  float throttle = 0.f;
  bool yawDefined = false;
  bool throttleDefined = false;

  float Pitch() const { return stickInput.x; }
  void SetPitch(float v) { stickInput.x = v; }
  float Yaw() const { return stickInput.y; }
  void SetYaw(float v) { stickInput.y = v; }
  float Roll() const { return stickInput.z; }
  void SetRoll(float v) { stickInput.z = v; }
  engine::Vec3 Combined() const { return stickInput; }
  void SetCombined(const engine::Vec3& v) { stickInput = v; }
  float Throttle() const { return throttle; }
  void SetThrottle(float v) { throttle = v; }

  void Awake() override;
  void Update() override;
  static void Register(engine::TypeRegistry& types);
};

// An arcade jet: an easing throttle, thrust along the nose, turning torques and a bank turn.
class JetMovement : public engine::Component {
 public:
  static constexpr float kForceMult = 100.f;

  engine::Ref<StickInput> input;
  engine::Vec3 turnTorques{60.f, 10.f, 90.f};
  float bankTorque = 5.f;
  float maxThrust = 3000.f;
  float acceleration = 10.f;
  float brakeDrag = 5.f;
  engine::Ref<engine::Rigidbody> rigid;
  float throttleTrue = 0.33f;

  engine::Rigidbody* Rigidbody() const { return rigid.get(); }
  StickInput* Input() const { return input.get(); }

  void Start() override;
  void FixedUpdate() override;
  static void Register(engine::TypeRegistry& types);
};

// Nose cross, flight-path marker and speed, altitude and throttle texts for a jet.
class HeadsUpDisplay : public engine::Component {
 public:
  static constexpr float kProjectionDistance = 500.f;

  engine::Ref<engine::Rigidbody> plane;
  engine::Ref<engine::Image> fpm;
  engine::Ref<engine::Image> cross;
  engine::Ref<engine::Text> speed;
  engine::Ref<engine::Text> altitude;
  engine::Ref<engine::Text> throttle;

  void Start() override;
  void Update() override;
  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
