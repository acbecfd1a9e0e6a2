#pragma once
// The lobby's two lists are rows under a container, usually arranged by a LayoutGroup there.
#include "engine/runtime/GameObject.h"

namespace game::list_rows {

// Takes the row off the list at once (hidden, so the layout closes the gap) and destroys it
// at the end of the frame.
void Remove(engine::GameObject& row);
// Removes every row under the container.
void Clear(engine::GameObject& container);
// Lays the shown rows out again, when the container has a LayoutGroup.
void Arrange(engine::GameObject& container);

}  // namespace game::list_rows
