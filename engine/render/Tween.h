#pragma once
// Tweens: a value of an object eased from where it stands to a target over a duration of
// game time, played once, a number of times or without end. A tween is a component on the
// object it moves, so it ends with that object; a time scale of 0 holds it.
//
//   engine::tween::ScaleTo(obj, {1.2f, 1.2f, 1.f}, 0.8f).SetLoops(-1, engine::LoopType::Yoyo);
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class TypeRegistry;
class GameObject;

// How a looping tween starts its next pass.
enum class LoopType {
  Restart = 0,      // from the start value again
  Yoyo = 1,         // back and forth: every second pass runs backwards
  Incremental = 2,  // on from where the last pass ended, by the same change each time
};

// Plays the object's local scale from `from` to `to`.
class ScaleTween : public Component {
 public:
  static constexpr int kEndless = -1;

  Vec3 from{1.f, 1.f, 1.f};
  Vec3 to{1.f, 1.f, 1.f};
  float duration = 1.f;  // seconds of game time per pass; 0 or less jumps to the end
  int loops = 1;         // passes to play; kEndless never stops
  LoopType loopType = LoopType::Restart;
  double elapsed = 0.0;  // game seconds played so far

  ScaleTween& SetLoops(int count, LoopType type);
  // The scale after `seconds` of play.
  Vec3 ValueAt(double seconds) const;
  bool IsComplete() const;

  void Update() override;
  static void Register(TypeRegistry& types);
};

namespace tween {
// Starts a tween of obj's local scale from its current scale to target, played once.
ScaleTween& ScaleTo(GameObject& obj, const Vec3& target, float duration);
}  // namespace tween

}  // namespace engine
