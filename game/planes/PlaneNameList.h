#pragma once
// The hangar's and the market's lists of plane names: a doubly linked list whose nodes keep
// their identity when they move from one list to the other, so the node the stand shows stays
// the same node after the plane is bought.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class PlaneNameList;

class PlaneNameNode {
 public:
  explicit PlaneNameNode(std::string value) : value_(std::move(value)) {}
  PlaneNameNode(const PlaneNameNode&) = delete;
  PlaneNameNode& operator=(const PlaneNameNode&) = delete;

  const std::string& Value() const { return value_; }
  // The list holding the node; none while it is detached.
  const PlaneNameList* List() const { return list_; }
  // The neighbours; none past either end.
  PlaneNameNode* Next() const { return next_.get(); }
  PlaneNameNode* Previous() const { return prev_; }

 private:
  friend class PlaneNameList;
  std::string value_;
  PlaneNameList* list_ = nullptr;
  std::unique_ptr<PlaneNameNode> next_;
  PlaneNameNode* prev_ = nullptr;
};

class PlaneNameList {
 public:
  PlaneNameList() = default;
  ~PlaneNameList() { Clear(); }
  PlaneNameList(const PlaneNameList&) = delete;
  PlaneNameList& operator=(const PlaneNameList&) = delete;

  PlaneNameNode* First() const { return first_.get(); }
  PlaneNameNode* Last() const { return last_; }
  int Count() const { return count_; }
  bool Contains(const PlaneNameNode& node) const { return node.list_ == this; }
  // The first node holding name, or none.
  PlaneNameNode* Find(std::string_view name) const;

  PlaneNameNode& AddFirst(std::string name);
  // Puts a detached node at the front; a node still in a list raises ArgumentError.
  PlaneNameNode& AddFirst(std::unique_ptr<PlaneNameNode> node);
  // Takes the node out and hands it back detached; a node of another list raises ArgumentError.
  std::unique_ptr<PlaneNameNode> Remove(PlaneNameNode& node);
  void Clear();

  // The names from first to last.
  std::vector<std::string> Names() const;

 private:
  std::unique_ptr<PlaneNameNode> first_;
  PlaneNameNode* last_ = nullptr;
  int count_ = 0;
};

}  // namespace game
