// A ball against a box: where it comes to rest, and which way the box pushes it, on a face,
// an edge and a corner, on boxes turned so that another of their axes is up, with either
// made first, and from inside a box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/runtime/GameObject.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_tests {
namespace {

using engine::GameObject;
using engine::Quat;
using engine::Rigidbody;
using engine::Vec3;

constexpr float kRadius = 0.25f;

class Balls : public PhysicsTest {
 protected:
  GameObject& Ball(const Vec3& at, float radius = kRadius) {
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition(at);
    ball.AddComponent<engine::SphereCollider>().radius = radius;
    ball.AddComponent<Rigidbody>().mass = 2.f;
    return ball;
  }
  // A static box, or one resting on a floor as a body of its own.
  GameObject& Block(const Vec3& at, const Vec3& size, const Quat& turn, bool body) {
    GameObject& block = body ? BoxBody("Block", at, size, 50.f) : Solid("Block", at, size);
    block.transform().SetRotation(turn);
    return block;
  }
};

TEST_F(Balls, RestOnTheTopFaceOfABoxWithTheImpulseStraightUp) {
  const Quat level(1, 0, 0, 0);
  const Quat turned = glm::angleAxis(glm::radians(30.f), Vec3(0, 1, 0));
  // A slab whose thin axis is its z, turned up: the top is another face of the box.
  const Quat onEdge = glm::angleAxis(glm::radians(90.f), Vec3(1, 0, 0));
  const struct Case {
    const char* name;
    Quat turn;
    Vec3 size;
    bool ballFirst;
    bool blockIsBody;
  } cases[] = {
      {"level", level, {6, 2, 6}, false, false},    {"ball made first", level, {6, 2, 6}, true, false},
      {"turned", turned, {6, 2, 6}, false, false},  {"z up", onEdge, {6, 6, 2}, false, false},
      {"on a body", level, {6, 2, 6}, false, true}, {"on a body, ball first", level, {6, 2, 6}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // The block's top at y = 1; under a block that is a body, a floor to rest on.
    const Vec3 drop(0.4f, 2.f, -0.3f);
    GameObject* ball = c.ballFirst ? &Ball(drop) : nullptr;
    if (c.blockIsBody) Solid("Floor", {0, -2, 0}, {40, 2, 40});
    Block({0, 0, 0}, c.size, c.turn, c.blockIsBody);
    if (ball == nullptr) ball = &Ball(drop);
    ContactLog& log = Log(*ball, "ball");
    Steps(150);
    const Vec3 at = ball->transform().position();
    EXPECT_NEAR(at.y, 1.f + kRadius, 0.005f);
    EXPECT_NEAR(at.x, drop.x, 0.01f);
    EXPECT_NEAR(at.z, drop.z, 0.01f);
    ASSERT_FALSE(log.collisions.empty());
    const engine::Collision& landing = log.collisions[0];
    EXPECT_GT(landing.impulse.y, 0.f);
    EXPECT_LT(std::hypot(landing.impulse.x, landing.impulse.z), 1e-3f * landing.impulse.y);
    EXPECT_NEAR(landing.point.y, 1.f, 0.05f);  // halfway into the landing step's overlap
  }
}

TEST_F(Balls, AnEdgeOrACornerPushesTheBallAwayFromItAndItFallsOff) {
  // The box's top at y = 0, its corner at x = z = 1. Its rims are rounded by Bullet's margin
  // (0.04), so the push points from the rim's core at the ball's centre: it leans from upright
  // by as much as the centre is off the core sideways, over the reach of ball and margin.
  constexpr float kMargin = 0.04f;
  constexpr float kCore = 1.f - kMargin;
  const struct Case {
    const char* name;
    Vec3 centre;  // where the ball falls from, past the rim
    bool corner;
  } cases[] = {{"edge", {1.12f, 1, -0.5f}, false}, {"corner", {1.1f, 1, 1.1f}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Solid("Ground", {0, -11, 0}, {40, 2, 40});
    Solid("Box", {0, -1, 0}, {2, 2, 2});
    GameObject& ball = Ball(c.centre);
    ContactLog& log = Log(ball, "ball");
    Steps(200);
    ASSERT_FALSE(log.collisions.empty());
    const engine::Collision& hit = log.collisions[0];
    EXPECT_EQ(hit.gameObject->name(), "Box");
    const Vec3 off(c.centre.x - kCore, 0, c.corner ? c.centre.z - kCore : 0.f);
    const float slant = glm::degrees(std::asin(glm::length(off) / (kRadius + kMargin)));
    const Vec3 push = glm::normalize(hit.impulse);
    EXPECT_NEAR(glm::degrees(std::acos(push.y)), slant, 3.f);
    EXPECT_NEAR(glm::dot(glm::normalize(Vec3(push.x, 0, push.z)), glm::normalize(off)), 1.f, 1e-3f);
    // Off the box and down on the ground beyond it.
    EXPECT_NEAR(ball.transform().position().y, -10.f + kRadius, 0.01f);
    EXPECT_GT(ball.transform().position().x, 1.f);
  }
}

TEST_F(Balls, FromInsideABoxTheBallLeavesThroughTheNearestFace) {
  const struct Case {
    const char* name;
    Vec3 start;
    Vec3 end;
  } cases[] = {{"side", {1.8f, 0, 0.3f}, {2.f + kRadius, 0, 0.3f}},
               {"top", {0.3f, 1.7f, -0.5f}, {0.3f, 2.f + kRadius, -0.5f}},
               {"under", {-0.6f, -1.75f, 0.4f}, {-0.6f, -2.f - kRadius, 0.4f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Solid("Box", {0, 0, 0}, {4, 4, 4});
    GameObject& ball = Ball(c.start);
    ball.GetComponent<Rigidbody>()->useGravity = false;
    Steps(100);
    EXPECT_TRUE(Near(ball.transform().position(), c.end, 0.01f));
  }
}

}  // namespace
}  // namespace physics_tests
