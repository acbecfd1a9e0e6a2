#pragma once
// The destination line of the HUD's info panel. The career writes its label: a city while a
// job runs, "None" while there is none. "Fly to None" reads badly, so without a job the caption
// and the label give way to a note that says where the jobs are; the label keeps its text. A
// level mission has no jobs and no destination: the note names the mission flown there instead.
// The distance readout measures the guide line, which only a job lays out; without a job it
// would read the length of a line that is not drawn, so its row shows only with a destination.
//
// The station goes once flown into, so a board closed without a job leaves none to fly into
// again: the note then says so and, tapped (a button on it), opens the same board once more.
#include <string>
#include <vector>

#include "engine/runtime/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class JobSystem;

class DestinationLine : public engine::Component {
 public:
  engine::Ref<engine::Text> destination;  // the HUD's destination label
  engine::Ref<engine::GameObject> caption;
  engine::Ref<engine::GameObject> noJob;  // shown instead while there is no destination
  std::vector<engine::Ref<engine::GameObject>> withDestination;  // shown only with one
  engine::Ref<JobSystem> jobSystem;                              // whether a station stands
  std::string toStation;                                         // the note while a station stands
  std::string toBoard;  // the note, a button, once the station is gone
  engine::Color boardColor{1.f, 0.88f, 0.3f, 1.f};

  void Start() override;
  void LateUpdate() override { Show(); }
  // Whether the label names a destination (not "None", not empty).
  bool HasDestination() const;

  static void Register(engine::TypeRegistry& types);

 private:
  void Show();
  void ShowNote();

  bool levelMission_ = false;
  engine::Color stationColor_;
};

}  // namespace game
