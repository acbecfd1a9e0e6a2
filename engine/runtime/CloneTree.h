#pragma once
// Copies of live objects, made through the type registry's field descriptions.
#include <memory>

#include "engine/runtime/GameObject.h"

namespace engine {

class TypeRegistry;

// A dormant copy of a live object and its subtree: registered components with their content
// fields, references inside the tree pointing at the copies. The root is named after the
// original with "(Clone)" added.
std::shared_ptr<GameObject> CloneTree(const GameObject& original, TypeRegistry& types);

}  // namespace engine
