// Scale tweens: where each loop mode stands through its passes, the end of a finite tween, a
// tween without a duration, and game time holding it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Engine.h"
#include "engine/render/Tween.h"
#include "engine/runtime/GameObject.h"
#include "tests/support/TestRuntime.h"

namespace {

using engine::LoopType;
using engine::ScaleTween;
using engine::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// From (1, 1, 1) to (2, 3, 1), two seconds a pass; not on any object.
std::shared_ptr<ScaleTween> Tween(LoopType type, int loops) {
  auto tw = std::make_shared<ScaleTween>();
  tw->from = {1.f, 1.f, 1.f};
  tw->to = {2.f, 3.f, 1.f};
  tw->duration = 2.f;
  tw->SetLoops(loops, type);
  return tw;
}

struct Case {
  LoopType type;
  double seconds;
  Vec3 expected;
};

TEST(ScaleTween, EachLoopModeStandsWhereItsPassesPutIt) {
  const Case cases[] = {
      // Restart: every pass from the start value.
      {LoopType::Restart, 0.0, {1.f, 1.f, 1.f}},
      {LoopType::Restart, 1.0, {1.5f, 2.f, 1.f}},
      {LoopType::Restart, 2.0, {2.f, 3.f, 1.f}},  // the end of a pass belongs to it
      {LoopType::Restart, 2.5, {1.25f, 1.5f, 1.f}},
      // Yoyo: every second pass backwards.
      {LoopType::Yoyo, 1.0, {1.5f, 2.f, 1.f}},
      {LoopType::Yoyo, 2.5, {1.75f, 2.5f, 1.f}},
      {LoopType::Yoyo, 4.0, {1.f, 1.f, 1.f}},
      {LoopType::Yoyo, 5.0, {1.5f, 2.f, 1.f}},
      // Incremental: on from where the last pass ended.
      {LoopType::Incremental, 2.5, {2.25f, 3.5f, 1.f}},
      {LoopType::Incremental, 6.0, {4.f, 7.f, 1.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.type) << " at " << c.seconds << " s");
    ExpectNear(Tween(c.type, ScaleTween::kEndless)->ValueAt(c.seconds), c.expected);
  }
}

TEST(ScaleTween, AFiniteTweenHoldsTheEndOfItsLastPass) {
  ExpectNear(Tween(LoopType::Restart, 1)->ValueAt(50.0), {2.f, 3.f, 1.f});
  ExpectNear(Tween(LoopType::Yoyo, 2)->ValueAt(50.0), {1.f, 1.f, 1.f});
  ExpectNear(Tween(LoopType::Incremental, 3)->ValueAt(50.0), {4.f, 7.f, 1.f});
  auto once = Tween(LoopType::Restart, 1);
  EXPECT_FALSE(once->IsComplete());
  once->elapsed = 2.0;
  EXPECT_TRUE(once->IsComplete());
  auto endless = Tween(LoopType::Yoyo, ScaleTween::kEndless);
  endless->elapsed = 1e6;
  EXPECT_FALSE(endless->IsComplete());
}

TEST(ScaleTween, WithoutADurationItStandsAtTheTargetAtOnce) {
  auto tw = Tween(LoopType::Yoyo, ScaleTween::kEndless);
  tw->duration = 0.f;
  ExpectNear(tw->ValueAt(0.0), {2.f, 3.f, 1.f});
  ExpectNear(tw->ValueAt(7.0), {2.f, 3.f, 1.f});
}

class TweenOnAnObject : public testing::Test {
 protected:
  void SetUp() override {
    t = std::make_unique<testing_support::TestRuntime>();
    obj = &engine::GameObject::Create("Pulse");
    obj->transform().SetLocalScale({1.f, 1.f, 1.f});
  }
  std::unique_ptr<testing_support::TestRuntime> t;
  engine::GameObject* obj = nullptr;
};

TEST_F(TweenOnAnObject, PlaysInGameTimeAndEndsSwitchedOffAtTheTarget) {
  ScaleTween& tw = engine::tween::ScaleTo(*obj, {3.f, 3.f, 3.f}, 1.f);
  t->Frames(10, 0.05);  // half the pass
  ExpectNear(obj->transform().localScale(), tw.ValueAt(tw.elapsed));
  EXPECT_GT(obj->transform().localScale().x, 1.f);
  EXPECT_LT(obj->transform().localScale().x, 3.f);

  engine::time().timeScale = 0.f;
  const Vec3 held = obj->transform().localScale();
  t->Frames(40, 0.05);
  ExpectNear(obj->transform().localScale(), held);

  engine::time().timeScale = 1.f;
  t->Frames(30, 0.05);
  ExpectNear(obj->transform().localScale(), {3.f, 3.f, 3.f});
  EXPECT_FALSE(tw.enabled());
}

TEST_F(TweenOnAnObject, EndsWithItsObject) {
  engine::tween::ScaleTo(*obj, {3.f, 3.f, 3.f}, 1.f).SetLoops(ScaleTween::kEndless, LoopType::Yoyo);
  t->Frames(3);
  engine::Destroy(obj);
  t->Frames(3);  // nothing left to move, nothing fails
  EXPECT_EQ(t->log().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
