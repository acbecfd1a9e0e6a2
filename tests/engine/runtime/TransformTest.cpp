// Placement in the engine's frames: left-handed, x right, y up, z forward, degrees, Euler
// angles applied z, then x, then y.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/engine/runtime/Probe.h"

namespace runtime_tests {
namespace {

using engine::Vec3;

// Compares component by component with an absolute tolerance. EXPECT_NEAR does not stop the test,
// so one failing vector reports every component that is off, and in the table tests the trace says
// which case it came from.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerAngles, RotateTheAxesTheEngineWay) {
  struct Case {
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
  };
  // Each case is a quarter turn or two, so the result lies on an axis. The two-angle cases also
  // fix the order: for {90, 0, 90}, z takes right to up, then x takes up to forward. With x first,
  // right would be left alone by x and end as up.
  const Case cases[] = {
      {{0, 90, 0}, engine::vec3::forward, engine::vec3::right},   // yaw right
      {{90, 0, 0}, engine::vec3::forward, -engine::vec3::up},     // pitch nose down
      {{0, 0, 90}, engine::vec3::right, engine::vec3::up},        // roll
      {{90, 0, 90}, engine::vec3::right, engine::vec3::forward},  // z first, then x
      {{0, 90, 90}, engine::vec3::right, engine::vec3::up},       // z first, then y
      {{90, 90, 0}, engine::vec3::up, engine::vec3::right},       // x first, then y
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectNear(engine::EulerToQuat(c.euler) * c.input, c.expected);
  }
}

TEST(EulerAngles, ReadBackAsTheyWereSet) {
  // The comparison does not wrap at 360, so angles have to come back in the range they were set
  // in: 350 read back as -10 would fail.
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {30, 200, 300}, {80, 10, 20}};
  for (const Vec3& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    ExpectNear(engine::QuatToEuler(engine::EulerToQuat(e)), e, 1e-2f);
  }
  // Straight down the roll folds into the yaw, but the rotation stays the same.
  const engine::Quat q = engine::EulerToQuat({90, 30, 20});
  // The angles themselves can't be compared here. At a pitch of 90 only yaw minus roll matters, so
  // {90, 30, 20} and {90, 10, 0} are the same rotation. The right axis is compared because forward
  // points straight down whatever the yaw and roll.
  ExpectNear(engine::EulerToQuat(engine::QuatToEuler(q)) * engine::vec3::right, q * engine::vec3::right);
}

TEST(LookRotation, PointsForwardAtTheTarget) {
  ExpectNear(engine::LookRotation({1, 0, 0}) * engine::vec3::forward, {1, 0, 0});
  ExpectNear(engine::LookRotation({0, 0, 1}) * engine::vec3::up, engine::vec3::up);
  // This direction is parallel to up, so up can't settle the roll. Only forward is checked for
  // that reason.
  ExpectNear(engine::LookRotation({0, 1, 0}) * engine::vec3::forward, {0, 1, 0});  // straight up still works
}

// Starts each test with two root objects: a parent moved, turned right and doubled in size, and a
// child that is not attached yet. Each test picks how to attach it.
class Placement : public ::testing::Test {
 protected:
  Placement() {
    content_.Scenes({nlohmann::json::array({{{"name", "Parent"}}, {{"name", "Child"}}})});
    t_ = std::make_unique<testing_support::TestRuntime>(ProbeOptions(content_));
    t_->rt().LoadSceneNow(0);
    parent_ = &t_->rt().activeScene().Find("Parent")->transform();
    child_ = &t_->rt().activeScene().Find("Child")->transform();
    parent_->SetLocalPosition({10, 0, 0});
    parent_->SetLocalEulerAngles({0, 90, 0});
    parent_->SetLocalScale({2, 2, 2});
    child_->SetLocalPosition({0, 0, 5});
  }
  // Declared before t_, so the folder is destroyed after the runtime whose options were made from
  // it.
  ContentFolder content_;
  std::unique_ptr<testing_support::TestRuntime> t_;
  engine::Transform* parent_ = nullptr;
  engine::Transform* child_ = nullptr;
};

TEST_F(Placement, ReparentingKeepsTheWorldPlacementWhenAsked) {
  // Keeping the world placement means the local one is worked out again: the position becomes
  // (-2.5, 0, -5) and the scale 0.5, which the parent's turn, doubling and offset bring back to
  // (0, 0, 5) and 1.
  child_->SetParent(parent_, true);
  ExpectNear(child_->position(), {0, 0, 5});
  ExpectNear(child_->lossyScale(), {1, 1, 1});
  ExpectNear(child_->forward(), engine::vec3::forward);
  EXPECT_EQ(parent_->childCount(), 1);
  // An attached object leaves the scene's root list, which held both objects before.
  EXPECT_EQ(t_->rt().activeScene().roots().size(), 1u);
}

