/*
 * Runs a level's clock. Start fills currentTime and sets updateTime, without which Update does
 * nothing; Update then takes game time off until TimeRanOut freezes the game and shows the failure
 * window. The freeze is made through the engine's own time scale, so TimeoutRestart sets that back
 * to 1 before it asks for the flight scene.
 */
#include "game/menu/CountdownExample.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/Scenes.h"
#include "game/hud/ShownWindows.h"
#include "game/profile/StoredKeys.h"
#include "game/services/GameAnalytics.h"

namespace game {

std::string CountdownExample::FormatTimeLeft(float seconds) {
  // Both parts are rounded down: 119.98 gives 01:59, and 0.4 gives 00:00 although time is left.
  // Minutes do not roll over into hours, so 3600 gives 60:00.
  const double minutes = std::floor(seconds / 60.0);
  const double rest = std::floor(std::fmod(static_cast<double>(seconds), 60.0));
  return fmt::format("{:02}:{:02}", static_cast<long long>(minutes), static_cast<long long>(rest));
}

void CountdownExample::Start() {
  currentTime = startTime;
  countdownCircleTimer->SetFillAmount(1.f);
  // This form, such as 120s, stays up for as long as Update is held; the first counted frame
  // replaces it with minutes and seconds.
  countdownText->text = engine::text::FormatInt(static_cast<long long>(currentTime)) + "s";
  updateTime = true;
}

bool CountdownExample::Held() const {
  return AnyShown(holdWhileShown);
}

void CountdownExample::Update() {
  if (!updateTime || Held()) return;
  currentTime -= engine::time().deltaTime;
  // Has to come before the text is written. It sets currentTime to 0, while an overshoot such as
  // -0.01 would be rounded down to minus one minute.
  if (currentTime <= 0.f) TimeRanOut();
  countdownText->text = FormatTimeLeft(currentTime);
  // A limit of 0 has no share left to show.
  countdownCircleTimer->SetFillAmount(startTime > 0.f ? std::clamp(currentTime / startTime, 0.f, 1.f) : 0.f);
}

void CountdownExample::TimeRanOut() {
  LevelFailWindow->SetActive(true);
  engine::time().timeScale = 0.f;
  // Stops the next Update from running out a second time, since Update goes on being called at a
  // time scale of 0.
  updateTime = false;
  currentTime = 0.f;
}

void CountdownExample::TimeoutRestart() {
  // The stored index is only read, so the failed mission stays the current one.
  const int mission = engine::settings().GetInt(keys::MissionIndex);
  engine::serviceHub().analytics->Progression(engine::services::ProgressionStatus::Fail, events::USER_FLOW,
                                              events::LEVELS,
                                              std::string(events::LEVEL_) + std::to_string(mission));
  engine::time().timeScale = 1.f;
  LevelFailWindow->SetActive(false);
  engine::runtime().LoadSceneAsync(scenes::kFlight);
}

void CountdownExample::Register(engine::TypeRegistry& types) {
  types.Component<CountdownExample>("CountdownExample")
      .Field("LevelFailWindow", &CountdownExample::LevelFailWindow)
      .Field("countdownCircleTimer", &CountdownExample::countdownCircleTimer)
      .Field("countdownText", &CountdownExample::countdownText)
      .Field("startTime", &CountdownExample::startTime)
      .Field("currentTime", &CountdownExample::currentTime)
      .Field("updateTime", &CountdownExample::updateTime)
      .Field("holdWhileShown", &CountdownExample::holdWhileShown)
      .Operation("TimeoutRestart", &CountdownExample::TimeoutRestart);
}

}  // namespace game
