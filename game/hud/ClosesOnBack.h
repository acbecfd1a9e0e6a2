#pragma once
// The back inputs (Escape, a phone's back button, which arrives as Escape, a controller's B or
// Back) close the topmost open window, one window a press. A window that closes so carries a
// ClosesOnBack naming what closing it does (the settings' Close, the pause menu's Resume, the
// controls' choice back to the pause menu). Windows are on top in drawing order: the later in
// the scene's hierarchy, the higher. A screen's one handler (the HUD, the menu) reads the press
// and asks CloseTopmost first, acting on its own (pausing, the menu's views) only when no such
// window is open, so one press never closes two windows or closes one and opens another.
// A window whose onBack calls nothing keeps the press and stays open: a prompt that only its
// own choices answer (the crash prompt, the level's time-up window), with nothing opening
// behind it.
#include "engine/runtime/Component.h"
#include "engine/runtime/Event.h"

namespace engine {
class Scene;
class TypeRegistry;
}  // namespace engine

namespace game {

namespace back_key {
// This frame's back press, by the named buttons of config/input ("MenuBack", "MenuBackPad"),
// or Escape where they are not defined.
bool Pressed();
}  // namespace back_key

class ClosesOnBack : public engine::Component {
 public:
  engine::Event onBack;
  // Only while the WindowCover beside it finds the window over another one: the controls'
  // choice over the pause menu closes on back, the first flight's choice of controls does not.
  bool onlyOverAnotherWindow = false;

  // Open (shown and enabled) and, where it asks for one, over another window.
  bool Closable() const;
  // The scene's topmost closable window, or none.
  static ClosesOnBack* Topmost(const engine::Scene& scene);
  // Closes the topmost closable window; false when none is open.
  static bool CloseTopmost(const engine::Scene& scene);

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
