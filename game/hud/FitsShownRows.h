#pragma once
// A panel of rows hung from its top edge (the flight readouts): its height follows its lowest
// shown row, keeping the margin the scene gave it below its lowest row, so a row the flight does
// not use (the distance to a job's destination in a level mission) leaves no empty band at the
// bottom of the panel's background. Children anchored elsewhere do not count.
#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class FitsShownRows : public engine::Component {
 public:
  void Awake() override;
  void LateUpdate() override { Fit(); }
  void Fit();

  static void Register(engine::TypeRegistry& types);

 private:
  // How far below the panel's top its lowest row reaches, among the shown rows or all of them.
  float LowestRow(bool shownOnly) const;

  float margin_ = 0.f;
};

}  // namespace game
