#pragma once
// The type registry: every component and asset type that content may name, with its fields
// (name, type, default, how to read it from content) and its bindable operations (what a
// button or slider in a scene may call). Scenes and templates are checked against it.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/ComponentHooks.h"
#include "engine/runtime/FieldCodec.h"

namespace engine {

struct FieldInfo {
  std::string name;
  // Reads the content value into the field of obj (refs are resolved later by ctx).
  std::function<void(Object& obj, const nlohmann::json& value, LoadContext& ctx)> read;
  // The field's current plain value (refs read as null); used for defaults and inspection.
  std::function<nlohmann::json(const Object& obj)> write;
  // Copies the field from an original to its copy, pointing references into the copied
  // tree at the copies.
  std::function<void(const Object& from, Object& to, const CloneMap& map)> copy;
};

struct OperationInfo {
  std::string name;
  std::string argType;  // "" (none), "int", "float", "bool" or "string"
  std::function<void(Object& obj, const nlohmann::json& arg)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  bool isComponent = false;
  int executionOrder = 0;
  std::function<std::shared_ptr<Object>()> make;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* FindField(std::string_view n) const;
  const OperationInfo* FindOperation(std::string_view n) const;
  // The value a newly made instance holds in each field.
  nlohmann::json Defaults() const;
};

namespace detail {
template <class A>
constexpr const char* ArgTypeName() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>)
    return "bool";
  else if constexpr (std::is_integral_v<D>)
    return "int";
  else if constexpr (std::is_floating_point_v<D>)
    return "float";
  else if constexpr (std::is_same_v<D, std::string>)
    return "string";
  else
    static_assert(sizeof(A) == 0, "bindable operations take no argument or one int, float, bool or string");
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M, class C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](Object& obj, const nlohmann::json& v, LoadContext& ctx) {
      FieldCodec<M>::Read(static_cast<T&>(obj).*member, v, ctx);
    };
    f.write = [member](const Object& obj) {
      return FieldCodec<M>::Write(static_cast<const T&>(obj).*member);
    };
    f.copy = [member](const Object& from, Object& to, const CloneMap& map) {
      FieldCodec<M>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
    };
    Replace(std::move(f));
    return *this;
  }

  template <class C>
  TypeBuilder& Operation(std::string name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    info_.operations.push_back(
        {std::move(name), "", [fn](Object& obj, const nlohmann::json&) { (static_cast<T&>(obj).*fn)(); }});
    return *this;
  }

  template <class C, class A>
  TypeBuilder& Operation(std::string name, void (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using D = std::decay_t<A>;
    info_.operations.push_back(
        {std::move(name), detail::ArgTypeName<A>(),
         [fn](Object& obj, const nlohmann::json& arg) { (static_cast<T&>(obj).*fn)(arg.get<D>()); }});
    return *this;
  }

  // Runs before (negative) or after (positive) the default order 0, in Awake and every phase.
  TypeBuilder& ExecutionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }

  // Takes over the fields and operations of an already registered base type.
  TypeBuilder& Inherit(const TypeInfo& base) {
    for (const auto& f : base.fields) Replace(f);
    for (const auto& o : base.operations) info_.operations.push_back(o);
    return *this;
  }

 private:
  void Replace(FieldInfo f) {
    for (auto& existing : info_.fields)
      if (existing.name == f.name) {
        existing = std::move(f);
        return;
      }
    info_.fields.push_back(std::move(f));
  }
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  template <class T>
  TypeBuilder<T> Component(std::string name) {
    static_assert(std::is_base_of_v<engine::Component, T>);
    TypeInfo& t = Add<T>(std::move(name), true);
    return TypeBuilder<T>(t);
  }
  template <class T>
  TypeBuilder<T> Asset(std::string name) {
    TypeInfo& t = Add<T>(std::move(name), false);
    return TypeBuilder<T>(t);
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo& Get() const {
    const TypeInfo* t = Find(typeid(T));
    if (t == nullptr) throw ContentError(std::string("type not registered: ") + typeid(T).name());
    return *t;
  }
  std::vector<const TypeInfo*> All() const;

  // A new instance of a registered type, named by content.
  std::shared_ptr<Object> Make(const TypeInfo& type) const;

 private:
  template <class T>
  TypeInfo& Add(std::string name, bool component) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = typeid(T);
    info->isComponent = component;
    info->make = [] {
      if constexpr (std::is_base_of_v<engine::Component, T>) {
        return std::static_pointer_cast<Object>(MakeComponent<T>());
      } else {
        return std::static_pointer_cast<Object>(std::make_shared<T>());
      }
    };
    return Insert(std::move(info));
  }
  TypeInfo& Insert(std::unique_ptr<TypeInfo> info);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace engine
