#pragma once
// Events of widgets (a button's click, a slider's change). Calls bound in content come
// first, then the listeners code added; RemoveAllListeners drops only the code's listeners.
// A bound call keeps its target as a Ref, so a copy of an object can point its own calls at
// its own copies of their targets.
#include <functional>
#include <utility>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {

template <class... Args>
struct BoundCall {
  Ref<Component> target;
  std::function<void(Component& target, Args... args)> call;
};

template <class... Args>
class BasicEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void AddBound(BoundCall<Args...> call) { bound_.push_back(std::move(call)); }
  const std::vector<BoundCall<Args...>>& bound() const { return bound_; }
  std::vector<BoundCall<Args...>>& bound() { return bound_; }
  size_t listenerCount() const { return listeners_.size(); }

  // A bound call whose target is gone raises NullReferenceError, like any use of a none Ref.
  void Invoke(Args... args) const {
    // Copies: a listener may add or remove listeners (a pop-up rebinding its own button).
    const auto bound = bound_;
    const auto listeners = listeners_;
    for (const auto& b : bound) b.call(b.target.Require(), args...);
    for (const auto& l : listeners) l(args...);
  }

 private:
  std::vector<BoundCall<Args...>> bound_;
  std::vector<Listener> listeners_;
};

using Event = BasicEvent<>;
using FloatEvent = BasicEvent<float>;

}  // namespace engine
