// Which components the frame's hooks (FixedUpdate, Update, LateUpdate) and the pause notice
// reach, in what order, and what a change made in the middle of a frame does to the rest of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"
#include "tests/engine/runtime/Probe.h"

namespace runtime_tests {
namespace {

using J = std::vector<std::string>;

// Writes "label:Hook" into a journal for each hook its class overrides, and runs `during`
// once, the first time duringHook comes.
class Noted : public engine::Component {
 public:
  std::string label;
  // With no journal nothing is written, but the callback in Note still runs; the scene test at the
  // end uses a component that way.
  std::vector<std::string>* journal = nullptr;
  std::string duringHook = "Update";
  std::function<void()> during;

  // Start is noted for every class here, whatever frame hooks it has, so even Quiet shows up once.
  void Start() override { Note("Start"); }

 protected:
  // The entry is written before the callback runs, so whatever the callback causes is journalled
  // after the hook that caused it.
  void Note(const std::string& hook) {
    if (journal != nullptr) journal->push_back(label + ":" + hook);
    // The exchange empties the member before the call, so the callback cannot run a second time,
    // even if it leads back into Note or the hook comes again in the same frame.
    if (hook == duringHook && during) std::exchange(during, nullptr)();
  }
};

class Quiet : public Noted {};
class FixedOnly : public Noted {
 public:
  void FixedUpdate() override { Note("Fixed"); }
};
class UpdateOnly : public Noted {
 public:
  void Update() override { Note("Update"); }
};
class LateOnly : public Noted {
 public:
  void LateUpdate() override { Note("Late"); }
};
// Has the three frame hooks but not the pause notice, which the pause test relies on.
class EveryHook : public UpdateOnly {
 public:
  void FixedUpdate() override { Note("Fixed"); }
  void LateUpdate() override { Note("Late"); }
};
class EarlyEveryHook : public EveryHook {};  // registered with execution order -10
// Overrides nothing itself; the Update inherited from its base must still count.
class InheritsUpdate : public UpdateOnly {};
// A private override cannot be named from outside the class, yet a virtual call through the base
// reaches it, so it has to count as overridden.
class PrivateUpdate : public Noted {
 private:
  void Update() override { Note("Update"); }
};
// Two functions named Update make the plain name ambiguous to a compile-time check, while the
// virtual one still has to be called.
class OverloadedUpdate : public Noted {
 public:
  void Update() override { Note("Update"); }
  void Update(int times) {
    for (int i = 0; i < times; ++i) Update();
  }
};
class PauseOnly : public Noted {
 public:
  void OnApplicationPause(bool paused) override { Note(paused ? "Paused" : "Resumed"); }
};

// A bare runtime whose frames each hold exactly one fixed step.
struct World {
  // Declared before the runtime and so destroyed after it: components hold a pointer to this
  // journal.
  J calls;
  engine::Runtime rt;

  World() { rt.types().Component<EarlyEveryHook>("EarlyEveryHook").ExecutionOrder(-10); }

