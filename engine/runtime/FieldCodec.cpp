/*
 * Decodes references and bound calls from content JSON, and turns whatever does not fit into a
 * ContentError naming the file and entry. Assets and templates are resolved at once through the
 * content library. Bound calls are checked against the type registry at once, but their target
 * objects are looked up in deferred jobs, so RunDeferred must run after the objects can be found.
 */
#include "engine/runtime/FieldCodec.h"

#include "engine/runtime/ContentLookup.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {

// Always throws. Callers rely on that and use the checked value straight after, as RequireObject
// does when it dereferences its pointer.
void LoadContext::Fail(const std::string& what) const {
  throw ContentError(file + ": " + where + ": " + what);
}

void LoadContext::RunDeferred() {
  // Bindings may queue more bindings (a list of references); run until none are left.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    where = deferred_[i].first;
    // Moved out before the call, because a job that queues another can reallocate deferred_ and
    // would destroy the function while it runs. The index loop is there for the same reason.
    auto f = std::move(deferred_[i].second);
    f();
  }
  deferred_.clear();
}

// An unset findObject counts as not finding the object, so it fails with the same message.
GameObject& LoadContext::RequireObject(std::string_view path) const {
  GameObject* o = findObject ? findObject(path) : nullptr;
  if (o == nullptr) Fail("no object at '" + std::string(path) + "'");
  return *o;
}

std::shared_ptr<const Asset> ReadAssetRef(const nlohmann::json& value, LoadContext& ctx) {
  if (!value.is_object() || !value.contains("asset") || !value["asset"].is_string())
    ctx.Fail("expected {\"asset\": \"path\"}, got " + value.dump());
  const std::string path = value["asset"].get<std::string>();
  auto asset = ctx.content.LoadAsset(path);
  if (!asset) ctx.Fail("no asset at '" + path + "'");
  return asset;
}

const Template* ReadTemplateRef(const nlohmann::json& value, LoadContext& ctx) {
  if (!value.is_object() || !value.contains("template") || !value["template"].is_string())
    ctx.Fail("expected {\"template\": \"path\"}, got " + value.dump());
  const std::string path = value["template"].get<std::string>();
  const Template* t = ctx.content.LoadTemplate(path);
  if (t == nullptr) ctx.Fail("no template at '" + path + "'");
  return t;
}

void ReadPersistentCalls(const nlohmann::json& value, LoadContext& ctx, bool dynamicFloat,
                         const std::function<void(Ref<Component>, BoundInvoker)>& add) {
  if (!value.is_array()) ctx.Fail("expected a list of bound calls, got " + value.dump());
  for (const auto& call : value) {
    if (!call.is_object() || !call.contains("target") || !call.contains("component") ||
        !call.contains("method"))
      ctx.Fail("a bound call needs target, component and method: " + call.dump());
    const std::string target = call["target"].get<std::string>();
    const std::string component = call["component"].get<std::string>();
    const std::string method = call["method"].get<std::string>();
    const TypeInfo* type = ctx.types.Find(component);
    if (type == nullptr || !type->isComponent) ctx.Fail("unknown component type '" + component + "'");
    const OperationInfo* op = type->FindOperation(method);
    if (op == nullptr) ctx.Fail(component + " has no bindable operation '" + method + "'");
    const bool hasArg = call.contains("arg");
    // A float operation may omit its argument only when the event supplies one: with dynamicFloat
    // set, a slider's call to a float method passes, while a string method without arg still
    // fails.
    if (!op->argType.empty() && !hasArg && !(dynamicFloat && op->argType == "float"))
      ctx.Fail(component + "." + method + " needs an argument (" + op->argType + ")");
    if (op->argType.empty() && hasArg) ctx.Fail(component + "." + method + " takes no argument");
    const nlohmann::json arg = hasArg ? call["arg"] : nlohmann::json();
    // The job holds ctx by reference, so the context must outlive RunDeferred. The JSON parts are
    // copied, so the job does not depend on the document.
    ctx.Defer([&ctx, add, target, component, op, arg, hasArg] {
      GameObject& obj = ctx.RequireObject(target);
      engine::Component* found = nullptr;
      for (const auto& c : obj.components())
        if (c->TypeName() == component) found = c.get();
      if (found == nullptr) ctx.Fail("object '" + target + "' has no " + component);
      add(Ref<engine::Component>(found),
          [op, arg, hasArg](engine::Component& c, const nlohmann::json* dynamicArg) {
            // An argument written in content wins over the event's value: with arg 0.5 and an
            // event sending 0.8, the operation gets 0.5. With neither, it gets a null JSON value.
            // The op pointer is kept too, so the type's operations must outlive the binding.
            op->call(c, hasArg || dynamicArg == nullptr ? arg : *dynamicArg);
          });
    });
  }
}

}  // namespace engine
