// Scene changes by build index, now and in the background, and objects kept across them.
#include <gtest/gtest.h>

#include "tests/engine/runtime/Probe.h"

namespace runtime_tests {
namespace {

using nlohmann::json;
using J = std::vector<std::string>;
using testing_support::TestRuntime;

// Checks how one scene gives way to another. The fixture writes two scenes, loads the first, runs
// one frame so that its probes have started and updated once, and then clears the journal. Each
// test asks for a load by build index and steps frames to see when the change happens, what is
// torn down and what survives. References taken before the load show whether an old object is
// gone.
class Scenes : public ::testing::Test {
 protected:
  Scenes() {
    content_.Scenes({json::array({ProbeNode("Old", "old"), ProbeNode("Keeper", "keep")}),
                     json::array({ProbeNode("New", "new")})});
    t_ = std::make_unique<TestRuntime>(ProbeOptions(content_));
    // Added before the first load; the entry that load makes is cleared below with the others.
    rt().AddSceneLoadedListener([](engine::Scene& s) { Journal().push_back("loaded " + s.name()); });
    rt().LoadSceneNow(0);
    t_->Frames(1);
    Journal().clear();
  }
  engine::Runtime& rt() { return t_->rt(); }
  engine::Engine& engine() { return t_->engine(); }

  ContentFolder content_;
  std::unique_ptr<TestRuntime> t_;
};

TEST_F(Scenes, LoadSceneSwapsAtTheEndOfTheFrame) {
  engine::Ref<engine::GameObject> old(rt().activeScene().Find("Old"));
  rt().LoadScene(1);
  EXPECT_EQ(rt().activeScene().buildIndex(), 0);
  EXPECT_TRUE(old);
  t_->Frames(1);
  EXPECT_EQ(rt().activeScene().buildIndex(), 1);
  EXPECT_FALSE(old);
  // The old scene is taken down completely before the first Awake of the new one, and the loaded
  // notice follows the new scene's OnEnable. Start comes a frame later.
  EXPECT_EQ(Journal(), (J{"old:OnDisable", "old:OnDestroy", "keep:OnDisable", "keep:OnDestroy", "new:Awake",
                          "new:OnEnable", "loaded S1"}));
  t_->Frames(1);
  EXPECT_EQ(Journal().back(), "new:Start");
}

TEST_F(Scenes, ObjectsMarkedToSurviveKeepLivingAcrossLoads) {
  engine::GameObject* keeper = rt().activeScene().Find("Keeper");
  engine::Ref<Probe> probe(keeper->GetComponent<Probe>());
  rt().DontDestroyOnLoad(*keeper);
  rt().LoadScene(1);
  t_->Frames(3);
  ASSERT_TRUE(probe);
  // One update from the fixture's frame and three from here: the probe misses none during the
  // change, and its counter is not reset.
  EXPECT_EQ(probe->updates, 4);
  EXPECT_EQ(rt().FindObject("Keeper"), keeper);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "keep:OnDestroy"), 0);
}

TEST_F(Scenes, BackgroundLoadIsDoneSomeFramesLater) {
  auto op = rt().LoadSceneAsync(1);
  EXPECT_FALSE(op->isDone);
  t_->Frames(1);
  // After one frame the old scene is still active; the second frame makes the change and completes
  // the operation.
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(rt().activeScene().buildIndex(), 0);
  t_->Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_EQ(rt().activeScene().buildIndex(), 1);
}

TEST_F(Scenes, UnknownBuildIndexFailsInTheCaller) {
  EXPECT_THROW(rt().LoadScene(7), engine::ArgumentError);
  // The background load also throws from the call itself, so the caller gets no operation to wait
  // on.
  EXPECT_THROW(rt().LoadSceneAsync(-1), engine::ArgumentError);
  t_->Frames(1);
  EXPECT_EQ(rt().activeScene().buildIndex(), 0);
}

TEST_F(Scenes, ReloadingTheSameSceneRebuildsEveryComponent) {
  engine::Ref<Probe> before(rt().activeScene().Find("Old")->GetComponent<Probe>());
  rt().LoadScene(0);
  t_->Frames(1);
  EXPECT_FALSE(before);
  ASSERT_NE(rt().activeScene().Find("Old"), nullptr);
  // The rebuilt probe appeared at the end of the frame, after the updates, so its counter is still
  // 0. The old one had already reached 1.
  EXPECT_EQ(rt().activeScene().Find("Old")->GetComponent<Probe>()->updates, 0);
}

}  // namespace
}  // namespace runtime_tests
