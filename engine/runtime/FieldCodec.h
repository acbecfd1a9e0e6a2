#pragma once
// How a field's value is read from content. One codec per field type: numbers, strings,
// vectors, colours, lists, references to objects and components (resolved once the whole
// tree is built), assets and templates by resource path, and bound widget events.
//
// In content:
//   numbers, strings, booleans as JSON values; vectors as [x, y, z]; colours as [r, g, b, a];
//   {"ref": "Canvas/Panel/Label"}                 an object (path from the tree's root)
//   {"ref": "Canvas/Menu", "component": "UIHandler"}  a component on it
//   {"asset": "Properties/Skylark-Engine"}         an asset record
//   {"template": "JobPrefabs/JobStation"}          a template
//   [{"target": "Canvas/Menu", "component": "UIHandler", "method": "OnPlay", "arg": 2}]
//                                                  calls bound to a widget event
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Color.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {

class TypeRegistry;
class ContentLookup;
class Template;
class Asset;

// The state of one content build: where we are (for error messages), how to find objects
// by path, and the reference bindings that wait until every object exists.
class LoadContext {
 public:
  LoadContext(TypeRegistry& types, ContentLookup& content, std::string file)
      : types(types), content(content), file(std::move(file)) {}

  TypeRegistry& types;
  ContentLookup& content;
  std::string file;
  std::string where;  // "Canvas/Menu > UIHandler.playerCoin"
  std::function<GameObject*(std::string_view path)> findObject;

  [[noreturn]] void Fail(const std::string& what) const;
  void Defer(std::function<void()> f) { deferred_.push_back({where, std::move(f)}); }
  void RunDeferred();
  GameObject& RequireObject(std::string_view path) const;

 private:
  std::vector<std::pair<std::string, std::function<void()>>> deferred_;
};

// Resolves the calls bound to an event in content. For each, add gets the target and a call
// that runs the operation on a target (with the dynamic argument, or the bound one).
using BoundInvoker = std::function<void(Component& target, const nlohmann::json* dynamicArg)>;
void ReadPersistentCalls(const nlohmann::json& value, LoadContext& ctx, bool dynamicFloat,
                         const std::function<void(Ref<Component>, BoundInvoker)>& add);

// Maps each original object and component of a copied tree to its copy.
using CloneMap = std::unordered_map<const Object*, Object*>;
std::shared_ptr<const Asset> ReadAssetRef(const nlohmann::json& value, LoadContext& ctx);
const Template* ReadTemplateRef(const nlohmann::json& value, LoadContext& ctx);

// A content number as a float: one beyond the float range is an error of the entry, not an
// infinity that would turn up later as a plane flying off to nowhere.
inline float ContentFloat(const nlohmann::json& j, LoadContext& ctx) {
  const double v = j.get<double>();
  if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max()))
    ctx.Fail("number out of range: " + j.dump());
  return static_cast<float>(v);
}

template <class V>
struct FieldCodec {
  static void Read(V& out, const nlohmann::json& j, LoadContext& ctx) {
    if constexpr (std::is_same_v<V, bool>) {
      if (!j.is_boolean()) ctx.Fail("expected true or false, got " + j.dump());
      out = j.get<bool>();
    } else if constexpr (std::is_enum_v<V>) {
      if (!j.is_number_integer()) ctx.Fail("expected a whole number, got " + j.dump());
      out = static_cast<V>(j.get<long long>());
    } else if constexpr (std::is_integral_v<V>) {
      if (!j.is_number_integer()) ctx.Fail("expected a whole number, got " + j.dump());
      const long long v = j.get<long long>();
      if (v < static_cast<long long>(std::numeric_limits<V>::min()) ||
          v > static_cast<long long>(std::numeric_limits<V>::max()))
        ctx.Fail("number out of range: " + j.dump());
      out = static_cast<V>(v);
    } else if constexpr (std::is_floating_point_v<V>) {
      if (!j.is_number()) ctx.Fail("expected a number, got " + j.dump());
      if constexpr (std::is_same_v<V, float>)
        out = ContentFloat(j, ctx);
      else
        out = j.get<V>();
    } else {
      static_assert(sizeof(V) == 0, "no content codec for this field type");
    }
  }
  static nlohmann::json Write(const V& v) {
    if constexpr (std::is_enum_v<V>)
      return static_cast<long long>(v);
    else
      return v;
  }
  static void Copy(const V& from, V& to, const CloneMap&) { to = from; }
};

// Plain values copy as they are; the codecs of references override this.
template <class V>
struct PlainCopy {
  static void Copy(const V& from, V& to, const CloneMap&) { to = from; }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
  static void Read(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string, got " + j.dump());
    out = j.get<std::string>();
  }
  static nlohmann::json Write(const std::string& v) { return v; }
};

template <int N, class V>
void ReadFloats(V& out, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_array() || j.size() != N) ctx.Fail("expected " + std::to_string(N) + " numbers, got " + j.dump());
  for (int i = 0; i < N; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) ctx.Fail("expected numbers, got " + j.dump());
    out[i] = ContentFloat(j[static_cast<size_t>(i)], ctx);
  }
}

