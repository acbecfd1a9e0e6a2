/*
 * Turns content JSON into objects in two stages. ParseNode checks a node against the type registry
 * and records it as a NodePlan, throwing ContentError with the file and JSON path at the first
 * mistake. Build and BuildScene later walk those plans as often as asked: BuildNode makes objects,
 * attaches components, reads their fields and recurses into children. Both share a LoadContext
 * across the tree, and RunDeferred has to come last, because references between objects can only
 * be looked up once the whole tree stands.
 */
#include "engine/assets/ObjectLoader.h"

#include <set>

#include "engine/assets/Resources.h"
#include "engine/runtime/FieldCodec.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {
namespace {

// The members a node may have; ParseNode refuses others, so a misspelt key is a load error instead
// of a silently ignored setting.
const std::set<std::string>& NodeKeys() {
  static const std::set<std::string> keys = {"name",     "layer", "tag",        "active",   "position",
                                             "rotation", "scale", "components", "children", "template"};
  return keys;
}

[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& what) {
  throw ContentError(file + ": " + where + ": " + what);
}

// With allowScalar a single number fills all three axes: a scale of 2 reads as (2, 2, 2).
// ParseNode allows that for scale but not for position or rotation.
Vec3 ReadVec3(const nlohmann::json& j, const std::string& file, const std::string& where, bool allowScalar) {
  if (allowScalar && j.is_number()) return Vec3(j.get<float>());
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    Fail(file, where, "expected [x, y, z], got " + j.dump());
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Resolves type and field names to registry pointers once, so building needs no name lookups.
// Field values stay as JSON here and are only converted by the field's read function in BuildNode;
// a value of the wrong kind is therefore not noticed at this stage.
ComponentPlan ParseComponent(const nlohmann::json& c, const std::string& where, const std::string& file,
                             TypeRegistry& types) {
  if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
    Fail(file, where, "a component needs a \"type\"");
  const std::string typeName = c["type"].get<std::string>();
  const TypeInfo* type = types.Find(typeName);
  if (type == nullptr) Fail(file, where, "unknown component type '" + typeName + "'");
  // BuildNode casts the made object to Component without a check, and relies on this refusal of
  // asset types.
  if (!type->isComponent) Fail(file, where, "'" + typeName + "' is an asset type, not a component");
  ComponentPlan plan;
  plan.type = type;
  for (const auto& [key, value] : c.items()) {
    if (key == "type") continue;
    if (key == "enabled") {
      if (!value.is_boolean()) Fail(file, where, "\"enabled\" must be true or false");
      plan.enabled = value.get<bool>();
    } else if (key == "fields") {
      if (!value.is_object()) Fail(file, where, "\"fields\" must be an object");
      for (const auto& [fname, fvalue] : value.items()) {
        const FieldInfo* field = type->FindField(fname);
        if (field == nullptr) Fail(file, where + "." + fname, typeName + " has no field '" + fname + "'");
        plan.fields.emplace_back(field, fvalue);
      }
    } else {
      Fail(file, where, "unknown component member '" + key + "'");
    }
  }
  return plan;
}

// Sets only what the node spells out. An unset optional leaves the object's present value: the
// default on a fresh object, the template's own on an instance. A node with "template" and
// "position" thus moves the instance and keeps the template's rotation and scale.
void Apply(const NodePlan& plan, GameObject& obj, Resources& resources, const std::string& file) {
  (void)resources;
  (void)file;
  if (plan.layer) obj.SetLayer(*plan.layer);
  if (plan.tag) obj.SetTag(*plan.tag);
  if (plan.active) obj.SetActive(*plan.active);
  if (plan.position) obj.transform().SetLocalPosition(*plan.position);
  if (plan.rotation) obj.transform().SetLocalEulerAngles(*plan.rotation);
  if (plan.scale) obj.transform().SetLocalScale(*plan.scale);
}

}  // namespace

// Depth is 0 for a root and grows by one per "children" level, so 32 levels below the root pass
// and the 33rd is refused before it is parsed. Placing a template loads that template through
// Resources, which may parse another file and come back here with depth 0; Resources counts that
// kind of nesting itself.
NodePlan ObjectLoader::ParseNode(const nlohmann::json& node, const std::string& where,
                                 const std::string& file, TypeRegistry& types, Resources& resources,
                                 int depth) {
  if (depth > kMaxNesting)
    Fail(file, where, "objects nest deeper than " + std::to_string(kMaxNesting) + " levels of \"children\"");
  if (!node.is_object()) Fail(file, where, "an object must be a JSON object");
  for (const auto& [key, value] : node.items())
    if (NodeKeys().count(key) == 0) Fail(file, where, "unknown object member '" + key + "'");
  NodePlan plan;
  plan.where = where;
  // The node is const, and nlohmann's operator[] on a const object requires the key to exist,
  // hence a contains test before each optional read.
  if (node.contains("template")) {
    if (!node["template"].is_string()) Fail(file, where, "\"template\" must be a resource path");
    if (node.contains("components") || node.contains("children"))
      Fail(file, where, "a template instance cannot list components or children");
    const std::string path = node["template"].get<std::string>();
    // The plan keeps a bare pointer into the cache of resources, so a plan must not outlive the
    // Resources it was parsed with. A path that holds a scene or an asset gives null here as well.
    plan.instanceOf = resources.LoadTemplate(path);
    if (plan.instanceOf == nullptr) Fail(file, where, "no template at '" + path + "'");
  }
  if (node.contains("name")) {
    if (!node["name"].is_string()) Fail(file, where, "\"name\" must be a string");
    // An instance may leave its name out and then keeps the name of the template's root; a plain
    // object has nothing to fall back on.
    plan.name = node["name"].get<std::string>();
  } else if (plan.instanceOf == nullptr) {
    Fail(file, where, "an object needs a \"name\"");
  }
  // From here on messages carry the name as well as the position, such as objects[2] 'Door'.
  const std::string here = plan.name.empty() ? where : where + " '" + plan.name + "'";
  if (node.contains("layer")) {
    const auto& l = node["layer"];
    // Layers are given by number or by name. The -1 stays for an unknown name and for other JSON
    // kinds, 2.5 included, so one range check catches them along with numbers outside 0 to 31.
    int layer = -1;
    if (l.is_number_integer()) layer = l.get<int>();
    if (l.is_string()) layer = resources.LayerByName(l.get<std::string>());
    if (layer < 0 || layer > 31) Fail(file, here, "unknown layer " + l.dump());
    plan.layer = layer;
  }
  if (node.contains("tag")) {
    if (!node["tag"].is_string()) Fail(file, here, "\"tag\" must be a string");
    plan.tag = node["tag"].get<std::string>();
  }
  if (node.contains("active")) {
    if (!node["active"].is_boolean()) Fail(file, here, "\"active\" must be true or false");
    plan.active = node["active"].get<bool>();
  }
  if (node.contains("position")) plan.position = ReadVec3(node["position"], file, here + ".position", false);
  if (node.contains("rotation")) plan.rotation = ReadVec3(node["rotation"], file, here + ".rotation", false);
  if (node.contains("scale")) plan.scale = ReadVec3(node["scale"], file, here + ".scale", true);
  if (node.contains("components")) {
    if (!node["components"].is_array()) Fail(file, here, "\"components\" must be a list");
    for (size_t i = 0; i < node["components"].size(); ++i)
      plan.components.push_back(ParseComponent(node["components"][i],
                                               here + ".components[" + std::to_string(i) + "]", file, types));
  }
  if (node.contains("children")) {
    if (!node["children"].is_array()) Fail(file, here, "\"children\" must be a list");
    for (size_t i = 0; i < node["children"].size(); ++i)
      plan.children.push_back(ParseNode(node["children"][i], here + ".children[" + std::to_string(i) + "]",
                                        file, types, resources, depth + 1));
  }
  return plan;
}

namespace {

std::shared_ptr<GameObject> BuildNode(const NodePlan& plan, LoadContext& ctx, TypeRegistry& types,
                                      Resources& resources, int depth);

void AttachChild(GameObject& parent, const std::shared_ptr<GameObject>& child) {
  // The tree is dormant: re-parenting here runs no callbacks.
  child->transform().SetParent(&parent.transform(), false);
}

// Makes the object of one plan and, below it, those of its children. A template instance goes
// through Build with a LoadContext of its own, so references inside the instance are resolved
// within it before this node's overrides are applied.
std::shared_ptr<GameObject> BuildNode(const NodePlan& plan, LoadContext& ctx, TypeRegistry& types,
                                      Resources& resources, int depth) {
  // Parsing bounds the nesting already; this guards trees built some other way, and names
  // the object itself rather than the last field read.
  if (depth > ObjectLoader::kMaxNesting)
    Fail(ctx.file, plan.where, "templates nest too deep (a template that places itself?)");
  std::shared_ptr<GameObject> obj;
  if (plan.instanceOf != nullptr) {
    obj = ObjectLoader::Build(*plan.instanceOf, types, resources);
    if (!plan.name.empty()) obj->SetName(plan.name);
  } else {
    // Each component is attached before its fields are read, in the order the file lists them, and
    // the children follow once the object's own components are complete.
    obj = GameObject::MakeDetached(plan.name);
    for (const auto& cp : plan.components) {
      auto made = types.Make(*cp.type);
      auto component = std::static_pointer_cast<Component>(made);
      component->SetEnabled(cp.enabled);
      obj->Attach(component);
      for (const auto& [field, value] : cp.fields) {
        // Kept up to date for each field so that an error raised while reading can name the
        // object, component and field.
        ctx.where = plan.where + " > " + cp.type->name + "." + field->name;
        field->read(*component, value, ctx);
      }
    }
    for (const auto& child : plan.children)
      AttachChild(*obj, BuildNode(child, ctx, types, resources, depth + 1));
  }
  // Last, so that the node's settings win over those an instance brought from its template.
  Apply(plan, *obj, resources, ctx.file);
  return obj;
}

}  // namespace

// Builds one instance of a template. Paths in its references start at the root and leave the
// root's own name out: "Arm/Hand" looks for Arm below the root, while an empty path or "." is the
// root itself.
std::shared_ptr<GameObject> ObjectLoader::Build(const Template& tmpl, TypeRegistry& types,
                                                Resources& resources) {
  if (tmpl.roots.size() != 1) throw ContentError(tmpl.file + ": a template needs exactly one root object");
  LoadContext ctx(types, resources, tmpl.file);
  auto root = BuildNode(tmpl.roots[0], ctx, types, resources, 0);
  GameObject* r = root.get();
  // Set after BuildNode because there is no root to search before; the deferred work is the part
  // that needs it.
  ctx.findObject = [r](std::string_view path) -> GameObject* {
    if (path.empty() || path == ".") return r;
    Transform* t = r->transform().Find(path);
    return t != nullptr ? &t->gameObject() : nullptr;
  };
  ctx.RunDeferred();
  return root;
}

// Unlike in a template, a reference path here begins with the name of a root object, and a
// reference may cross from one root to another because they all share one context.
std::vector<std::shared_ptr<GameObject>> ObjectLoader::BuildScene(const Template& scene, TypeRegistry& types,
                                                                  Resources& resources) {
  LoadContext ctx(types, resources, scene.file);
  std::vector<std::shared_ptr<GameObject>> roots;
  for (const auto& plan : scene.roots) roots.push_back(BuildNode(plan, ctx, types, resources, 0));
  ctx.findObject = [&roots](std::string_view path) -> GameObject* {
    // "Ship/Deck/Door" splits into the root name "Ship" and the rest "Deck/Door". Without a slash
    // the whole path is the root name and the first root so named is returned.
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots) {
      if (root->name() != rootName) continue;
      if (slash == std::string_view::npos) return root.get();
      // A miss does not end the search: roots may share a name, and a later one may hold the path.
      if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  };
  // The lookup refers to the local roots list, so the deferred references have to run before that
  // list is returned.
  ctx.RunDeferred();
  return roots;
}

}  // namespace engine
