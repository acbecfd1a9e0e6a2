#pragma once
// The job's route on the minimap: from the city chosen in the menu to the job's destination,
// or nothing while no job is in progress. It sits beside the JobSystem.
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
class MinimapLine;
}  // namespace engine

namespace game {

class CityHandler;
class JobSystem;

class MinimapSetup : public engine::Component {
 public:
  engine::Ref<JobSystem> jobSystem;
  engine::Ref<CityHandler> cityHandler;
  engine::Ref<engine::MinimapLine> lineRenderer;  // point 0 the origin, point 1 the destination

  // Redraws the route from the stored state. The route starts at the stored "OriginCity",
  // not at the city the career has moved on to.
  void UpdateMinimap();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
