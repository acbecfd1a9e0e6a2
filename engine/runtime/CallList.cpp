/*
 * Keeps components sorted by execution order; leaving only nulls a slot, so positions hold still
 * until a later sweep closes the gaps.
 */
#include "engine/runtime/CallList.h"

#include <algorithm>

#include "engine/runtime/Component.h"

namespace engine {

void CallList::Join(Component& c) {
  // Blanks must go first, because the order comparisons below dereference the slots they look at.
  Sweep();
  const int order = c.executionOrder();
  if (slots_.empty() || slots_.back()->executionOrder() <= order) {
    slots_.push_back(&c);  // the common case: joining at the end
    return;
  }
  // Lands after equal orders: joining 0 to -5, 0, 10 inserts at index 2.
  auto pos = std::upper_bound(slots_.begin(), slots_.end(), order,
                              [](int o, const Component* x) { return o < x->executionOrder(); });
  slots_.insert(pos, &c);
}

void CallList::BlankDestroyed() {
  for (Component*& slot : slots_) {
    if (slot != nullptr && slot->IsDestroyed()) {
      slot = nullptr;
      hasBlanks_ = true;
    }
  }
}

void CallList::Sweep() {
  if (!hasBlanks_) return;
  slots_.erase(std::remove(slots_.begin(), slots_.end(), nullptr), slots_.end());
  hasBlanks_ = false;
}

}  // namespace engine
