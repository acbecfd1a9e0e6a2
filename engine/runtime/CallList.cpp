#include "engine/runtime/CallList.h"

#include <algorithm>

#include "engine/runtime/Component.h"

namespace engine {

void CallList::Join(Component& c) {
  Sweep();
  const int order = c.executionOrder();
  auto pos = std::upper_bound(slots_.begin(), slots_.end(), order,
                              [](int o, const Component* x) { return o < x->executionOrder(); });
  slots_.insert(pos, &c);
}

void CallList::Leave(const Component& c) {
  auto it = std::find(slots_.begin(), slots_.end(), &c);
  if (it == slots_.end()) return;
  *it = nullptr;
  hasBlanks_ = true;
}

void CallList::Sweep() {
  if (!hasBlanks_) return;
  slots_.erase(std::remove(slots_.begin(), slots_.end(), nullptr), slots_.end());
  hasBlanks_ = false;
}

}  // namespace engine
