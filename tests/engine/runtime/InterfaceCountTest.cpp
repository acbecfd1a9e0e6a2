// Each object's count of interface components below it follows the tree through every change:
// components added and destroyed, objects made under a parent, moved, and destroyed.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "tests/engine/runtime/Probe.h"

namespace runtime_tests {
namespace {

using testing_support::TestRuntime;

// Checks the count of components whose IsInterface returns true, taken over an object and all that
// is below it. Widget answers true and is counted; Plain keeps the inherited answer and is not.
// The tests build small trees in an empty scene, change them step by step and compare the counts
// after each step. Additions and moves are read back at once, while a destroy needs a frame to
// pass first.
struct Widget final : engine::Component {
  bool IsInterface() const override { return true; }
};
struct Plain final : engine::Component {};

class InterfaceCount : public ::testing::Test {
 protected:
  InterfaceCount() {
    content_.Scenes({nlohmann::json::array()});
    t_ = std::make_unique<TestRuntime>(ProbeOptions(content_));
    t_->rt().LoadSceneNow(0);
    t_->Frames(1);
  }
  static std::vector<int> Counts(std::initializer_list<const engine::GameObject*> objects) {
    std::vector<int> out;
    for (const engine::GameObject* o : objects) out.push_back(o->interfaceInSubtree());
    return out;
  }
  // The destroy is carried out at the end of a frame, so one frame runs before the counts are
  // read. The caller must not use the reference afterwards.
  void Destroy(engine::Object& o) {
    engine::Destroy(&o);
    t_->Frames(1);
  }

  ContentFolder content_;
  // Declared after the content folder so that it is destroyed first, while the folder it runs on
  // still exists.
  std::unique_ptr<TestRuntime> t_;
};

using V = std::vector<int>;

TEST_F(InterfaceCount, FollowsComponentsAddedAndDestroyed) {
  engine::GameObject& root = engine::GameObject::Create("Root");
  engine::GameObject& child = engine::GameObject::Create("Child", &root.transform());
  engine::GameObject& leaf = engine::GameObject::Create("Leaf", &child.transform());
  leaf.AddComponent<Plain>();
  EXPECT_EQ(Counts({&root, &child, &leaf}), (V{0, 0, 0})) << "a plain component is not counted";
  Widget& first = leaf.AddComponent<Widget>();
  child.AddComponent<Widget>();
  // The root has no widget of its own: its 2 is one from the leaf and one from the child.
  EXPECT_EQ(Counts({&root, &child, &leaf}), (V{2, 2, 1}));
  Destroy(first);
  EXPECT_EQ(Counts({&root, &child, &leaf}), (V{1, 1, 0}));
}

TEST_F(InterfaceCount, FollowsObjectsMovedAndDestroyed) {
  engine::GameObject& a = engine::GameObject::Create("A");
  engine::GameObject& b = engine::GameObject::Create("B");
  engine::GameObject& under = engine::GameObject::Create("Under", &a.transform());
  under.AddComponent<Widget>();
  engine::GameObject& deeper = engine::GameObject::Create("Deeper", &under.transform());
  deeper.AddComponent<Widget>();
  EXPECT_EQ(Counts({&a, &b, &under}), (V{2, 0, 2})) << "made under a parent";

  // The subtree's count moves as a whole: A loses 2, B gains 2 and Under keeps its own 2. No frame
  // runs in between, so the counts must be right when SetParent returns.
  under.transform().SetParent(&b.transform(), false);
  EXPECT_EQ(Counts({&a, &b, &under}), (V{0, 2, 2})) << "moved to another parent";
  under.transform().SetParent(nullptr, false);
  EXPECT_EQ(Counts({&a, &b, &under}), (V{0, 0, 2})) << "made a root";
  under.transform().SetParent(&a.transform(), false);
  EXPECT_EQ(Counts({&a, &b, &under}), (V{2, 0, 2})) << "back under a parent";

  Destroy(deeper);
  EXPECT_EQ(Counts({&a, &under}), (V{1, 1})) << "a child destroyed";
  Destroy(under);
  EXPECT_EQ(Counts({&a}), (V{0})) << "the whole subtree destroyed";
}

TEST_F(InterfaceCount, DetachedTreesCarryTheirCountWhenAttached) {
  auto built = engine::GameObject::MakeDetached("Built");
  auto part = engine::GameObject::MakeDetached("Part");
  part->AddComponent<Widget>();
  part->transform().SetParent(&built->transform(), false);
  EXPECT_EQ(Counts({built.get(), part.get()}), (V{1, 1})) << "built before it is live";
  engine::GameObject& holder = engine::GameObject::Create("Holder");
  // Holder starts at 0, so its 1 can only come from the widget added to Part before the tree was
  // live.
  engine::GameObject& added = t_->rt().AddTree(built, &holder.transform());
  EXPECT_EQ(Counts({&holder, &added}), (V{1, 1}));
}

}  // namespace
}  // namespace runtime_tests
