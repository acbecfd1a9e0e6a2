/*
 * Shows one object of a list at a time and passes the chosen index on through the settings. The
 * index is the only state: the next and previous steps move and wrap it, then activateCar makes
 * the objects match it.
 */
#include "game/menu/ListedView.h"

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/Scenes.h"
#include "game/profile/StoredKeys.h"

namespace game {

void ListedView::activateCar() {
  // Hiding every entry means the one shown before need not be remembered; empty references are
  // skipped.
  for (const auto& entry : planeList)
    if (entry) entry->SetActive(false);
  if (planeIndex < 0 || planeIndex >= static_cast<int>(planeList.size())) return;
  if (const auto& shown = planeList[static_cast<size_t>(planeIndex)]) shown->SetActive(true);
}

void ListedView::OnNextCar() {
  ++planeIndex;
  // With three entries, 2 steps to 3 and wraps to 0. An empty list also returns to 0.
  if (planeIndex >= static_cast<int>(planeList.size())) planeIndex = 0;
  activateCar();
}

void ListedView::OnPrevCar() {
  --planeIndex;
  // An empty list has no last entry: the index rests at 0.
  if (planeIndex < 0) planeIndex = planeList.empty() ? 0 : static_cast<int>(planeList.size()) - 1;
  activateCar();
}

void ListedView::OnStartGame() {
  // Stored before the load is requested, so the choice is in the settings by the time the flight
  // scene starts.
  engine::settings().SetInt(keys::SelectedPlane, planeIndex);
  engine::runtime().LoadScene(scenes::kFlight);
}

void ListedView::Register(engine::TypeRegistry& types) {
  types.Component<ListedView>("ListedView")
      .Field("planeList", &ListedView::planeList)
      .Field("planeIndex", &ListedView::planeIndex)
      .Operation("activateCar", &ListedView::activateCar)
      .Operation("OnNextCar", &ListedView::OnNextCar)
      .Operation("OnPrevCar", &ListedView::OnPrevCar)
      .Operation("OnStartGame", &ListedView::OnStartGame);
}

}  // namespace game
