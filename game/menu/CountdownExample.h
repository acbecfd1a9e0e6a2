#pragma once
// The time limit of a level mission: counts down in game time from startTime, shows the time
// left as mm:ss and as a filling dial, and when it runs out stops the game and puts up the
// failure window, whose retry button flies the same mission again. The clock holds while one
// of the windows that come before flying is up (the first flight's choice of controls and its
// hints), so the pilot does not lose time before they can fly.
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CountdownExample : public engine::Component {
 public:
  engine::Ref<engine::GameObject> LevelFailWindow;
  engine::Ref<engine::Image> countdownCircleTimer;
  engine::Ref<engine::Text> countdownText;
  float startTime = 120.f;                                      // the time limit, seconds
  float currentTime = 0.f;                                      // seconds left
  bool updateTime = false;                                      // counting down
  std::vector<engine::Ref<engine::GameObject>> holdWhileShown;  // windows shown before flying

  // A full dial and the whole seconds of the limit ("120s"), then the count starts.
  void Start() override;
  void Update() override;

  // The retry button of the failure window: the failure event for the stored mission, normal
  // time, the window closed and the flight scene loaded again, which flies the same mission.
  void TimeoutRestart();

  // "{minutes:00}:{seconds:00}" of whole minutes and whole seconds left.
  static std::string FormatTimeLeft(float seconds);

  static void Register(engine::TypeRegistry& types);

 private:
  void TimeRanOut();
  // One of holdWhileShown is up.
  bool Held() const;
};

}  // namespace game
