/*
 * Enters the HUD's feedback component types in the engine's type registry, by handing the one
 * registry to each type's own Register in turn. A further component of this group needs both its
 * include and its call here; nothing else in this function finds it.
 */
#include "game/hud/HudFeedback.h"

#include "game/hud/BannerSpace.h"
#include "game/hud/ClosesOnBack.h"
#include "game/hud/DestinationLine.h"
#include "game/hud/FitsShownRows.h"
#include "game/hud/LevelUpNotice.h"
#include "game/hud/MinimapDestinationArrow.h"
#include "game/hud/NextGoalPointer.h"
#include "game/hud/SystemButtonStates.h"
#include "game/hud/WindowCover.h"
#include "game/hud/WorldMapView.h"

namespace game {

void RegisterHudFeedbackTypes(engine::TypeRegistry& types) {
  SystemButtonStates::Register(types);
  BannerSpace::Register(types);
  MinimapDestinationArrow::Register(types);
  WorldMapView::Register(types);
  WindowCover::Register(types);
  ClosesOnBack::Register(types);
  DestinationLine::Register(types);
  FitsShownRows::Register(types);
  LevelUpNotice::Register(types);
  NextGoalPointer::Register(types);
}

}  // namespace game
