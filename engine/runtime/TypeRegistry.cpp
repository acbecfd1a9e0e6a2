/*
 * Stores the registered types and looks them up by content name or by C++ type. The list owns each
 * TypeInfo on the heap while both maps hold bare pointers, so references handed out stay valid as
 * more types are added.
 */
#include "engine/runtime/TypeRegistry.h"

#include <algorithm>

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

// Reads the fields off a throwaway instance, so the defaults are whatever its construction sets.
nlohmann::json TypeInfo::Defaults() const {
  auto instance = make();
  nlohmann::json out = nlohmann::json::object();
  for (const auto& f : fields) out[f.name] = f.write(*instance);
  return out;
}

TypeInfo& TypeRegistry::Insert(std::unique_ptr<TypeInfo> info) {
  // Checked before anything is stored, so a throw leaves the registry unchanged. Only names must
  // be unique: a second name for one C++ type takes over its lookup by type.
  if (byName_.count(info->name) != 0) throw ContentError("type registered twice: " + info->name);
  TypeInfo& ref = *info;
  byName_[ref.name] = &ref;
  byType_[ref.cppType] = &ref;
  types_.push_back(std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

std::shared_ptr<Object> TypeRegistry::Make(const TypeInfo& type) const {
  auto obj = type.make();
  if (auto* c = dynamic_cast<engine::Component*>(obj.get())) c->SetTypeInfo(&type);
  return obj;
}

}  // namespace engine
