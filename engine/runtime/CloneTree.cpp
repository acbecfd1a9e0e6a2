/*
 * Copies an object tree in two passes. The first builds the objects and bare components, recording
 * each original and its copy in a map; the second copies the fields, using that map to redirect
 * references. The copy's root gets its new name in between.
 */
#include "engine/runtime/CloneTree.h"

#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/runtime/FieldCodec.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {

namespace {

std::shared_ptr<GameObject> CloneNode(const GameObject& original, TypeRegistry& types, CloneMap& map,
                                      std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto copy = GameObject::MakeDetached(original.name());
  copy->SetLayer(original.layer());
  copy->SetTag(original.tag());
  copy->SetActive(original.activeSelf());
  const Transform& t = original.transform();
  copy->transform().SetLocalPosition(t.localPosition());
  copy->transform().SetLocalRotation(t.localRotation());
  copy->transform().SetLocalScale(t.localScale());
  map[&original] = copy.get();
  for (const auto& c : original.components()) {
    // Destroyed components and children get no copy, and so no entry in the map.
    if (c->IsDestroyed()) continue;
    const Component& component = *c;  // typeid of a plain reference: no call inside typeid
    const TypeInfo* type = c->typeInfo() != nullptr ? c->typeInfo() : types.Find(typeid(component));
    if (type == nullptr)
      throw ContentError("cannot copy '" + original.Path() + "': " + c->TypeName() + " is not registered");
    // The cast is unchecked, so the type found must be a component type. Make must also set the
    // type info, which CloneTree dereferences on the copy.
    auto made = std::static_pointer_cast<Component>(types.Make(*type));
    made->SetEnabled(c->enabled());
    map[c.get()] = made.get();
    pairs.emplace_back(c.get(), made.get());
    copy->Attach(made);
  }
  for (const auto& child : original.children())
    if (!child->IsDestroyed())
      CloneNode(*child, types, map, pairs)->transform().SetParent(&copy->transform(), false);
  return copy;
}

}  // namespace

std::shared_ptr<GameObject> CloneTree(const GameObject& original, TypeRegistry& types) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  auto root = CloneNode(original, types, map, pairs);
  root->SetName(original.name() + "(Clone)");
  // Runs only once the whole tree is in the map: a field on the root may refer to a grandchild,
  // whose copy does not exist while the root's components are being made.
  for (const auto& [from, to] : pairs)
    for (const auto& field : to->typeInfo()->fields) field.copy(*from, *to, map);
  return root;
}

}  // namespace engine
