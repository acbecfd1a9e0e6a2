/*
 * Flies rigid bodies from raw input in three independent ways and draws a display for one of them.
 * FlightScript sets rotation and velocity outright, and test adds torques from keys. The jet is a
 * chain: StickInput writes stick and throttle each frame, JetMovement turns them into forces on
 * each physics step, and HeadsUpDisplay reads the body and the StickInput beside it. Input is
 * sampled in Update but used in FixedUpdate, so a physics step works with the values of the latest
 * frame.
 */
#include "game/flight/OtherFlightScripts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/Widgets.h"

namespace game {
namespace {

// Lands exactly on the target instead of overshooting, so repeated calls come to rest there. From
// 0.33 towards 1 with a step of 0.04 it gives 0.37. maxDelta must not be negative.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Where t lies between a and b, clamped to 0..1.
float InverseLerp(float a, float b, float t) {
  // Equal ends would divide by zero, so they count as 0.
  if (a == b) return 0.f;
  return std::clamp((t - a) / (b - a), 0.f, 1.f);
}

std::string Whole(float v) {
  return engine::text::FormatInt(static_cast<long long>(std::nearbyint(v)));
}

}  // namespace

// ---------------------------------------------------------------- FlightScript

void FlightScript::Start() {
  // This replaces any reference set in content, so the body has to be on this same object.
  _rigidBody = gameObject().GetComponent<engine::Rigidbody>();
}

void FlightScript::FixedUpdate() {
  const float h = engine::time().fixedDeltaTime;
  auto& in = engine::input();
  // Input is scaled by the step length, so the turn rate does not depend on the physics rate: at
  // 0.02 s and a speed of 100, full input adds 2 to an angle.
  const engine::Vec3 turn{-in.GetAxis("Vertical") * h * RotationSpeed,
                          in.GetAxis("Horizontal") * h * RotationSpeed,
                          -in.GetAxis("Roll") * h * RotationSpeed};
  engine::Rigidbody& body = *_rigidBody;
  // Multiplying on the right applies the turn about the body's own axes. Normalizing each step
  // stops rounding errors from building up in the quaternion.
  const engine::Quat rotated = glm::normalize(body.rotation() * engine::EulerToQuat(turn));
  body.gameObject().transform().SetRotation(rotated);  // set at once, as a teleport
  // Velocity follows the new rotation within the same step. It is overwritten each time, so speed
  // gained from gravity or contacts does not accumulate.
  body.SetVelocity(rotated * engine::vec3::forward * h * AmbientSpeed);
}

void FlightScript::Register(engine::TypeRegistry& types) {
  types.Component<FlightScript>("FlightScript")
      .Field("AmbientSpeed", &FlightScript::AmbientSpeed)
      .Field("RotationSpeed", &FlightScript::RotationSpeed)
      .Field("_rigidBody", &FlightScript::_rigidBody);
}

// ---------------------------------------------------------------- test

void test::Start() {
  rigidBody = gameObject().GetComponent<engine::Rigidbody>();
}

void test::FixedUpdate() {
  auto& in = engine::input();
  Q = in.GetKey("q");
  E = in.GetKey("e");
  W = in.GetKey("w");
  S = in.GetKey("s");
  D = in.GetKey("d");
  A = in.GetKey("a");
  engine::Rigidbody& body = *rigidBody;
  // The pitch and yaw keys add up: each applies the running sum.
  thrust = engine::vec3::zero;
  // Order matters because thrust carries over. With the default constants, W and A together apply
  // (1000, 0, 0) and then (1000, -1000, 0), 2000 of pitch in all. W and S together apply 1000 and
  // then 0.
  if (W) {
    thrust += engine::Vec3(1, 0, 0) * pitchConstant;
    body.AddRelativeTorque(thrust);
  }
  if (S) {
    thrust += engine::Vec3(-1, 0, 0) * pitchConstant;
    body.AddRelativeTorque(thrust);
  }
  if (A) {
    thrust += engine::Vec3(0, -1, 0) * yawConstant;
    body.AddRelativeTorque(thrust);
  }
  if (D) {
    thrust += engine::Vec3(0, 1, 0) * yawConstant;
    body.AddRelativeTorque(thrust);
  }
  // Roll stays out of the running sum, so Q and E held together cancel exactly.
  if (Q) body.AddRelativeTorque(engine::Vec3(0, 0, 1) * rollConstant);
  if (E) body.AddRelativeTorque(engine::Vec3(0, 0, -1) * rollConstant);
  // The direction is the world's forward, not the nose, and the whole velocity is replaced.
  if (in.GetKey("space")) body.SetVelocity(engine::vec3::forward * 10.f);
}

void test::Register(engine::TypeRegistry& types) {
  types.Component<test>("test")
      .Field("speed", &test::speed)
      .Field("speedLimit", &test::speedLimit)
      .Field("rollConstant", &test::rollConstant)
      .Field("pitchConstant", &test::pitchConstant)
      .Field("yawConstant", &test::yawConstant)
      .Field("highSpeedYaw", &test::highSpeedYaw)
      .Field("gravity", &test::gravity)
      .Field("A", &test::A)
      .Field("W", &test::W)
      .Field("S", &test::S)
      .Field("D", &test::D);
}

// ---------------------------------------------------------------- StickInput

void StickInput::Awake() {
  // The reads are probes whose results are dropped: an undefined name throws ArgumentError, which
  // leaves the flag false. Update then skips that input instead of throwing every frame.
  auto& in = engine::input();
  try {
    in.GetAxis("Yaw");
    yawDefined = true;
  } catch (const engine::ArgumentError& e) {
    engine::log::Warning("{}", e.what());
    engine::log::Warning("{}: \"Yaw\" axis not defined in the input settings, rudder will not work.",
                         gameObject().name());
  }
  // One flag covers both buttons, so a single missing one turns off the whole throttle control.
  try {
    in.GetButton("ThrottleUp");
    in.GetButton("ThrottleDown");
    throttleDefined = true;
  } catch (const engine::ArgumentError& e) {
    engine::log::Warning("{}", e.what());
    engine::log::Warning(
        "{}: \"ThrottleUp\" and \"ThrottleDown\" buttons not defined in the input settings, throttle "
        "control will not work.",
        gameObject().name());
  }
}

void StickInput::Update() {
  // For a stick that is not the player's, the values stay as other code set them.
  if (!isPlayer) return;
  auto& in = engine::input();
  stickInput.x = in.GetAxis("Vertical");
  // Negated because positive z rolls left: full right input gives -1.
  stickInput.z = -in.GetAxis("Horizontal");
  if (yawDefined) stickInput.y = in.GetAxis("Yaw");
  if (throttleDefined) {
    // With neither button held the throttle eases back to neutral; with both held, up wins. At 2 a
    // second, going from 0.33 to 1 takes about a third of a second.
    float target = ThrottleNeutral;
    if (in.GetButton("ThrottleUp")) {
      target = ThrottleMax;
    } else if (in.GetButton("ThrottleDown")) {
      target = ThrottleMin;
    }
    throttle = MoveTowards(throttle, target, ThrottleSpeed * engine::time().deltaTime);
  }
}

void StickInput::Register(engine::TypeRegistry& types) {
  types.Component<StickInput>("StickInput")
      .Field("isPlayer", &StickInput::isPlayer)
      .Field("stickInput", &StickInput::stickInput)
      .Field("throttle", &StickInput::throttle);
}

// ---------------------------------------------------------------- JetMovement

void JetMovement::Start() {
  // The body may be on a child object. FixedUpdate uses it unchecked, so one must exist.
  rigid = gameObject().GetComponentInChildren<engine::Rigidbody>();
  if (!input) engine::log::Warning("{}: JetMovement has no input assigned!", gameObject().name());
  rigid->SetCenterOfMass(engine::vec3::zero);
}

void JetMovement::FixedUpdate() {
  const float h = engine::time().fixedDeltaTime;
  // Without an input the jet flies on at neutral throttle with a centred stick.
  const float target = input ? input->throttle : StickInput::ThrottleNeutral;
  // Brake is 0 from neutral upwards and grows to 1 at the minimum: a target of 0.215 gives 0.5.
  const float brake = 1.f - InverseLerp(StickInput::ThrottleMin, StickInput::ThrottleNeutral, target);
  // This second easing makes the engine lag behind the stick. With the defaults it moves 0.1 a
  // second without brake and (10 + 25) / 100 = 0.35 a second at full brake, so slowing down is
  // quicker than speeding up.
  throttleTrue =
      MoveTowards(throttleTrue, target, h * (acceleration + brakeDrag * brakeDrag * brake) / 100.f);
  engine::Rigidbody& body = *rigid;
  body.AddRelativeForce({0.f, 0.f, maxThrust * throttleTrue * kForceMult});
  const engine::Vec3 stick = input ? input->stickInput : engine::vec3::zero;
  // The product is taken per axis, so full pitch, yaw and roll give 6000, 1000 and 9000 with the
  // default torques.
  body.AddRelativeTorque(stick * turnTorques * kForceMult);
  // r is the height of the right wing's direction: 0 when level, -0.5 when banked 30 degrees right
  // wing down. That bank yields a yaw torque of +250 with the defaults, turning the nose towards
  // the low wing.
  const float r = (body.rotation() * engine::vec3::right).y;
  body.AddRelativeTorque({0.f, -r * bankTorque * kForceMult, 0.f});
}

void JetMovement::Register(engine::TypeRegistry& types) {
  types.Component<JetMovement>("JetMovement")
      .Field("input", &JetMovement::input)
      .Field("turnTorques", &JetMovement::turnTorques)
      .Field("bankTorque", &JetMovement::bankTorque)
      .Field("maxThrust", &JetMovement::maxThrust)
      .Field("acceleration", &JetMovement::acceleration)
      .Field("brakeDrag", &JetMovement::brakeDrag);
}

// ---------------------------------------------------------------- HeadsUpDisplay

void HeadsUpDisplay::Start() {
  // Missing references only warn. Update tests each one before use, so a partly filled display
  // still works.
  const std::string& n = gameObject().name();
  if (!plane) engine::log::Warning("{}: HeadsUpDisplay has no reference plane to pull information form!", n);
  if (!fpm) engine::log::Warning("{}: HeadsUpDisplay has no flight path marker to position!", n);
  if (!cross) engine::log::Warning("{}: HeadsUpDisplay has no cross to position!", n);
  if (!speed) engine::log::Warning("{}: HeadsUpDisplay has no speed text to write to!", n);
  if (!altitude) engine::log::Warning("{}: HeadsUpDisplay has no altitude text to write to!", n);
  if (!throttle) engine::log::Warning("{}: HeadsUpDisplay has no throttle text to write to!", n);
}

namespace {

// The interface is laid out on a canvas 1080 units high and as wide as the screen's aspect.
constexpr float kCanvasHeight = 1080.f;

struct CanvasRect {
  engine::Vec2 min, max;
};

// Where an anchored rectangle's own reference point (its pivot between its anchors) lies in
// its parent's rectangle.
engine::Vec2 AnchorPoint(const engine::UIRect& r, const CanvasRect& parent) {
  // With both anchors together the pivot has no effect here; with anchors stretched from 0 to 1
  // and a pivot of 0.5 the point is the parent's middle.
  const engine::Vec2 size = parent.max - parent.min;
  const engine::Vec2 a0 = parent.min + r.anchorMin * size, a1 = parent.min + r.anchorMax * size;
  return a0 + (a1 - a0) * r.pivot;
}

// The rectangle an object is laid out in, as the interface lays it out: the whole canvas at
// the top, an object without a UIRect filling its parent's.
CanvasRect LaidOut(const engine::GameObject* obj, const engine::Vec2& canvas) {
  // Recurses to the root first, since each rectangle depends on its parent's. In a 1920 by 1080
  // parent, a centred 200 by 100 rectangle with middle anchors and pivot runs from (860, 490) to
  // (1060, 590).
  if (obj == nullptr) return {{0.f, 0.f}, canvas};
  const engine::Transform* up = obj->transform().parent();
  const CanvasRect parent = LaidOut(up != nullptr ? &up->gameObject() : nullptr, canvas);
  const auto* r = obj->GetComponent<engine::UIRect>();
  if (r == nullptr) return parent;
  const engine::Vec2 size = parent.max - parent.min;
  const engine::Vec2 a0 = parent.min + r->anchorMin * size, a1 = parent.min + r->anchorMax * size;
  const engine::Vec2 own = (a1 - a0) + r->sizeDelta;
  const engine::Vec2 min = AnchorPoint(*r, parent) + r->anchoredPosition - own * r->pivot;
  return {min, min + own};
}

// Puts the image's pivot (its centre by default) on the screen point of a world position, on
// any screen shape and with any anchors.
void PlaceAtScreenPoint(engine::Image& image, const engine::Vec3& world) {
  engine::Camera* cam = engine::Camera::main();
  auto* r = image.gameObject().GetComponent<engine::UIRect>();
  if (cam == nullptr || r == nullptr) return;
  const engine::Vec2 pixels = engine::Screen::size();
  // Converts pixels to canvas units: at 2560 by 1440 the scale is 4/3, so pixel (1280, 720)
  // becomes (960, 540).
  const float scale = pixels.y / kCanvasHeight;
  const engine::Vec3 screen = cam->WorldToScreenPoint(world, pixels);
  const engine::Vec2 point{screen.x / scale, screen.y / scale};
  const engine::Transform* up = image.gameObject().transform().parent();
  const CanvasRect parent =
      LaidOut(up != nullptr ? &up->gameObject() : nullptr, {pixels.x / scale, kCanvasHeight});
  // anchoredPosition counts from the anchor point, so that point is subtracted from the canvas
  // position.
  r->anchoredPosition = point - AnchorPoint(*r, parent);
}

// At least three digits, zero-padded after the sign: 33 is "033", -5 is "-005".
std::string ThreeDigits(long long value) {
  // The sign is split off because a width of 3 would count it and give "-05". Negating as unsigned
  // also holds for the smallest long long, which has no positive counterpart.
  if (value >= 0) return fmt::format("{:03d}", value);
  return "-" + fmt::format("{:03d}", 0ull - static_cast<unsigned long long>(value));
}

}  // namespace

void HeadsUpDisplay::Update() {
  if (!plane) return;
  engine::Rigidbody& body = *plane;
  const engine::Vec3 pos = body.position();
  if (cross)
    PlaceAtScreenPoint(*cross, pos + (body.rotation() * engine::vec3::forward) * kProjectionDistance);
  const engine::Vec3 v = body.velocity();
  if (fpm) {
    const float len = glm::length(v);
    // A body at rest has no direction, and dividing by its length would fail; the marker then sits
    // on the plane's own position.
    const engine::Vec3 dir = len > 1e-6f ? v / len : engine::vec3::zero;
    PlaceAtScreenPoint(*fpm, pos + dir * kProjectionDistance);
  }
  if (speed) speed->text = Whole(glm::length(v));
  if (altitude) altitude->text = Whole(pos.y);
  if (throttle) {
    // The StickInput must be on the body's own object, otherwise the text stays at neutral, "033".
    // It shows the throttle asked for, not JetMovement's slower throttleTrue.
    const auto* stick = body.gameObject().GetComponent<StickInput>();
    const float t = stick != nullptr ? stick->throttle : StickInput::ThrottleNeutral;
    const long long shown = std::lround(t * 100.f);
    throttle->text = ThreeDigits(shown);
  }
}

void HeadsUpDisplay::Register(engine::TypeRegistry& types) {
  types.Component<HeadsUpDisplay>("HeadsUpDisplay")
      .Field("plane", &HeadsUpDisplay::plane)
      .Field("fpm", &HeadsUpDisplay::fpm)
      .Field("cross", &HeadsUpDisplay::cross)
      .Field("speed", &HeadsUpDisplay::speed)
      .Field("altitude", &HeadsUpDisplay::altitude)
      .Field("throttle", &HeadsUpDisplay::throttle);
}

}  // namespace game
