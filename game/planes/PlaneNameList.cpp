/*
 * Implements a doubly linked list in which first_ and each next_ own the node they point to, while
 * prev_ and last_ only refer. Remove hands a node's ownership out and AddFirst takes it in, and
 * the node keeps its address throughout. The list_ pointer in each node names its holder, and the
 * membership checks rely on it.
 */
#include "game/planes/PlaneNameList.h"

#include "engine/runtime/Errors.h"

namespace game {

PlaneNameNode* PlaneNameList::Find(std::string_view name) const {
  for (PlaneNameNode* n = First(); n != nullptr; n = n->Next())
    if (n->value_ == name) return n;
  return nullptr;
}

PlaneNameNode& PlaneNameList::AddFirst(std::string name) {
  return AddFirst(std::make_unique<PlaneNameNode>(std::move(name)));
}

PlaneNameNode& PlaneNameList::AddFirst(std::unique_ptr<PlaneNameNode> node) {
  if (!node) throw engine::ArgumentError("a plane list cannot take a missing node");
  if (node->list_ != nullptr) throw engine::ArgumentError("plane '" + node->value_ + "' is still in a list");
  // The reference is taken now because node is empty once it has been moved into first_.
  PlaneNameNode& added = *node;
  added.list_ = this;
  added.prev_ = nullptr;
  if (first_) {
    // The old first node must be linked back before the move below empties first_.
    first_->prev_ = &added;
  } else {
    last_ = &added;
  }
  added.next_ = std::move(first_);
  first_ = std::move(node);
  ++count_;
  return added;
}

std::unique_ptr<PlaneNameNode> PlaneNameList::Remove(PlaneNameNode& node) {
  if (node.list_ != this) throw engine::ArgumentError("plane '" + node.value_ + "' is not in this list");
  // The owner is whichever pointer holds the node, the predecessor's next_ or first_. Taking the B
  // out of A, B, C makes A own C and points C back at A.
  std::unique_ptr<PlaneNameNode>& owner = node.prev_ != nullptr ? node.prev_->next_ : first_;
  std::unique_ptr<PlaneNameNode> taken = std::move(owner);
  owner = std::move(node.next_);
  if (owner) {
    owner->prev_ = node.prev_;
  } else {
    // With no successor the node was the last one, so its predecessor, or none, becomes the last.
    last_ = node.prev_;
  }
  node.prev_ = nullptr;
  node.list_ = nullptr;
  --count_;
  return taken;
}

void PlaneNameList::Clear() {
  // One node at a time: a long chain of owners would otherwise be freed recursively.
  while (first_) {
    std::unique_ptr<PlaneNameNode> next = std::move(first_->next_);
    first_->list_ = nullptr;
    first_ = std::move(next);
  }
  last_ = nullptr;
  count_ = 0;
}

std::vector<std::string> PlaneNameList::Names() const {
  std::vector<std::string> out;
  for (const PlaneNameNode* n = First(); n != nullptr; n = n->Next()) out.push_back(n->value_);
  return out;
}

}  // namespace game
