#pragma once
// Whether one of a list of windows is up: the windows that hold something while the pilot
// answers them (the level clock, the flight itself).
#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

namespace game {

inline bool AnyShown(const std::vector<engine::Ref<engine::GameObject>>& windows) {
  for (const auto& window : windows)
    if (window && window->activeInHierarchy()) return true;
  return false;
}

}  // namespace game
