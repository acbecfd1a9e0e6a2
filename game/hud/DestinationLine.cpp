/*
 * Switches the panel between a destination view and a note. Start reads the mission type once;
 * after that Show runs each LateUpdate and works everything out from the label's text and the job
 * system, so a job can start or end without telling this component.
 */
#include "game/hud/DestinationLine.h"

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/career/JobSystem.h"
#include "game/missions/MissionHandler.h"
#include "game/profile/StoredKeys.h"

namespace game {

bool DestinationLine::HasDestination() const {
  const engine::Text* label = destination.get();
  // The text is read even while Show has the label's object hidden, which is how a new city brings
  // it back.
  return label != nullptr && !label->text.empty() && label->text != job::NoDestination;
}

void DestinationLine::Start() {
  levelMission_ = engine::settings().GetInt(keys::MissionTypeGame) == 1;
  auto* note = noJob ? noJob->GetComponent<engine::Text>() : nullptr;
  // Saved before the first Show, because ShowNote may overwrite the colour with boardColor and
  // needs this one back later.
  if (note != nullptr) stationColor_ = note->color;
  if (note != nullptr && levelMission_)
    note->text = MissionHandler::Name(engine::settings().GetInt(keys::MissionIndex));
  Show();
}

void DestinationLine::Show() {
  const bool has = HasDestination() && !levelMission_;
  if (caption) caption->SetActive(has);
  if (destination) destination->gameObject().SetActive(has);
  if (noJob) noJob->SetActive(!has);
  for (auto& piece : withDestination)
    if (piece) piece->SetActive(has);
  if (!has) ShowNote();
}

void DestinationLine::ShowNote() {
  if (!noJob) return;
  // Without a job system this stays false, so the note shows toStation and cannot be tapped.
  const bool boardGone = !levelMission_ && jobSystem && jobSystem->Station() == nullptr;
  if (auto* tap = noJob->GetComponent<engine::Button>()) tap->interactable = boardGone;
  auto* note = noJob->GetComponent<engine::Text>();
  // A level mission returns here so that the mission name written in Start is not replaced.
  if (note == nullptr || levelMission_) return;
  note->text = boardGone ? toBoard : toStation;
  note->color = boardGone ? boardColor : stationColor_;
}

void DestinationLine::Register(engine::TypeRegistry& types) {
  using D = DestinationLine;
  types.Component<D>("DestinationLine")
      .Field("destination", &D::destination)
      .Field("caption", &D::caption)
      .Field("noJob", &D::noJob)
      .Field("withDestination", &D::withDestination)
      .Field("jobSystem", &D::jobSystem)
      .Field("toStation", &D::toStation)
      .Field("toBoard", &D::toBoard)
      .Field("boardColor", &D::boardColor);
}

}  // namespace game
