#pragma once
// Writes the starting profile and the plane catalogue, once per installation.
#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Initializer : public engine::Component {
 public:
  // True when it wrote the defaults now; false when they had been written before.
  static bool InitializeStoredKeys();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