  template <class T>
  T& Add(const std::string& label, bool active = true) {
    engine::GameObject& o = engine::GameObject::Create(label);
    // Set before the component is added, so that a component on an inactive object is not awoken
    // by being added.
    o.SetActive(active);
    T& c = o.AddComponent<T>();
    // Label and journal are filled in after AddComponent returns. That is early enough for Start,
    // which comes with a later step of the frame loop.
    c.label = label;
    c.journal = &calls;
    return c;
  }
  // Returns only the calls of this frame. The default 0.02 seconds gives one fixed step, 0.04
  // gives two.
  J Frame(double seconds = 0.02) {
    calls.clear();
    rt.Frame(seconds);
    return calls;
  }
};

TEST(FrameHooks, AClassGetsTheHooksItOverridesAndWhatTheCheckCannotSeeCountsAsOverridden) {
  using engine::BroadcastHook;
  using engine::HooksOf;
  const engine::HookSet fixed = engine::HookBit(BroadcastHook::FixedUpdate);
  const engine::HookSet update = engine::HookBit(BroadcastHook::Update);
  const engine::HookSet late = engine::HookBit(BroadcastHook::LateUpdate);
  const engine::HookSet pause = engine::HookBit(BroadcastHook::ApplicationPause);
  struct Row {
    const char* name;
    engine::HookSet found;
    engine::HookSet expected;
  };
  const Row rows[] = {
      {"Quiet", HooksOf<Quiet>(), 0},
      {"FixedOnly", HooksOf<FixedOnly>(), fixed},
      {"UpdateOnly", HooksOf<UpdateOnly>(), update},
      {"LateOnly", HooksOf<LateOnly>(), late},
      {"EveryHook", HooksOf<EveryHook>(), static_cast<engine::HookSet>(fixed | update | late)},
      {"InheritsUpdate", HooksOf<InheritsUpdate>(), update},
      {"PrivateUpdate", HooksOf<PrivateUpdate>(), update},
      {"OverloadedUpdate", HooksOf<OverloadedUpdate>(), update},
      {"PauseOnly", HooksOf<PauseOnly>(), pause},
  };
  for (const Row& row : rows) EXPECT_EQ(row.found, row.expected) << row.name;

  // Made by AddComponent and by the registry, a component knows its class's hooks; one made
  // any other way gets them all, and still runs.
  World w;
  EXPECT_EQ(w.Add<LateOnly>("l").hooks(), late);
  // Never attached to an object, so it adds nothing to the frame at the end of this test.
  auto made =
      std::static_pointer_cast<engine::Component>(w.rt.types().Make(w.rt.types().Get<EarlyEveryHook>()));
  EXPECT_EQ(made->hooks(), HooksOf<EarlyEveryHook>());
  // Made directly, it carries no hook set taken from its class and is given all of them. The hooks
  // it does not override do nothing, so the journal shows only its Start and Update.
  auto plain = std::make_shared<UpdateOnly>();
  plain->label = "plain";
  plain->journal = &w.calls;
  engine::GameObject::Create("Plain").Attach(plain);
  EXPECT_EQ(plain->hooks(), engine::kAllHooks);
  EXPECT_EQ(w.Frame(), (J{"l:Start", "plain:Start", "plain:Update", "l:Late"}));
}

TEST(FrameHooks, EachHookReachesTheComponentsThatHaveItInExecutionOrder) {
  World w;
  w.Add<EveryHook>("a");
  w.Add<Quiet>("q");
  w.Add<UpdateOnly>("u");
  w.Add<LateOnly>("l");
  w.Add<FixedOnly>("f");
  w.Add<EarlyEveryHook>("e");
  w.Add<InheritsUpdate>("i");
  w.Add<PrivateUpdate>("p");
  w.Add<OverloadedUpdate>("o");
  // "e" was added sixth but runs first for its order of -10; the others keep the order they were
  // added in. Each hook finishes its round over all components before the next hook begins.
  EXPECT_EQ(w.Frame(), (J{"e:Start",  "a:Start",  "q:Start",  "u:Start",  "l:Start", "f:Start",  "i:Start",
                          "p:Start",  "o:Start",  "e:Fixed",  "a:Fixed",  "f:Fixed", "e:Update", "a:Update",
                          "u:Update", "i:Update", "p:Update", "o:Update", "e:Late",  "a:Late",   "l:Late"}));
  // Two fixed steps repeat the whole FixedUpdate round, while Update and LateUpdate still come
  // once. Nothing starts again.
  EXPECT_EQ(w.Frame(0.04),
            (J{"e:Fixed", "a:Fixed", "f:Fixed", "e:Fixed", "a:Fixed", "f:Fixed", "e:Update", "a:Update",
               "u:Update", "i:Update", "p:Update", "o:Update", "e:Late", "a:Late", "l:Late"}));
}

TEST(FrameHooks, LaterComponentsJoinAfterThoseOfTheirOrderInEveryHook) {
  World w;
  w.Add<UpdateOnly>("u1");
  w.Add<EveryHook>("a1");
  w.Add<EarlyEveryHook>("e1");
  w.Frame();
  // This batch mixes both orders: e2 must go in behind e1 but ahead of u1 and a1, while l2 and u2
  // go to the end.
  w.Add<LateOnly>("l2");
  w.Add<EarlyEveryHook>("e2");
  w.Add<UpdateOnly>("u2");
  w.Frame();
  w.Add<EveryHook>("a3");
  w.Add<Quiet>("q3");
  w.Add<EarlyEveryHook>("e3");
  // In Update the three early ones lead as e1, e2, e3, then u1, a1, u2, a3 follow by age. l2
  // appears only in the late round, between a1 and a3.
  EXPECT_EQ(w.Frame(),
            (J{"e3:Start",  "a3:Start",  "q3:Start",  "e1:Fixed",  "e2:Fixed",  "e3:Fixed",  "a1:Fixed",
               "a3:Fixed",  "e1:Update", "e2:Update", "e3:Update", "u1:Update", "a1:Update", "u2:Update",
               "a3:Update", "e1:Late",   "e2:Late",   "e3:Late",   "a1:Late",   "l2:Late",   "a3:Late"}));
}

// `first` (Update only) changes `target` (every hook) in its Update; the case says what the
// rest of that frame and the next one call.
struct MidFrameCase {
  const char* name;
  bool targetFirst;    // the target comes before `first` in the order
  bool targetDormant;  // the target's object starts inactive, never awoken
  // Brings the target into its starting state before the frame under test; most cases play one
  // frame here so that Start is already done.
  std::function<void(World&, EveryHook&)> setup;
  std::function<void(EveryHook&)> during;
  J thisFrame;
  J nextFrame;
};

TEST(FrameHooks, ChangesMadeDuringUpdateReachTheRestOfTheFrameAsBefore) {
  const auto started = [](World& w, EveryHook&) { w.Frame(); };
  // The new component takes its journal from the target, as no World is passed in here.
  const auto addOne = [](EveryHook& t) {
    auto& n = engine::GameObject::Create("n").AddComponent<EveryHook>();
    n.label = "n";
    n.journal = t.journal;
  };
  // FixedUpdate is over before any Update runs, so a target that was running keeps its t:Fixed in
  // this frame whatever is done to it. Disabling or deactivating cuts off its remaining calls at
  // once: a later target loses Update and LateUpdate, an earlier one only LateUpdate. Destroying
  // lets it finish the frame and removes it from the next.
  const std::vector<MidFrameCase> cases = {
      {"nothing",
       false,
       false,
       started,
       [](EveryHook&) {},
       {"t:Fixed", "first:Update", "t:Update", "t:Late"},
       {"t:Fixed", "first:Update", "t:Update", "t:Late"}},
      {"disable a later one",
       false,
       false,
       started,
       [](EveryHook& t) { t.SetEnabled(false); },
       {"t:Fixed", "first:Update"},
       {"first:Update"}},
      {"disable an earlier one",
       true,
       false,
       started,
       [](EveryHook& t) { t.SetEnabled(false); },
       {"t:Fixed", "t:Update", "first:Update"},
       {"first:Update"}},
      {"enable a started later one",
       false,
       false,
       [](World& w, EveryHook& t) {
         // Started first and disabled afterwards, so it misses this frame's fixed step. Once
         // enabled it needs no Start and joins the Update round still under way.
         w.Frame();
         t.SetEnabled(false);
       },
       [](EveryHook& t) { t.SetEnabled(true); },
       {"first:Update", "t:Update", "t:Late"},
       {"t:Fixed", "first:Update", "t:Update", "t:Late"}},
      {"enable a started earlier one",
       true,
       false,
       [](World& w, EveryHook& t) {
         // Its place in the Update round has passed when it is enabled, so LateUpdate is the first
         // hook it gets.
         w.Frame();
         t.SetEnabled(false);
       },
       [](EveryHook& t) { t.SetEnabled(true); },
       {"first:Update", "t:Late"},
       {"t:Fixed", "t:Update", "first:Update", "t:Late"}},
      {"enable one never started",
       false,
       false,
       [](World& w, EveryHook& t) {
         // Disabled before the frame, so it has not had its Start. Enabling it during Update
         // brings no hook in this frame, since Start must come first and waits for the next one.
         t.SetEnabled(false);
         w.Frame();
       },
       [](EveryHook& t) { t.SetEnabled(true); },
       {"first:Update"},
       {"t:Start", "t:Fixed", "first:Update", "t:Update", "t:Late"}},
      {"destroy a later one",
       false,
       false,
       started,
       [](EveryHook& t) { engine::Destroy(&t); },
       {"t:Fixed", "first:Update", "t:Update", "t:Late"},
       {"first:Update"}},
      {"destroy a later object",
       false,
       false,
       started,
       [](EveryHook& t) { engine::Destroy(&t.gameObject()); },
       {"t:Fixed", "first:Update", "t:Update", "t:Late"},
       {"first:Update"}},
      {"deactivate a later one",
       false,
       false,
       started,
       [](EveryHook& t) { t.gameObject().SetActive(false); },
       {"t:Fixed", "first:Update"},
       {"first:Update"}},
      {"reactivate a started later one",
       false,
       false,
       [](World& w, EveryHook& t) {
         // Same calls as for a component disabled and enabled again, but switched through its
         // object.
         w.Frame();
         t.gameObject().SetActive(false);
       },
       [](EveryHook& t) { t.gameObject().SetActive(true); },
       {"first:Update", "t:Update", "t:Late"},
       {"t:Fixed", "first:Update", "t:Update", "t:Late"}},
      {"activate one never awoken",
       false,
       true,
       started,
       [](EveryHook& t) { t.gameObject().SetActive(true); },
       {"first:Update"},
       {"t:Start", "t:Fixed", "first:Update", "t:Update", "t:Late"}},
      {"add one",
       false,
       false,
       started,
       addOne,
       {"t:Fixed", "first:Update", "t:Update", "t:Late"},
       {"n:Start", "t:Fixed", "n:Fixed", "first:Update", "t:Update", "n:Update", "t:Late", "n:Late"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    EveryHook* target = nullptr;
    // Both have the same execution order, so which is added first decides which runs first.
    if (c.targetFirst) target = &w.Add<EveryHook>("t", !c.targetDormant);
    auto& first = w.Add<UpdateOnly>("first");
    if (!c.targetFirst) target = &w.Add<EveryHook>("t", !c.targetDormant);
    c.setup(w, *target);
    // Set only after setup, because setup may play a frame and the callback would be used up
    // there. By the second frame below it is spent, so a destroyed target is not touched again.
    first.during = [&c, target] { c.during(*target); };
    EXPECT_EQ(w.Frame(), c.thisFrame);
    EXPECT_EQ(w.Frame(), c.nextFrame);
  }
}

TEST(FrameHooks, ComponentsDestroyedTogetherAllLeaveAndTheRestKeepTheirOrder) {
  World w;
  std::vector<EveryHook*> made;
  for (const char* label : {"a", "b", "c", "d", "e", "f"}) made.push_back(&w.Add<EveryHook>(label));
  w.Frame();
  // Objects b and e go whole, while d loses only its component. The frame after this lets the
  // removals finish before the order is checked.
  engine::Destroy(&made[1]->gameObject());
  engine::Destroy(made[3]);
  engine::Destroy(&made[4]->gameObject());
  w.Frame();
  EXPECT_EQ(w.Frame(), (J{"a:Fixed", "c:Fixed", "f:Fixed", "a:Update", "c:Update", "f:Update", "a:Late",
                          "c:Late", "f:Late"}));
}

TEST(FrameHooks, AComponentMadeInAFixedStepStartsAfterItAndRunsTheRestOfTheFrame) {
  World w;
  auto& maker = w.Add<FixedOnly>("m");
  w.Frame();
  maker.duringHook = "Fixed";
  maker.during = [&w] { w.Add<EveryHook>("n"); };
  // The first of two fixed steps makes n, which starts before the second step and runs in it after
  // m. The callback is spent by then, so the second step makes no further component.
  EXPECT_EQ(w.Frame(0.04), (J{"m:Fixed", "n:Start", "m:Fixed", "n:Fixed", "n:Update", "n:Late"}));
}

TEST(FrameHooks, PauseReachesEveryAwokenComponentWithTheHookEnabledOrNot) {
  World w;
  w.Add<PauseOnly>("p1");
  w.Add<EveryHook>("a");
  // Disabled but on an active object, so it was awoken and still gets the notice; "asleep" was
  // never awoken and gets none.
  w.Add<PauseOnly>("p2").SetEnabled(false);
  w.Add<PauseOnly>("asleep", false);
  w.Frame();
  // The notices are sent outside a frame, so the Start and other entries of the last one have to
  // be cleared by hand.
  w.calls.clear();
  w.rt.SendApplicationPause(true);
  w.rt.SendApplicationPause(false);
  EXPECT_EQ(w.calls, (J{"p1:Paused", "p2:Paused", "p1:Resumed", "p2:Resumed"}));
}

// A scene loaded at once from an Update: the old scene's components later in the frame are
// gone, the kept ones still run once, and the new scene's begin with the next frame.
TEST(FrameHooks, ASceneLoadedNowDuringUpdateEndsTheOldScenesPartOfTheFrame) {
  ContentFolder content;
  content.Scenes(
      {nlohmann::json::array({ProbeNode("A", "a")}), nlohmann::json::array({ProbeNode("B", "b")})});
  testing_support::TestRuntime t(ProbeOptions(content));
  engine::Runtime& rt = t.rt();
  rt.LoadSceneNow(0);
  // Added before Late and Kept, so its Update, and the scene load inside it, comes ahead of
  // theirs.
  auto& loader = engine::GameObject::Create("Loader").AddComponent<UpdateOnly>();
  rt.DontDestroyOnLoad(loader.gameObject());
  auto& late = engine::GameObject::Create("Late").AddComponent<Probe>();
  auto& kept = engine::GameObject::Create("Kept").AddComponent<Probe>();
  rt.DontDestroyOnLoad(kept.gameObject());
  t.Frames(1);
  // These references can be tested after their targets are destroyed, where a plain pointer would
  // dangle. They have to be taken before the load.
  engine::Ref<Probe> a(rt.activeScene().Find("A")->GetComponent<Probe>());
  engine::Ref<Probe> gone(&late);
  loader.during = [&rt] { rt.LoadSceneNow(1); };
  t.Frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(gone);
  // One update from the frame before and one from the frame of the load: being carried over
  // neither skips nor repeats its turn.
  EXPECT_EQ(kept.updates, 2);
  Probe* b = rt.activeScene().Find("B")->GetComponent<Probe>();
  // B exists as soon as the load returns, but the Update round in progress does not pick it up.
  EXPECT_EQ(b->updates, 0);
  t.Frames(1);
  EXPECT_EQ(kept.updates, 3);
  EXPECT_EQ(b->updates, 1);
}

}  // namespace
}  // namespace runtime_tests
