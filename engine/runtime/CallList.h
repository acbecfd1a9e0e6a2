#pragma once
// The components one broadcast hook goes to, in execution order and, within one order, in
// the order they joined. A component that leaves while a pass walks the list leaves a blank
// (nullptr) the pass steps over; blanks are swept out, and newcomers join, between passes.
// Components leave in batches (a whole subtree at once): once marked destroyed, one walk
// over the list blanks them all.
#include <vector>

namespace engine {

class Component;

class CallList {
 public:
  const std::vector<Component*>& slots() const { return slots_; }
  void Join(Component& c);  // after every component of the same or an earlier order
  void BlankDestroyed();
  void Sweep();

 private:
  std::vector<Component*> slots_;
  bool hasBlanks_ = false;
};

}  // namespace engine
