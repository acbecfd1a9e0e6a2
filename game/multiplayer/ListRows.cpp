/*
 * Takes rows out of a container and has its layout run again; removing and arranging are separate
 * calls, so callers pair them.
 */
#include "game/multiplayer/ListRows.h"

#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/ui/Widgets.h"

namespace game::list_rows {

void Remove(engine::GameObject& row) {
  row.SetActive(false);
  engine::Destroy(&row);
}

void Clear(engine::GameObject& container) {
  // Pointers are copied out first, keeping the loop off the container's child list.
  std::vector<engine::GameObject*> rows;
  for (const auto& child : container.children()) rows.push_back(child.get());
  for (engine::GameObject* row : rows) Remove(*row);
}

void Arrange(engine::GameObject& container) {
  if (auto* layout = container.GetComponent<engine::LayoutGroup>()) layout->Arrange();
}

}  // namespace game::list_rows
