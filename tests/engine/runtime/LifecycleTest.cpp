// Order of the lifecycle calls, deferred destroys, checked references and contained errors.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/assets/Resources.h"
#include "tests/engine/runtime/Probe.h"

namespace runtime_tests {
namespace {

using nlohmann::json;
using J = std::vector<std::string>;
using testing_support::TestRuntime;

// Runs small scenes of Probe components and compares the shared journal of their calls with the
// exact order expected. Load writes a scene from JSON, starts a runtime on it and loads the scene
// without running a frame, so a test can look at the state before the first frame. Frames then
// moves the game on, and the update counters show which frames reached a component. Later tests
// cover destroys and the references that watch them, errors thrown in callbacks and how often they
// are logged, and a runtime that fails to start.
class Lifecycle : public ::testing::Test {
 protected:
  void Load(const json& objects) {
    content_.Scenes({objects});
    t_ = std::make_unique<TestRuntime>(ProbeOptions(content_));
    t_->rt().LoadSceneNow(0);
  }
  engine::Runtime& rt() { return t_->rt(); }
  engine::Engine& engine() { return t_->engine(); }
  // Gives null both when no object is at the path and when the object has no Probe. Most tests use
  // the result unchecked, so the path must match the scene they loaded.
  Probe* ProbeOn(const std::string& path) {
    engine::GameObject* o = rt().activeScene().Find(path);
    return o != nullptr ? o->GetComponent<Probe>() : nullptr;
  }

