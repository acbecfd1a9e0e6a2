/*
 * Advances an object's scale by game time on each update and disables itself once its passes are
 * played. The scale is worked out afresh from the total time played, not added to frame by frame,
 * so ValueAt can be asked about another moment without disturbing the tween.
 */
#include "engine/render/Tween.h"

#include <cmath>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {

ScaleTween& ScaleTween::SetLoops(int count, LoopType type) {
  loops = count;
  loopType = type;
  return *this;
}

bool ScaleTween::IsComplete() const {
  if (loops == kEndless) return false;
  if (duration <= 0.f) return true;
  return elapsed >= static_cast<double>(duration) * loops;
}

Vec3 ScaleTween::ValueAt(double seconds) const {
  const Vec3 change = to - from;
  if (duration <= 0.f) return to;
  double passes = seconds / duration;
  if (loops != kEndless && passes >= loops) passes = loops;  // held at the end of the last pass
  // With a duration of 2, 3 seconds is pass 1 at t 0.5; 4 seconds first gives pass 2 at t 0, then
  // becomes pass 1 at t 1.
  double pass = std::floor(passes);
  double t = passes - pass;
  // The end of a pass belongs to it, not to the start of the next one.
  if (t == 0.0 && pass > 0.0) {
    pass -= 1.0;
    t = 1.0;
  }
  switch (loopType) {
    case LoopType::Restart:
      return from + change * static_cast<float>(t);
    case LoopType::Yoyo: {
      const bool backwards = std::fmod(pass, 2.0) == 1.0;
      return from + change * static_cast<float>(backwards ? 1.0 - t : t);
    }
    case LoopType::Incremental:
      // From 1 to 1.5, halfway through the third pass: 1 + 0.5 * (2 + 0.5) = 2.25.
      return from + change * static_cast<float>(pass + t);
  }
  return to;
}

void ScaleTween::Update() {
  elapsed += time().deltaTime;
  transform().SetLocalScale(ValueAt(elapsed));
  // Checked after the scale is set, so the last update still lands on the end value.
  if (IsComplete()) SetEnabled(false);
}

void ScaleTween::Register(TypeRegistry& types) {
  types.Component<ScaleTween>("ScaleTween")
      .Field("from", &ScaleTween::from)
      .Field("to", &ScaleTween::to)
      .Field("duration", &ScaleTween::duration)
      .Field("loops", &ScaleTween::loops)
      .Field("loopType", &ScaleTween::loopType)
      .Field("elapsed", &ScaleTween::elapsed);
}

namespace tween {

ScaleTween& ScaleTo(GameObject& obj, const Vec3& target, float duration) {
  auto& tw = obj.AddComponent<ScaleTween>();
  tw.from = obj.transform().localScale();
  tw.to = target;
  tw.duration = duration;
  return tw;
}

}  // namespace tween

}  // namespace engine
