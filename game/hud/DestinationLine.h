#pragma once
// The destination line of the HUD's info panel. The career writes its label: a city while a
// job runs, "None" while there is none. "Fly to None" reads badly, so without a job the caption
// and the label give way to a note that says where the jobs are; the label keeps its text. A
// level mission has no jobs and no destination: the note names the mission flown there instead.
// The distance readout measures the guide line, which only a job lays out; without a job it
// would read the length of a line that is not drawn, so its row shows only with a destination.
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class DestinationLine : public engine::Component {
 public:
  engine::Ref<engine::Text> destination;  // the HUD's destination label
  engine::Ref<engine::GameObject> caption;
  engine::Ref<engine::GameObject> noJob;  // shown instead while there is no destination
  std::vector<engine::Ref<engine::GameObject>> withDestination;  // shown only with one

  void Start() override;
  void LateUpdate() override { Show(); }
  // Whether the label names a destination (not "None", not empty).
  bool HasDestination() const;

  static void Register(engine::TypeRegistry& types);

 private:
  void Show();

  bool levelMission_ = false;
};

}  // namespace game