  ContentFolder content_;
  // Must stay below the content folder: members are destroyed in reverse order, so the runtime
  // goes before the files it was started on.
  std::unique_ptr<TestRuntime> t_;
};

TEST_F(Lifecycle, AwakeAndOnEnableRunAtCreationAndStartBeforeTheFirstFrame) {
  Load(json::array({ProbeNode("A", "a"), ProbeNode("B", "b", {{"children", {ProbeNode("C", "c")}}})}));
  // Each object gets Awake and OnEnable together before the next one starts, and a parent comes
  // before its child. Start is still missing because no frame has run.
  EXPECT_EQ(Journal(), (J{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "c:Awake", "c:OnEnable"}));
  EXPECT_EQ(ProbeOn("A")->updates, 0);
  t_->Frames(1);
  EXPECT_EQ(Journal(), (J{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "c:Awake", "c:OnEnable",
                          "a:Start", "b:Start", "c:Start"}));
  EXPECT_EQ(ProbeOn("A")->updates, 1);
}

TEST_F(Lifecycle, SceneLoadedNotificationComesAfterAwakesAndBeforeStarts) {
  content_.Scenes({json::array({ProbeNode("A", "a")})});
  // Load is not used here because the listener has to be in place between starting the runtime and
  // loading the scene.
  t_ = std::make_unique<TestRuntime>(ProbeOptions(content_));
  rt().AddSceneLoadedListener(
      [](engine::Scene& s) { Journal().push_back("loaded " + std::to_string(s.buildIndex())); });
  rt().LoadSceneNow(0);
  t_->Frames(1);
  EXPECT_EQ(Journal(), (J{"a:Awake", "a:OnEnable", "loaded 0", "a:Start"}));
}

TEST_F(Lifecycle, ExecutionOrderRunsEarlyTypesFirstInEveryPhase) {
  Load(json::array(
      {ProbeNode("A", "a"),
       {{"name", "E"}, {"components", {{{"type", "EarlyProbe"}, {"fields", {{"label", "e"}}}}}}}}));
  t_->Frames(1);
  // A is listed first in the scene, yet E leads in both phases because EarlyProbe registers with
  // order -10.
  EXPECT_EQ(Journal(), (J{"e:Awake", "e:OnEnable", "a:Awake", "a:OnEnable", "e:Start", "a:Start"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButWaitsForEnableBeforeOnEnableAndStart) {
  Load(json::array(
      {{{"name", "A"},
        {"components", {{{"type", "Probe"}, {"enabled", false}, {"fields", {{"label", "a"}}}}}}}}));
  t_->Frames(2);
  EXPECT_EQ(Journal(), (J{"a:Awake"}));
  EXPECT_EQ(ProbeOn("A")->updates, 0);
  // OnEnable is called inside SetEnabled, before any frame runs, while Start waits for the next
  // frame.
  ProbeOn("A")->SetEnabled(true);
  EXPECT_EQ(Journal(), (J{"a:Awake", "a:OnEnable"}));
  t_->Frames(1);
  EXPECT_EQ(Journal(), (J{"a:Awake", "a:OnEnable", "a:Start"}));
  EXPECT_EQ(ProbeOn("A")->updates, 1);
}

TEST_F(Lifecycle, InactiveObjectStaysDormantUntilShown) {
  Load(json::array({ProbeNode("A", "a", {{"active", false}, {"children", {ProbeNode("C", "c")}}})}));
  t_->Frames(2);
  EXPECT_TRUE(Journal().empty());
  // Find reaches hidden objects too. Showing A wakes its whole subtree within the call, parent
  // first.
  rt().activeScene().Find("A")->SetActive(true);
  EXPECT_EQ(Journal(), (J{"a:Awake", "a:OnEnable", "c:Awake", "c:OnEnable"}));
  t_->Frames(1);
  EXPECT_EQ(Journal().back(), "c:Start");
}

TEST_F(Lifecycle, HidingStopsUpdatesAndCallsOnDisableShowingAgainDoesNotRepeatAwakeOrStart) {
  Load(json::array({ProbeNode("A", "a")}));
  t_->Frames(1);
  engine::GameObject* a = rt().activeScene().Find("A");
  a->SetActive(false);
  t_->Frames(3);
  // The single update is from before the object was hidden; the three hidden frames add none.
  EXPECT_EQ(ProbeOn("A")->updates, 1);
  a->SetActive(true);
  t_->Frames(1);
  EXPECT_EQ(Journal(), (J{"a:Awake", "a:OnEnable", "a:Start", "a:OnDisable", "a:OnEnable"}));
  EXPECT_EQ(ProbeOn("A")->updates, 2);
}

TEST_F(Lifecycle, InstantiatedTemplateAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
  content_.Write("Things/Thing", {{"template", ProbeNode("Thing", "t")}});
  Load(json::array({ProbeNode("A", "a")}));
  t_->Frames(1);
  // Drops the calls made by the scene itself, so the journal below holds the template's calls
  // alone.
  Journal().clear();
  engine::GameObject& thing = rt().Instantiate(engine().resources().RequireTemplate("Things/Thing"),
                                               &rt().activeScene().Find("A")->transform());
  EXPECT_EQ(Journal(), (J{"t:Awake", "t:OnEnable"}));
  EXPECT_EQ(thing.transform().parent(), &rt().activeScene().Find("A")->transform());
  t_->Frames(1);
  EXPECT_EQ(Journal(), (J{"t:Awake", "t:OnEnable", "t:Start"}));
  EXPECT_EQ(thing.GetComponent<Probe>()->updates, 1);
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameThenEveryRefReadsNone) {
  Load(json::array({ProbeNode("A", "a", {{"children", {ProbeNode("C", "c")}}}), ProbeNode("B", "b")}));
  t_->Frames(1);
  engine::GameObject* a = rt().activeScene().Find("A");
  engine::Ref<engine::GameObject> refA(a);
  engine::Ref<Probe> refC(rt().activeScene().Find("A/C")->GetComponent<Probe>());
  Journal().clear();
  rt().Destroy(a);
  EXPECT_TRUE(refA);  // still there until the frame ends
  t_->Frames(1);
  EXPECT_FALSE(refA);
  EXPECT_FALSE(refC);
  EXPECT_EQ(refA.get(), nullptr);
  EXPECT_THROW(refC->Poke(), engine::NullReferenceError);
  EXPECT_EQ(rt().activeScene().Find("A"), nullptr);
  // The journal was cleared just before the destroy. Each component gets OnDisable directly
  // followed by OnDestroy, and the parent is finished before its child.
  EXPECT_EQ(Journal(), (J{"a:OnDisable", "a:OnDestroy", "c:OnDisable", "c:OnDestroy"}));
  // One update before the destroy and one in the frame that carried it out: B does not miss a
  // frame.
  EXPECT_EQ(ProbeOn("B")->updates, 2);
}

TEST_F(Lifecycle, DelayedDestroyWaitsForScaledSeconds) {
  Load(json::array({ProbeNode("A", "a")}));
  engine::Ref<engine::GameObject> a(rt().activeScene().Find("A"));
  // At 60 frames a second, 0.5 s is 30 frames of game time. The first 20 give 0.33 s, the 60
  // paused ones add nothing, and the last 12 bring it to 0.53 s.
  rt().Destroy(a.get(), 0.5);
  t_->Frames(20);
  EXPECT_TRUE(a);
  rt().time().timeScale = 0.f;
  t_->Frames(60);
  EXPECT_TRUE(a);
  rt().time().timeScale = 1.f;
  t_->Frames(12);
  EXPECT_FALSE(a);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
  Load(json::array({ProbeNode("A", "a")}));
  engine::GameObject* a = rt().activeScene().Find("A");
  engine::Ref<Probe> p(a->GetComponent<Probe>());
  rt().Destroy(p.get());
  t_->Frames(1);
  EXPECT_FALSE(p);
  EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
  // The same pointer comes back, so the object was kept and not rebuilt.
  EXPECT_EQ(rt().activeScene().Find("A"), a);
}

TEST_F(Lifecycle, ErrorsStopOnlyTheCallbackThatRaisedThem) {
  Load(json::array(
      {{{"name", "Bad"},
        {"components", {{{"type", "Probe"}, {"fields", {{"label", "bad"}, {"throwIn", "Awake"}}}}}}},
       {{"name", "Noisy"},
        {"components", {{{"type", "Probe"}, {"fields", {{"label", "noisy"}, {"throwIn", "Update"}}}}}}},
       ProbeNode("Good", "good")}));
  t_->Frames(3);
  // Awake failed, yet its OnEnable and Start still ran, and everyone else carried on.
  EXPECT_EQ(Journal(), (J{"bad:Awake", "bad:OnEnable", "noisy:Awake", "noisy:OnEnable", "good:Awake",
                          "good:OnEnable", "bad:Start", "noisy:Start", "good:Start"}));
  EXPECT_EQ(ProbeOn("Good")->updates, 3);
  // Update raises the counter before it throws, so 3 means the failing callback was called again
  // in each frame.
  EXPECT_EQ(ProbeOn("Noisy")->updates, 3);
  EXPECT_TRUE(t_->log().Contains(engine::LogLevel::Error, "Probe.Awake on 'Bad': boom in Awake"));
  // One line for the Awake, and one for the Update that failed in each of the three frames.
  EXPECT_EQ(t_->log().Count(engine::LogLevel::Error), 2u);
}

TEST_F(Lifecycle, AnErrorRepeatedEveryFrameIsOneLineThenALineASecondWithItsCount) {
  Load(json::array(
      {{{"name", "Noisy"},
        {"components", {{{"type", "Probe"}, {"fields", {{"label", "noisy"}, {"throwIn", "Update"}}}}}}},
       {{"name", "Other"},
        {"components",
         {{{"type", "Probe"}, {"fields", {{"label", "other"}, {"throwIn", "FixedUpdate"}}}}}}}}));
  t_->Frames(300, 1.0 / 60.0);  // five seconds of game time, run in far less than a second
  const auto lines = t_->log().Texts(engine::LogLevel::Error);
  ASSERT_EQ(lines.size(), 2u);  // one for each error, whatever the number of frames
  // Joined because the test does not depend on which of the two errors was logged first.
  const std::string both = lines[0] + "\n" + lines[1];
  EXPECT_NE(both.find("Probe.FixedUpdate on 'Other': boom in FixedUpdate"), std::string::npos) << both;
  EXPECT_NE(both.find("Probe.Update on 'Noisy': boom in Update"), std::string::npos) << both;
  EXPECT_EQ(ProbeOn("Noisy")->updates, 300);  // the game went on every frame
  // A second later the next one says how often it came meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // Two frames are 0.033 s of game time, more than one fixed step of 0.02 s, so FixedUpdate is
  // sure to fail again. A single frame of 0.017 s might not contain a step.
  t_->Frames(2, 1.0 / 60.0);
  const auto after = t_->log().Texts(engine::LogLevel::Error);
  ASSERT_EQ(after.size(), 4u);  // one more line for each
  const std::string news = after[2] + "\n" + after[3];
  // The first of the 300 failures was logged and 299 were held back. The next failure is the 300th
  // repeat and carries the count; the one in the second frame is held back again.
  EXPECT_NE(news.find("boom in Update (again 300 times since it was last logged)"), std::string::npos)
      << news;
  EXPECT_NE(news.find("boom in FixedUpdate (again "), std::string::npos) << news;
}

TEST_F(Lifecycle, ComponentAddedToALiveObjectAwakesAtOnce) {
  Load(json::array({{{"name", "A"}}}));
  // The object is already live, so Awake runs inside AddComponent. Start still waits for the next
  // frame, ahead of the first Update.
  auto& p = rt().activeScene().Find("A")->AddComponent<Probe>();
  EXPECT_TRUE(p.awoken());
  t_->Frames(1);
  EXPECT_TRUE(p.started());
  EXPECT_EQ(p.updates, 1);
}

}  // namespace
}  // namespace runtime_tests

namespace runtime_tests {
namespace {

TEST(RuntimeStart, AFailedStartLeavesNoRuntimeBehind) {
  ContentFolder content;
  content.Scenes({json::array()});
  // An output file stream does not create missing folders, so the folder has to exist before the
  // next line.
  std::filesystem::create_directories(content.root() / "config");
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the runtime reads it. The number 3 is what makes the start fail with a content error.
  std::ofstream(content.root() / "config/input.json") << "{\"axes\": 3}";
  EXPECT_THROW(testing_support::TestRuntime t(ProbeOptions(content)), engine::ContentError);
  // The constructor threw, so no destructor of the test runtime will run; the failed start itself
  // must have cleared the current runtime.
  EXPECT_EQ(engine::Runtime::CurrentOrNull(), nullptr);
}

}  // namespace
}  // namespace runtime_tests
