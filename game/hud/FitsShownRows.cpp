/*
 * Resizes a panel to its active rows. Awake takes the space below the lowest of all rows as the
 * margin, and Fit adds it to the lowest active row; Fit has to be called after Awake and again
 * whenever rows are shown or hidden.
 */
#include "game/hud/FitsShownRows.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

void FitsShownRows::Awake() {
  if (const auto* rect = gameObject().GetComponent<engine::UIRect>())
    margin_ = std::max(0.f, rect->sizeDelta.y - LowestRow(false));
}

float FitsShownRows::LowestRow(bool shownOnly) const {
  float lowest = 0.f;
  const engine::Transform& self = gameObject().transform();
  for (int i = 0; i < self.childCount(); ++i) {
    const engine::GameObject& row = self.GetChild(i).gameObject();
    const auto* rect = row.GetComponent<engine::UIRect>();
    if (rect == nullptr || (shownOnly && !row.activeSelf())) continue;
    // Only rows pinned to the top edge count, since the place of others depends on the height
    // being worked out.
    if (rect->anchorMin.y != 1.f || rect->anchorMax.y != 1.f) continue;
    // A row at y -40, 30 high with its pivot at 0.5, has its bottom at -55 and so needs a height
    // of 55.
    const float bottom = rect->anchoredPosition.y - rect->pivot.y * rect->sizeDelta.y;
    lowest = std::max(lowest, -bottom);
  }
  return lowest;
}

void FitsShownRows::Fit() {
  if (auto* rect = gameObject().GetComponent<engine::UIRect>()) rect->sizeDelta.y = LowestRow(true) + margin_;
}

void FitsShownRows::Register(engine::TypeRegistry& types) {
  types.Component<FitsShownRows>("FitsShownRows");
}

}  // namespace game
