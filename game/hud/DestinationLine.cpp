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
  return label != nullptr && !label->text.empty() && label->text != job::NoDestination;
}

void DestinationLine::Start() {
  levelMission_ = engine::settings().GetInt(keys::MissionTypeGame) == 1;
  if (auto* note = noJob ? noJob->GetComponent<engine::Text>() : nullptr; note && levelMission_)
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
}

void DestinationLine::Register(engine::TypeRegistry& types) {
  types.Component<DestinationLine>("DestinationLine")
      .Field("destination", &DestinationLine::destination)
      .Field("caption", &DestinationLine::caption)
      .Field("noJob", &DestinationLine::noJob)
      .Field("withDestination", &DestinationLine::withDestination);
}

}  // namespace game