TEST_F(Placement, ReparentingKeepsTheLocalPlacementOtherwise) {
  child_->SetParent(parent_, false);
  ExpectNear(child_->localPosition(), {0, 0, 5});
  ExpectNear(child_->position(), {20, 0, 0});  // 5 forward of a parent turned right, doubled
  ExpectNear(child_->forward(), engine::vec3::right);
  // A null parent makes the child a root again, and the world position it had under the parent
  // becomes its own.
  child_->SetParent(nullptr, true);
  ExpectNear(child_->position(), {20, 0, 0});
  EXPECT_EQ(t_->rt().activeScene().roots().size(), 2u);
}

TEST_F(Placement, WorldSettersAndPointConversionsAgree) {
  child_->SetParent(parent_, false);
  child_->SetPosition({1, 2, 3});
  ExpectNear(child_->position(), {1, 2, 3});
  // The inverse takes off the offset, then the turn, then the scale: (4, 5, 6) becomes (-3, 2.5,
  // -3) in the parent's space, and TransformPoint undoes that.
  ExpectNear(parent_->TransformPoint(parent_->InverseTransformPoint({4, 5, 6})), {4, 5, 6});
  child_->SetRotation(engine::EulerToQuat({0, 0, 0}));
  ExpectNear(child_->forward(), engine::vec3::forward);
  // An unturned child under a parent turned by 90 needs a local yaw of -90, which reads back as
  // 270.
  ExpectNear(child_->localEulerAngles(), {0, 270, 0}, 1e-2f);
  // The child already hangs under this parent, so the call would close a loop in the tree.
  EXPECT_THROW(parent_->SetParent(child_), engine::ArgumentError);
  EXPECT_THROW(parent_->GetChild(3), engine::ArgumentError);
  EXPECT_EQ(parent_->Find("Child"), child_);
  EXPECT_EQ(parent_->Find("Nope"), nullptr);
}

// The local matrix is translation times rotation times scale, to the bit, whatever the
// placement (turned, mirrored, flattened, at the origin).
TEST_F(Placement, LocalMatrixIsTranslationRotationScale) {
  const struct {
    Vec3 position, euler, scale;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
               {{10, -2, 0.5f}, {0, 90, 0}, {2, 2, 2}},
               {{-3, 7, 1e4f}, {33, -71, 12}, {0.5f, 3, -1}},
               {{1e-3f, 0, -8}, {180, 45, -90}, {1, 0, 2}}};
  for (const auto& c : cases) {
    child_->SetLocalPosition(c.position);
    child_->SetLocalEulerAngles(c.euler);
    child_->SetLocalScale(c.scale);
    // The rotation is read back from the child rather than rebuilt from the angles, so the exact
    // comparison covers just the way the three parts are combined.
    const engine::Mat4 expected = glm::scale(
        glm::translate(engine::Mat4(1.f), c.position) * glm::mat4_cast(child_->localRotation()), c.scale);
    EXPECT_EQ(child_->localMatrix(), expected)
        << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z;
  }
}

// A placement taken from the parent's world placement is the child's own, to the bit.
TEST_F(Placement, WorldUnderTheParentsIsTheChildsOwn) {
  child_->SetParent(parent_, false);
  child_->SetLocalEulerAngles({10, 20, 30});
  child_->SetLocalScale({1, 0.5f, 3});
  // WorldUnder is handed the parent's world placement and adds the child's local one. The turn and
  // uneven scale would expose parts combined in another order.
  const engine::Transform::World world = child_->WorldUnder(parent_->world());
  EXPECT_EQ(world.matrix, child_->localToWorldMatrix());
  EXPECT_EQ(world.rotation, child_->rotation());
  const Vec3 point(0.3f, -1.7f, 2.2f);
  EXPECT_EQ(world.TransformPoint(point), child_->TransformPoint(point));
  // With no parent above it, an object's world placement is its local one.
  const engine::Transform::World root = parent_->world();
  EXPECT_EQ(root.matrix, parent_->localMatrix());
  EXPECT_EQ(root.rotation, parent_->localRotation());
}

}  // namespace
}  // namespace runtime_tests
