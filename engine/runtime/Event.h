#pragma once
// Events of widgets (a button's click, a slider's change). Calls bound in a scene file come
// first, then the listeners code added; RemoveAllListeners drops only the code's listeners.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class BasicEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void AddPersistent(Listener l) { persistent_.push_back(std::move(l)); }
  size_t listenerCount() const { return listeners_.size(); }
  size_t persistentCount() const { return persistent_.size(); }

  void Invoke(Args... args) const {
    // Copies: a listener may add or remove listeners (a pop-up rebinding its own button).
    const auto persistent = persistent_;
    const auto listeners = listeners_;
    for (const auto& l : persistent) l(args...);
    for (const auto& l : listeners) l(args...);
  }

 private:
  std::vector<Listener> persistent_;
  std::vector<Listener> listeners_;
};

using Event = BasicEvent<>;
using FloatEvent = BasicEvent<float>;

}  // namespace engine
