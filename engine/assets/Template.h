#pragma once
// A parsed, checked tree of objects from content, ready to be built any number of times.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {

struct TypeInfo;
struct FieldInfo;
class Template;

struct ComponentPlan {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<std::pair<const FieldInfo*, nlohmann::json>> fields;
};

struct NodePlan {
  std::string name;
  std::string where;  // JSON path in the file, for error messages
  std::optional<int> layer;
  std::optional<std::string> tag;
  std::optional<bool> active;
  std::optional<Vec3> position;
  std::optional<Vec3> rotation;  // Euler degrees
  std::optional<Vec3> scale;
  const Template* instanceOf = nullptr;  // a node that places another template
  std::vector<ComponentPlan> components;
  std::vector<NodePlan> children;
};

class Template {
 public:
  std::string path;  // resource path
  std::string file;  // file name, for messages
  std::vector<NodePlan> roots;
};

}  // namespace engine
