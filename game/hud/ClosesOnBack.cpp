/*
 * Reads the back press and picks the window that takes it. CloseTopmost asks Topmost for the last
 * Closable component in hierarchy order and invokes its onBack. Nothing here hides a window; that
 * is left to whatever onBack is wired to.
 */
#include "game/hud/ClosesOnBack.h"

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/hud/WindowCover.h"

namespace game {

bool back_key::Pressed() {
  const engine::Input& in = engine::input();
  // A defined MenuBack replaces the Escape check rather than adding to it, so Escape then works
  // only if that button includes it.
  const bool key = in.HasButton("MenuBack") ? in.GetButtonDown("MenuBack") : in.GetKeyDown("escape");
  const bool pad = in.HasButton("MenuBackPad") && in.GetButtonDown("MenuBackPad");
  return key || pad;
}

bool ClosesOnBack::Closable() const {
  if (!isActiveAndEnabled()) return false;
  if (!onlyOverAnotherWindow) return true;
  const auto* cover = gameObject().GetComponent<WindowCover>();
  // With onlyOverAnotherWindow set but no WindowCover beside it, the window does not count as
  // closable.
  return cover != nullptr && cover->OverAnotherWindow();
}

ClosesOnBack* ClosesOnBack::Topmost(const engine::Scene& scene) {
  ClosesOnBack* top = nullptr;
  // Depth first is drawing order: the last closable one found is drawn over the others.
  for (const auto& root : scene.roots())
    for (ClosesOnBack* window : root->GetComponentsInChildren<ClosesOnBack>())
      if (window->Closable()) top = window;
  return top;
}

bool ClosesOnBack::CloseTopmost(const engine::Scene& scene) {
  ClosesOnBack* top = Topmost(scene);
  if (top == nullptr) return false;
  top->onBack.Invoke();
  return true;
}

void ClosesOnBack::Register(engine::TypeRegistry& types) {
  types.Component<ClosesOnBack>("ClosesOnBack")
      .Field("onBack", &ClosesOnBack::onBack)
      .Field("onlyOverAnotherWindow", &ClosesOnBack::onlyOverAnotherWindow);
}

}  // namespace game