template <>
struct FieldCodec<Vec2> : PlainCopy<Vec2> {
  static void Read(Vec2& out, const nlohmann::json& j, LoadContext& ctx) { ReadFloats<2>(out, j, ctx); }
  static nlohmann::json Write(const Vec2& v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vec3> : PlainCopy<Vec3> {
  static void Read(Vec3& out, const nlohmann::json& j, LoadContext& ctx) { ReadFloats<3>(out, j, ctx); }
  static nlohmann::json Write(const Vec3& v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Color> : PlainCopy<Color> {
  static void Read(Color& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
      ctx.Fail("expected [r, g, b] or [r, g, b, a], got " + j.dump());
    float c[4] = {1.f, 1.f, 1.f, 1.f};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) ctx.Fail("expected numbers, got " + j.dump());
      c[i] = ContentFloat(j[i], ctx);
    }
    out = {c[0], c[1], c[2], c[3]};
  }
  static nlohmann::json Write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static void Read(std::vector<E>& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list, got " + j.dump());
    out.clear();
    out.resize(j.size());  // sized once: deferred references keep pointing at the elements
    const std::string where = ctx.where;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.where = where + "[" + std::to_string(i) + "]";
      FieldCodec<E>::Read(out[i], j[i], ctx);
    }
    ctx.where = where;
  }
  static nlohmann::json Write(const std::vector<E>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(FieldCodec<E>::Write(e));
    return a;
  }
  static void Copy(const std::vector<E>& from, std::vector<E>& to, const CloneMap& map) {
    to.clear();
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) FieldCodec<E>::Copy(from[i], to[i], map);
  }
};

// A reference into the copied tree points at the copy; one outside it stays as it is.
template <class T>
Ref<T> Remap(const Ref<T>& from, const CloneMap& map) {
  T* original = from.get();
  if (original == nullptr) return nullptr;
  auto it = map.find(static_cast<const Object*>(original));
  return it == map.end() ? from : Ref<T>(static_cast<T*>(it->second));
}

template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
    out = nullptr;
    if (j.is_null()) return;
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
      ctx.Fail("expected {\"ref\": \"path\"}, got " + j.dump());
    std::string path = j["ref"].get<std::string>();
    std::string component = j.value("component", std::string());
    ctx.Defer([&out, &ctx, path = std::move(path), component = std::move(component)] {
      GameObject& obj = ctx.RequireObject(path);
      if constexpr (std::is_same_v<T, GameObject>) {
        out = Ref<GameObject>(&obj);
      } else {
        for (const auto& c : obj.components()) {
          if (!component.empty() && c->TypeName() != component) continue;
          if (auto* t = dynamic_cast<T*>(c.get())) {
            out = Ref<T>(t);
            return;
          }
        }
        ctx.Fail("object '" + path + "' has no component" + (component.empty() ? "" : " " + component) +
                 " of the field's type");
      }
    });
  }
  static nlohmann::json Write(const Ref<T>&) { return nullptr; }
  static void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) { to = Remap(from, map); }
};

template <class T>
struct FieldCodec<std::shared_ptr<const T>> {
  static void Read(std::shared_ptr<const T>& out, const nlohmann::json& j, LoadContext& ctx) {
    out = nullptr;
    if (j.is_null()) return;
    auto asset = ReadAssetRef(j, ctx);
    out = std::dynamic_pointer_cast<const T>(asset);
    if (!out) ctx.Fail("asset " + j.dump() + " is not of the field's type");
  }
  static nlohmann::json Write(const std::shared_ptr<const T>&) { return nullptr; }
  static void Copy(const std::shared_ptr<const T>& from, std::shared_ptr<const T>& to, const CloneMap&) {
    to = from;
  }
};

template <>
struct FieldCodec<const Template*> : PlainCopy<const Template*> {
  static void Read(const Template*& out, const nlohmann::json& j, LoadContext& ctx) {
    out = j.is_null() ? nullptr : ReadTemplateRef(j, ctx);
  }
  static nlohmann::json Write(const Template* const&) { return nullptr; }
};

template <class... Args>
struct EventCodec {
  static nlohmann::json Write(const BasicEvent<Args...>&) { return nullptr; }
  // Copies the bound calls only; listeners added by code belong to the original.
  static void Copy(const BasicEvent<Args...>& from, BasicEvent<Args...>& to, const CloneMap& map) {
    to = BasicEvent<Args...>();
    for (const auto& b : from.bound()) to.AddBound({Remap(b.target, map), b.call});
  }
};

template <>
struct FieldCodec<Event> : EventCodec<> {
  static void Read(Event& out, const nlohmann::json& j, LoadContext& ctx) {
    ReadPersistentCalls(j, ctx, false, [&out](Ref<Component> target, const BoundInvoker& call) {
      out.AddBound({std::move(target), [call](Component& c) { call(c, nullptr); }});
    });
  }
};

template <>
struct FieldCodec<FloatEvent> : EventCodec<float> {
  static void Read(FloatEvent& out, const nlohmann::json& j, LoadContext& ctx) {
    ReadPersistentCalls(j, ctx, true, [&out](Ref<Component> target, const BoundInvoker& call) {
      out.AddBound({std::move(target), [call](Component& c, float v) {
                      const nlohmann::json arg = v;
                      call(c, &arg);
                    }});
    });
  }
};

}  // namespace engine
