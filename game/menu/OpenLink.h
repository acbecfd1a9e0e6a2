#pragma once
// A button that opens a page in the system's link handler: the Android link on Android, the
// iOS link on iOS, nothing elsewhere. Sits on an object that carries the Button. The links
// go out as content gives them, unchecked.
#include <string>

#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class OpenLink : public engine::Component {
 public:
  std::string linkAndroid;
  std::string linkIOS;

  void Start() override;
  void OnClick();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
