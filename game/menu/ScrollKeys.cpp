/*
 * Turns button presses into scroll steps once per frame, and does nothing on an object without a
 * ScrollView.
 */
#include "game/menu/ScrollKeys.h"

#include <string_view>

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {
namespace {

bool Pressed(std::string_view button) {
  const engine::Input& in = engine::input();
  // HasButton comes first, so a name the input setup lacks counts as not pressed and is not passed
  // to GetButtonDown.
  return in.HasButton(button) && in.GetButtonDown(button);
}

}  // namespace

void ScrollKeys::Update() {
  auto* view = gameObject().GetComponent<engine::ScrollView>();
  if (view == nullptr) return;
  // Down counts +1 and up -1, so both in one frame cancel to 0 and nothing scrolls.
  const int steps = (Pressed("ScrollDown") ? 1 : 0) - (Pressed("ScrollUp") ? 1 : 0);
  if (steps != 0) view->ScrollBy(static_cast<float>(steps) * view->step);
}

void ScrollKeys::Register(engine::TypeRegistry& types) {
  types.Component<ScrollKeys>("ScrollKeys");
}

}  // namespace game
