/*
 * Turns the stored mission and origin city into the two end points of a minimap line. The line
 * changes only when UpdateMinimap is called, so code that alters the stored mission or origin must
 * call it afterwards.
 */
#include "game/career/MinimapSetup.h"

#include "engine/app/Engine.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/career/CityHandler.h"
#include "game/career/JobSystem.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/StoredKeys.h"

namespace game {
namespace {
engine::Vec2 OnMinimap(const City& city) {
  return {city.minimapPosition.x, city.minimapPosition.y};
}
}  // namespace

void MinimapSetup::UpdateMinimap() {
  auto& route = lineRenderer->points;
  route.resize(2);
  auto& store = engine::settings();
  if (store.GetInt(keys::CurrentMission) == -1) {
    // A stored -1 means no job. Both points then coincide, which leaves a line of no length while
    // the list still holds its two points.
    route[0] = route[1] = engine::Vec2(0.f);
    return;
  }
  const MissionParameters job = SaveSystem::LoadMission();
  route[0] = OnMinimap(cityHandler->Pairs[store.GetString(keys::OriginCity)]);
  route[1] = OnMinimap(cityHandler->Pairs[job.destination]);
}

void MinimapSetup::Register(engine::TypeRegistry& types) {
  types.Component<MinimapSetup>("MinimapSetup")
      .Field("jobSystem", &MinimapSetup::jobSystem)
      .Field("cityHandler", &MinimapSetup::cityHandler)
      .Field("lineRenderer", &MinimapSetup::lineRenderer)
      .Operation("UpdateMinimap", &MinimapSetup::UpdateMinimap);
}

}  // namespace game
