#pragma once
// Numbered screenshots on the keyboard's S key: each press captures the screen to
// screenName + screenIndex + ".png" (screen0.png, screen1.png, ...) in the data folder. The
// index starts at 0 whenever the component is created, so a later run writes over the
// earlier files. S also steers in flight, so the component goes only in scenes where it
// steers nothing.
#include <string>

#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class TakeScreen : public engine::Component {
 public:
  std::string screenName = "screen";
  int screenIndex = 0;

  void Update() override;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
