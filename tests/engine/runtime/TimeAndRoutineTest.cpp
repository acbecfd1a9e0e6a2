// Fixed steps on scaled time, and routines waiting on frames, seconds and conditions.
#include <gtest/gtest.h>

#include "engine/services/HouseAdService.h"
#include "engine/services/ServiceHub.h"
#include "tests/engine/runtime/Probe.h"

namespace runtime_tests {
namespace {

using nlohmann::json;
using testing_support::TestRuntime;

// Checks how game time drives fixed steps and frame updates, and how routines wait on it. Stepper
// records the time step it sees in each callback, and RoutineHost offers one routine for each kind
// of wait and leaves marks as it goes. World starts a runtime with a single live object to put
// them on, and the tests then step frames of known length, changing the time scale or hiding the
// object on the way. Two last tests check the random generator alone.
class Stepper : public engine::Component {
 public:
  std::vector<float> fixedDeltas;
  std::vector<float> frameDeltas;
  void FixedUpdate() override { fixedDeltas.push_back(engine::time().deltaTime); }
  void Update() override { frameDeltas.push_back(engine::time().deltaTime); }
};

class RoutineHost : public engine::Component {
 public:
  std::vector<std::string> marks;
  long long resumedFrame = -1;
  bool flag = false;

  engine::Routine Seconds(double s) {
    marks.push_back("before");
    co_await engine::WaitForSeconds(s);
    marks.push_back("after");
    resumedFrame = engine::time().frameCount;
  }
  engine::Routine Realtime(double s) {
    co_await engine::WaitForSecondsRealtime(s);
    marks.push_back("real");
  }
  engine::Routine Frames() {
    for (int i = 0; i < 3; ++i) {
      marks.push_back("frame" + std::to_string(engine::time().frameCount));
      co_await engine::NextFrame();
    }
  }
  engine::Routine Until() {
    // The condition reads a member through this, so it may only be checked while the component is
    // alive.
    co_await engine::WaitUntil([this] { return flag; });
    marks.push_back("until");
  }
  engine::Routine Throws() {
    co_await engine::NextFrame();
    throw std::runtime_error("routine broke");
  }
};

struct World {
  ContentFolder content;
  std::unique_ptr<TestRuntime> t;
  engine::GameObject* host = nullptr;
  // Loads the scene but runs no frame, so a test starts at the first frame with no game time
  // behind it.
  World() {
    content.Scenes({json::array({{{"name", "Host"}}})});
    t = std::make_unique<TestRuntime>(ProbeOptions(content));
    t->rt().LoadSceneNow(0);
    host = t->rt().activeScene().Find("Host");
  }
};

TEST(FixedSteps, CountFollowsScaledTime) {
  struct Case {
    float timeScale;
    int frames;
    double dt;
    size_t expectedSteps;
  };
  const Case cases[] = {
      {1.f, 60, 1.0 / 60.0, 50},  // one second of play: 50 steps of 0.02 s
      {1.f, 10, 0.1, 50},         // bigger frames, several steps each
      {0.1f, 60, 1.0 / 60.0, 5},  // slow motion
      {0.f, 120, 1.0 / 60.0, 0},  // paused: no physics step at all
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so no time left over from one case can add a step to the next.
    World w;
    auto& s = w.host->AddComponent<Stepper>();
    w.t->rt().time().timeScale = c.timeScale;
    w.t->Frames(c.frames, c.dt);
    SCOPED_TRACE(c.timeScale);
    EXPECT_EQ(s.fixedDeltas.size(), c.expectedSteps);
    // Inside FixedUpdate the time step reads as the fixed 0.02 s, whatever the frame length or
    // time scale; in Update it is the scaled frame time.
    for (float d : s.fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
    EXPECT_EQ(s.frameDeltas.size(), static_cast<size_t>(c.frames));
    EXPECT_NEAR(s.frameDeltas.back(), c.dt * c.timeScale, 1e-6);
  }
}

TEST(FixedSteps, ALongHitchIsNotReplayedInFull) {
  World w;
  auto& s = w.host->AddComponent<Stepper>();
  w.t->Frames(1, 5.0);
  // A third of a second holds 16.67 steps of 0.02 s, so 16 or 17 are accepted. The full five
  // seconds would have been 250.
  EXPECT_LE(s.fixedDeltas.size(), 17u);  // capped at a third of a second of game time
  EXPECT_GE(s.fixedDeltas.size(), 16u);
}

TEST(FixedSteps, NothingMovesBehindAFullScreenAdvertisement) {
  World w;
  auto& s = w.host->AddComponent<Stepper>();
  w.t->Frames(3);
  engine::services::HouseAdService* ads = w.t->engine().services().houseAds;
  ASSERT_NE(ads, nullptr);
  ads->Init("0123abcd");
  ads->ShowRewardedVideo("AD_DAILY");
  ASSERT_NE(ads->ActiveOverlay(), nullptr);
  // Taken once the overlay is up, as the baseline for the checks that nothing moved.
  const size_t steps = s.fixedDeltas.size(), updates = s.frameDeltas.size();
  const double gameTime = w.t->rt().time().time;
  const long long frame = w.t->rt().time().frameCount;

  // Watched to the end in real time; the game has not moved meanwhile.
  for (int i = 0; i < 60 * 120 && !ads->ActiveOverlay()->closable; ++i) w.t->Frames(1);
  ASSERT_TRUE(ads->ActiveOverlay()->closable);
  EXPECT_EQ(s.fixedDeltas.size(), steps);
  EXPECT_EQ(s.frameDeltas.size(), updates);
  // Compared exactly, since not even a small amount of game time may pass behind the overlay.
  EXPECT_EQ(w.t->rt().time().time, gameTime);
  EXPECT_GT(w.t->rt().time().frameCount, frame) << "frames are still counted";

  ASSERT_TRUE(ads->CloseOverlay());
  w.t->Frames(3);
  EXPECT_EQ(s.frameDeltas.size(), updates + 3);
  EXPECT_GT(w.t->rt().time().time, gameTime);
}

TEST(Routines, RunAtOnceToTheFirstWaitThenResumeOnScaledSeconds) {
  World w;
  auto& h = w.host->AddComponent<RoutineHost>();
  // The routine runs up to its first wait inside this call, so "before" is there without a frame.
  h.StartCoroutine(h.Seconds(0.5));
  EXPECT_EQ(h.marks, (std::vector<std::string>{"before"}));
  w.t->Frames(29);  // 0.483 s
  EXPECT_EQ(h.marks.size(), 1u);
  w.t->rt().time().timeScale = 0.f;
  w.t->Frames(100);
  EXPECT_EQ(h.marks.size(), 1u);  // paused time does not count
  w.t->rt().time().timeScale = 1.f;
  // The 30th unpaused frame brings game time to 0.5 s. Had the 100 paused frames counted, the
  // routine would have resumed long before.
  w.t->Frames(1);
  EXPECT_EQ(h.marks, (std::vector<std::string>{"before", "after"}));
}

TEST(Routines, RealtimeWaitsIgnoreTheTimeScale) {
  World w;
  auto& h = w.host->AddComponent<RoutineHost>();
  w.t->rt().time().timeScale = 0.f;
  h.StartCoroutine(h.Realtime(0.25));
  // 14 frames are 0.233 s and 16 are 0.267 s. The test steps over the 15th, where the sum is right
  // at 0.25 s and rounding could decide.
  w.t->Frames(14);
  EXPECT_TRUE(h.marks.empty());
  w.t->Frames(2);
  EXPECT_EQ(h.marks, (std::vector<std::string>{"real"}));
}

TEST(Routines, NextFrameResumesOncePerFrame) {
  World w;
  auto& h = w.host->AddComponent<RoutineHost>();
  w.t->Frames(1);
  h.StartCoroutine(h.Frames());
  w.t->Frames(5);
  // The first mark is made inside StartCoroutine, with the counter at 1. The next frame resumes
  // the routine before the counter goes up, so it reads 1 again, and the frame after reads 2. The
  // loop ends at three marks, so the other frames add none.
  EXPECT_EQ(h.marks, (std::vector<std::string>{"frame1", "frame1", "frame2"}));
}

TEST(Routines, ConditionIsCheckedEachFrame) {
  World w;
  auto& h = w.host->AddComponent<RoutineHost>();
  h.StartCoroutine(h.Until());
  w.t->Frames(3);
  EXPECT_TRUE(h.marks.empty());
  // Setting the flag does not resume the routine by itself; the next frame finds the condition
  // true.
  h.flag = true;
  w.t->Frames(1);
  EXPECT_EQ(h.marks, (std::vector<std::string>{"until"}));
}

TEST(Routines, EndWithTheirObjectAndContainErrors) {
  World w;
  auto& h = w.host->AddComponent<RoutineHost>();
  // Due after 0.1 s, or 6 frames. The object is hidden after 2, so an "after" mark would mean the
  // routine had outlived it.
  h.StartCoroutine(h.Seconds(0.1));
  h.StartCoroutine(h.Throws());
  w.t->Frames(2);
  EXPECT_TRUE(w.t->log().Contains(engine::LogLevel::Error, "routine broke"));
  w.host->SetActive(false);  // hiding the object ends its routines
  w.t->Frames(30);
  // Showing the object again does not bring the routine back, even with 30 more frames to finish
  // in.
  w.host->SetActive(true);
  w.t->Frames(30);
  EXPECT_EQ(h.marks, (std::vector<std::string>{"before"}));
}

TEST(RandomGenerator, IntDrawsExcludeTheUpperBoundFloatDrawsIncludeBoth) {
  engine::Random r;
  r.Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) seen.insert(r.Range(0, 3));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  // With no whole number to choose from, the draw gives the lower bound, also when the bounds are
  // the wrong way round as in the next line.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  // The two start at the far ends, so the first draw replaces both.
  float lo = 2.f;
  float hi = 0.f;
  for (int i = 0; i < 5000; ++i) {
    const float v = r.Range(1.f, 2.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    ASSERT_GE(v, 1.f);
    ASSERT_LE(v, 2.f);
  }
  EXPECT_LT(lo, 1.01f);
  EXPECT_GT(hi, 1.99f);
}

TEST(RandomGenerator, SeedingRepeatsTheSequence) {
  engine::Random a;
  engine::Random b;
  a.Seed(99);
  b.Seed(99);
  // The draws alternate between the two generators. If they shared one state, each would take
  // numbers from the other's sequence and the pairs would differ.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

}  // namespace
}  // namespace runtime_tests
