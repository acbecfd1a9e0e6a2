#pragma once
// Builds live objects from templates and scenes: objects, components, field values, then the
// references between them. Built trees are detached and dormant until the runtime adds them.
#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/runtime/GameObject.h"

namespace engine {

class TypeRegistry;
class Resources;

class ObjectLoader {
 public:
  static std::shared_ptr<GameObject> Build(const Template& tmpl, TypeRegistry& types, Resources& resources);
  static std::vector<std::shared_ptr<GameObject>> BuildScene(const Template& scene, TypeRegistry& types,
                                                             Resources& resources);
  // How deep "children" may nest below a root object; deeper content is a load error that
  // names the entry, never a stack overflow.
  static constexpr int kMaxNesting = 32;
  // Parses and checks a node of a content file against the registry. `depth` counts the
  // "children" levels above the node.
  static NodePlan ParseNode(const nlohmann::json& node, const std::string& where, const std::string& file,
                            TypeRegistry& types, Resources& resources, int depth = 0);
};

}  // namespace engine
