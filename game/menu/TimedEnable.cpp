/*
 * Hides the parts in Start and leaves a routine waiting to show them again, both through
 * SwitchParts.
 */
#include "game/menu/TimedEnable.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

void TimedEnable::Start() {
  // On an object that is inactive here, nothing is hidden and no wait begins.
  if (!gameObject().activeInHierarchy()) return;
  SwitchParts(false);
  StartCoroutine(LateCall());
}

engine::Routine TimedEnable::LateCall() {
  co_await engine::WaitForSeconds(sec);
  SwitchParts(true);
}

// Looks the parts up afresh on each call, so no component pointer is kept across the wait.
void TimedEnable::SwitchParts(bool on) {
  engine::GameObject& obj = gameObject();
  if (auto* button = obj.GetComponent<engine::Button>()) button->SetEnabled(on);
  if (auto* image = obj.GetComponent<engine::Image>()) image->SetEnabled(on);
  if (auto* label = obj.GetComponentInChildren<engine::Text>()) label->SetEnabled(on);
}

void TimedEnable::Register(engine::TypeRegistry& types) {
  types.Component<TimedEnable>("TimedEnable").Field("sec", &TimedEnable::sec);
}

}  // namespace game
