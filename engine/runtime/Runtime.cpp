/*
 * Drives the life of the game's objects: it wakes, starts, updates and destroys components, steps
 * their routines and swaps scenes. A full frame keeps a fixed order: pending Starts, as many fixed
 * steps as the scaled time holds, Update, routines, LateUpdate, then the destroys and scene change
 * asked for meanwhile. Components that come to life during a pass wait in newlyListed_ and
 * pendingStart_, so the call lists do not change shape while one is being walked. The flags
 * awoken_, started_ and enableDelivered_ record which callbacks a component has had, and the code
 * that delivers one checks and sets them first.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/runtime/CloneTree.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/SceneSource.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {

Runtime* Runtime::current_ = nullptr;

// One started coroutine and the conditions for resuming it. The slot owns the handle from
// StartRoutine until StepRoutines or the destructor destroys it.
struct Runtime::RoutineSlot {
  Routine::Handle handle;
  Ref<Component> owner;
  const Component* ownerKey = nullptr;  // identity, also after the owner is gone
  // Frame in which it last stopped at a wait; StepRoutines resumes it only once frameCount is
  // greater.
  long long suspendedFrame = 0;
  double resumeAt = 0.0;
  bool running = false;
  bool stopped = false;
};

Runtime::Runtime()
    : types_(std::make_unique<TypeRegistry>()),
      activeScene_(std::make_unique<Scene>(-1, "")),
      persistentScene_(std::make_unique<Scene>(-1, "DontDestroyOnLoad")) {
  // Runtimes stack: the newest is current and its destructor brings the previous one back, so they
  // must be destroyed in the reverse order of their creation.
  previous_ = current_;
  current_ = this;
}

Runtime::~Runtime() {
  for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    // A copy, because an OnDestroy callback may change the scene's own list of roots.
    auto roots = scene->roots();
    for (auto& root : roots) TearDown(*root);
  }
  // Must come before the scenes are reset: the call lists hold raw pointers to components the
  // scenes still own.
  BlankGone();
  activeScene_.reset();
  persistentScene_.reset();
  // Destroying a suspended coroutine runs the destructors of its locals. current_ still points
  // here, so they can reach the runtime.
  for (auto& slot : routines_)
    if (slot->handle) slot->handle.destroy();
  routines_.clear();
  current_ = previous_;
}

Runtime& Runtime::Current() {
  if (current_ == nullptr) throw std::logic_error("no runtime is running");
  return *current_;
}

Runtime* Runtime::CurrentOrNull() {
  return current_;
}

SceneSource& Runtime::scenes() const {
  if (scenes_ == nullptr) throw std::logic_error("the runtime has no scenes to load");
  return *scenes_;
}

// ---------------------------------------------------------------- errors

void Runtime::ReportError(Component& c, const char* hook, const char* what) {
  std::string where = c.IsDestroyed() || c.owner_ == nullptr ? "(gone)" : c.owner_->Path();
  const std::string line = log::Shortened(
      fmt::format("{} in {}.{} on '{}': {}", "error", c.TypeName(), hook, where, what), log::kLongestLine);
  // The same error from the same place every step and frame is one line, and then a line a
  // second at most that says how often it came again, not a hundred lines a second.
  const auto now = std::chrono::steady_clock::now();
  // Bounds the memory when messages keep varying. After a clear, a known error counts as new and
  // is logged in full again.
  if (repeatedErrors_.size() > 1000) repeatedErrors_.clear();
  auto [it, first] = repeatedErrors_.try_emplace(line, RepeatedError{now, 0});
  RepeatedError& seen = it->second;
  if (first) {
    log::Error("{}", line);
    return;
  }
  // With the same error in every frame at 60 frames a second, the first is logged at once, the
  // next 59 are only counted, and the one a full second later logs "again 60 times".
  ++seen.since;
  if (now - seen.lastLogged < std::chrono::seconds(1)) return;
  log::Error("{} (again {} times since it was last logged)", line, seen.since);
  seen = {now, 0};
}

// ---------------------------------------------------------------- lifecycle

void Runtime::CollectActive(GameObject& root, std::vector<Component*>& out, bool onlyNew) {
  // Set on hidden objects too: AddTree reads it on a parent to decide whether a new child gets its
  // callbacks now.
  root.live_ = true;
  if (!root.activeInHierarchy_) {
    // Inactive parts come to life dormant: no callbacks until they are shown.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      o->live_ = true;
      for (auto& child : o->children_) stack.push_back(child.get());
    }
    return;
  }
  // With onlyNew, a component that is awake and has had its OnEnable, or is switched off, is left
  // out, so showing a tree again does not repeat callbacks.
  for (auto& c : root.components_)
    if (!c->IsDestroyed() && (!onlyNew || !c->awoken_ || (c->enabled_ && !c->enableDelivered_)))
      out.push_back(c.get());
  // Parents are listed before their children, and the stable sort in Awaken keeps that order among
  // equal execution orders.
  for (auto& child : root.children_) CollectActive(*child, out, onlyNew);
}

// Each component gets its Awake and then its OnEnable before the next one gets its Awake. Start is
// only queued here and runs later from RunPendingStarts.
void Runtime::Awaken(const std::vector<Component*>& components) {
  std::vector<Component*> ordered = components;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](Component* a, Component* b) { return a->executionOrder() < b->executionOrder(); });
  for (Component* c : ordered) {
    // Asked again for each component, since the callback of an earlier one may have destroyed it
    // or hidden its object.
    if (c->IsDestroyed() || c->owner_ == nullptr || !c->owner_->activeInHierarchy_) continue;
    if (!c->awoken_) {
      // Set before the call, so that an activation triggered from inside Awake cannot deliver it a
      // second time.
      c->awoken_ = true;
      if (!c->listed_ && c->hooks_ != 0) {
        c->listed_ = true;
        // Components without hooks never enter a call list. The others wait here until
        // MergeNewComponents may change the lists.
        newlyListed_.push_back(c);
      }
      Call(*c, "Awake", [c] { c->Awake(); });
    }
    // Awake may have disabled the component or hidden its object; then OnEnable stays undelivered
    // until it is enabled or shown.
    if (c->enabled_ && !c->enableDelivered_ && !c->IsDestroyed() && c->owner_->activeInHierarchy_) {
      c->enableDelivered_ = true;
      Call(*c, "OnEnable", [c] { c->OnEnable(); });
      QueueStart(*c);
    }
  }
}

void Runtime::OnAttached(Component& c) {
  // typeid on a reference gives the dynamic type, so the most derived class is looked up. A type
  // set earlier is kept.
  if (c.type_ == nullptr) c.type_ = types_->Find(typeid(c));
  // On a hidden object nothing is called now; OnActivated picks the component up when the object
  // is shown.
  if (c.owner_->activeInHierarchy_) Awaken({&c});
}

void Runtime::OnActivated(GameObject& root) {
  std::vector<Component*> list;
  CollectActive(root, list, true);
  Awaken(list);
}

void Runtime::OnDeactivated(GameObject& root) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) {
      // Hiding an object ends its routines for good, those of disabled components too. Showing it
      // again does not restart them.
      StopRoutines(*c);
      if (c->enableDelivered_) {
        c->enableDelivered_ = false;
        Component* raw = c.get();
        Call(*raw, "OnDisable", [raw] { raw->OnDisable(); });
      }
    }
    // A child that is switched off itself was hidden already, so its subtree has nothing more to
    // be told.
    for (auto& child : o->children_)
      if (child->activeSelf_) stack.push_back(child.get());
  }
}

void Runtime::OnEnabledChanged(Component& c) {
  // Before Awake or while hidden, only the flag changes; Awaken reads it once the object is shown.
  if (!c.owner_->activeInHierarchy_ || !c.awoken_) return;
  if (c.enabled_ && !c.enableDelivered_) {
    c.enableDelivered_ = true;
    Call(c, "OnEnable", [&c] { c.OnEnable(); });
    QueueStart(c);
  } else if (!c.enabled_ && c.enableDelivered_) {
    // Disabling does not stop the component's routines; only hiding its object or destroying it
    // does.
    c.enableDelivered_ = false;
    Call(c, "OnDisable", [&c] { c.OnDisable(); });
  }
}

void Runtime::QueueStart(Component& c) {
  // Start runs once in a component's life, and startQueued_ keeps repeated enabling from queueing
  // it twice.
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStart_.push_back(&c);
}

void Runtime::RunPendingStarts() {
  // Starts may create objects whose own Starts then run in the same pass.
  for (int pass = 0; pass < 64 && !pendingStart_.empty(); ++pass) {
    // The swap leaves an empty queue for Starts requested by this batch, which run in the next
    // pass. After 64 passes the rest stays queued for a later call, so objects that endlessly
    // create others cannot hang the frame.
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    std::stable_sort(batch.begin(), batch.end(),
                     [](Component* a, Component* b) { return a->executionOrder() < b->executionOrder(); });
    for (Component* c : batch) {
      if (c->IsDestroyed()) continue;
      c->startQueued_ = false;
      if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when enabled
      c->started_ = true;
      Call(*c, "Start", [c] { c->Start(); });
    }
  }
}

namespace {

// Calls f with the list index of each hook whose bit is set. A component with the Update and
// LateUpdate bits gives two calls, one for each list.
template <class F>
void ForEachHook(HookSet hooks, F&& f) {
  for (size_t h = 0; h < static_cast<size_t>(BroadcastHook::Count); ++h)
    if ((hooks & HookBit(static_cast<BroadcastHook>(h))) != 0) f(h);
}

}  // namespace

void Runtime::MergeNewComponents() {
  // A pass under way (a scene loaded at once from an Update) walks the lists as they were:
  // they change once it is over.
  if (walking_ > 0) return;
  for (CallList& list : callLists_) list.Sweep();
  for (Component* c : newlyListed_) {
    // MarkGone clears listed_, so a component torn down before it joined is not put on a list.
    if (c->IsDestroyed() || !c->listed_) continue;
    ForEachHook(c->hooks_, [&](size_t h) { callLists_[h].Join(*c); });
  }
  newlyListed_.clear();
}

// Runs f on each component of the hook's list as it stood when the pass began; one that
// leaves meanwhile is skipped, one that comes waits for the next pass.
template <class F>
void Runtime::Walk(BroadcastHook hook, F f) {
  const std::vector<Component*>& slots = callLists_[static_cast<size_t>(hook)].slots();
  // A depth count rather than a flag, because passes can nest and the end of an inner one must not
  // release the outer. The destructor lowers it even if f throws.
  struct Walking {
    int& depth;
    explicit Walking(int& d) : depth(d) { ++depth; }
    ~Walking() { --depth; }
  } walking(walking_);
  // The length is fixed here but each slot is read when its turn comes, so a component blanked
  // during the pass is met as null.
  const size_t n = slots.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = slots[i]) f(*c);
}

void Runtime::ForEachRunning(BroadcastHook hook, void (Component::*fn)(), const char* name) {
  Walk(hook, [this, fn, name](Component& c) {
    // Nothing is sent before Start has run. The test is made at each component's turn, so one
    // disabled earlier in this pass is skipped.
    if (!c.started_ || !c.enabled_ || !c.owner_->activeInHierarchy_) return;
    try {
      (c.*fn)();
    } catch (const std::exception& e) {
      // The error is caught per component, so the remaining ones still get their call.
      ReportError(c, name, e.what());
    } catch (...) {
      ReportError(c, name, "unknown error");
    }
  });
}

// Disabled components are reached as well, as long as they are awake. The active check is repeated
// for each, so a callback that hides the object ends the delivery.
void Runtime::SendToComponents(GameObject& obj, const char* hook, const std::function<void(Component&)>& f) {
  const auto components = obj.components_;  // a callback may add or remove components
  for (const auto& c : components)
    if (c->awoken_ && !c->IsDestroyed() && obj.activeInHierarchy_) Call(*c, hook, [&] { f(*c); });
}

void Runtime::SendApplicationPause(bool paused) {
  // Unlike ForEachRunning this asks only for awoken_, so disabled and hidden components hear of
  // the pause too.
  Walk(BroadcastHook::ApplicationPause, [&](Component& c) {
    if (c.awoken_) Call(c, "OnApplicationPause", [&c, paused] { c.OnApplicationPause(paused); });
  });
}

// ---------------------------------------------------------------- frame loop

void Runtime::Frame(double unscaledSeconds) {
  // The two halves can be called apart: after BeginFrame, either RunFrame or RunCoveredFrame must
  // finish the frame, as both end in EndFrame.
  BeginFrame(unscaledSeconds);
  RunFrame();
}

void Runtime::BeginFrame(double unscaledSeconds) {
  if (unscaledSeconds < 0) unscaledSeconds = 0;
  inFrame_ = true;
  // The cap limits only game time after a long stall; unscaledTime below gets the full length. A
  // frame of 0.1 s within the cap, at time scale 0.5, adds 0.05 s.
  frameScaled_ = std::min(unscaledSeconds, Time::kMaximumDeltaTime) * time_.timeScale;
  time_.unscaledDeltaTime = static_cast<float>(unscaledSeconds);
  time_.unscaledTime += unscaledSeconds;
  // Only the target is stored. time_.time itself moves in RunFrame, so game time stands still in a
  // covered frame.
  frameEnd_ = time_.time + frameScaled_;
}

void Runtime::RunCoveredFrame() {
  // Only real time passes behind a full-screen cover: no steps, updates or routines. What
  // happened meanwhile (a reward paid, say) still lands.
  time_.deltaTime = 0.f;
  // Destroys without a delay still happen here, while delayed ones keep waiting because game time
  // has not moved.
  EndFrame();
}

void Runtime::RunFrame() {
  // The first merge takes in components awoken since the last one, the second those created by the
  // Starts in between.
  MergeNewComponents();
  RunPendingStarts();
  MergeNewComponents();

  // Fixed steps: as many 0.02 s steps of scaled time as this frame's scaled time holds.
  time_.inFixedStep = true;
  time_.deltaTime = time_.fixedDeltaTime;
  // Time left over carries to the next frame: from 0 to 0.05 s there are steps at 0.02 and 0.04,
  // and 0.01 s remains. The tolerance keeps rounding from losing a step, as 0.06 - 0.04 comes out
  // slightly below 0.02.
  while (frameEnd_ - time_.fixedTime >= Time::kFixedDeltaTime - 1e-9) {
    time_.fixedTime += Time::kFixedDeltaTime;
    // During a step the game clock shows the step's own time, not the end of the frame.
    time_.time = time_.fixedTime;
    ++time_.fixedStepCount;
    ForEachRunning(BroadcastHook::FixedUpdate, &Component::FixedUpdate, "FixedUpdate");
    // Runs after every component's FixedUpdate, so it sees what they changed in this step.
    if (fixedStepHook_) fixedStepHook_(time_.fixedDeltaTime);
    // Objects created in this step get their Start now and take part from the next step on.
    MergeNewComponents();
    RunPendingStarts();
    MergeNewComponents();
  }
  time_.inFixedStep = false;
  // Back from step time to the frame's end, which Update, the routines and LateUpdate all see.
  time_.time = frameEnd_;
  time_.deltaTime = static_cast<float>(frameScaled_);

  ForEachRunning(BroadcastHook::Update, &Component::Update, "Update");
  StepRoutines();
  ForEachRunning(BroadcastHook::LateUpdate, &Component::LateUpdate, "LateUpdate");
  EndFrame();
}

void Runtime::EndFrame() {
  // Destroys go before the scene change, and the frame number rises last: a routine started from
  // their callbacks still belongs to this frame and waits at least until the next.
  ProcessDestroys();
  ProcessSceneChange();
  ++time_.frameCount;
  inFrame_ = false;
}

void Runtime::RunFrames(int count, double unscaledSeconds) {
  for (int i = 0; i < count; ++i) Frame(unscaledSeconds);
}

// ---------------------------------------------------------------- routines

void Runtime::StartRoutine(Component& owner, Routine routine) {
  auto slot = std::make_unique<RoutineSlot>();
  slot->handle = routine.Release();
  // A default-made or moved-from Routine has no coroutine and is ignored.
  if (!slot->handle) return;
  slot->owner = Ref<Component>(&owner);
  slot->ownerKey = &owner;
  // Stays valid if the routine starts others and routines_ grows, since the vector holds pointers
  // to the slots.
  RoutineSlot* s = slot.get();
  routines_.push_back(std::move(slot));
  // Runs at once up to its first wait, as a plain call would.
  s->running = true;
  // The coroutine was created suspended, so this is where its body begins.
  s->handle.resume();
  s->running = false;
  auto& p = s->handle.promise();
  // An exception does not come out of resume(): the promise stores it, and it is rethrown here
  // only to read its message.
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      ReportError(owner, "routine", e.what());
    } catch (...) {
      ReportError(owner, "routine", "unknown error");
    }
    s->stopped = true;
  }
  if (s->handle.done()) s->stopped = true;
  // Started between frames, its wait belongs to the frame that just ended.
  s->suspendedFrame = inFrame_ ? time_.frameCount : time_.frameCount - 1;
  if (!s->stopped) {
    const RoutineWait& w = p.wait;
    s->resumeAt =
        w.kind == RoutineWait::Kind::RealSeconds ? time_.unscaledTime + w.seconds : time_.time + w.seconds;
  }
}

void Runtime::StopRoutines(const Component& owner) {
  // Only marks the slots, as the routine may be the one calling. It then runs on to its next wait,
  // and StepRoutines frees it.
  for (auto& slot : routines_)
    if (slot->ownerKey == &owner) slot->stopped = true;
}

void Runtime::StepRoutines() {
  // Routines started during this loop lie beyond n and are not stepped in this frame. Indexing is
  // needed because they may make the vector reallocate.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot* s = routines_[i].get();
    if (s->stopped) continue;
    Component* owner = s->owner.get();
    if (owner == nullptr || owner->owner_ == nullptr || !owner->owner_->activeInHierarchy_) {
      s->stopped = true;
      continue;
    }
    if (time_.frameCount <= s->suspendedFrame) continue;
    auto& p = s->handle.promise();
    bool ready = true;
    switch (p.wait.kind) {
      case RoutineWait::Kind::NextFrame:
        break;
      case RoutineWait::Kind::ScaledSeconds:
        // The tolerance absorbs rounding in summed frame times: ten additions of 0.1 give slightly
        // less than 1.0.
        ready = time_.time >= s->resumeAt - 1e-9;
        break;
      case RoutineWait::Kind::RealSeconds:
        ready = time_.unscaledTime >= s->resumeAt - 1e-9;
        break;
      case RoutineWait::Kind::Until: {
        // An empty condition counts as met.
        Call(*owner, "routine condition", [&] { ready = !p.wait.until || p.wait.until(); });
        break;
      }
    }
    // stopped is read again because the condition itself may have hidden or destroyed the owner.
    if (!ready || s->stopped) continue;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (p.error) {
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& e) {
        ReportError(*owner, "routine", e.what());
      } catch (...) {
        ReportError(*owner, "routine", "unknown error");
      }
      s->stopped = true;
    }
    if (s->handle.done()) {
      s->stopped = true;
      continue;
    }
    // The routine has reached a new wait, which is measured from now on the clock its kind uses.
    s->suspendedFrame = time_.frameCount;
    s->resumeAt = p.wait.kind == RoutineWait::Kind::RealSeconds ? time_.unscaledTime + p.wait.seconds
                                                                : time_.time + p.wait.seconds;
  }
  // Finished and stopped routines are freed here, never while they run.
  auto it = std::remove_if(routines_.begin(), routines_.end(), [](const std::unique_ptr<RoutineSlot>& s) {
    // A coroutine may only be destroyed while suspended, so one that is still running keeps its
    // slot.
    if (!s->stopped || s->running) return false;
    s->handle.destroy();
    return true;
  });
  routines_.erase(it, routines_.end());
}

// ---------------------------------------------------------------- destroy

void Runtime::Destroy(Object* object, double delaySeconds) {
  if (object == nullptr || object->IsDestroyed()) return;
  // The weak pointer does not keep the object alive while it waits. The moment is in scaled time:
  // a delay of 3 s asked for at 12 s falls due at 15 s, and later in real time if the game is
  // paused.
  pendingDestroy_.push_back({object->weak_from_this(), time_.time + std::max(0.0, delaySeconds)});
}

void Runtime::ProcessDestroys() {
  if (pendingDestroy_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : pendingDestroy_) (p.at <= time_.time + 1e-9 ? due : later).push_back(std::move(p));
  // Stored before any callback runs, so destroys requested by OnDisable or OnDestroy join this
  // list and wait for the next call.
  pendingDestroy_ = std::move(later);
  std::vector<std::shared_ptr<Object>> held;  // freed once they are off the call lists
  for (auto& p : due) {
    if (auto obj = p.object.lock()) {
      DestroyNow(*obj);
      held.push_back(std::move(obj));
    }
  }
  BlankGone();
}

// Marks c destroyed. Components leave the call lists in batches: whoever tears a batch down
// holds it alive until BlankGone has taken them all off in one walk of each list.
void Runtime::MarkGone(Component& c) {
  StopRoutines(c);
  if (c.listed_) {
    c.listed_ = false;
    // Gathers the hooks of the whole batch, so BlankGone visits only the lists concerned.
    goneFrom_ |= c.hooks_;
  }
  c.destroyed_ = true;
}

void Runtime::BlankGone() {
  ForEachHook(goneFrom_, [&](size_t h) { callLists_[h].BlankDestroyed(); });
  goneFrom_ = 0;
}

void Runtime::TearDown(GameObject& root) {
  // Callbacks first, for the whole subtree, then everything is marked gone.
  std::vector<GameObject*> objects;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    objects.push_back(o);
    for (auto& child : o->children_) stack.push_back(child.get());
  }
  for (GameObject* o : objects) {
    // The copy keeps the loop valid, and its components alive, if a callback adds or removes some.
    const auto components = o->components_;
    for (const auto& c : components) {
      if (c->IsDestroyed()) continue;
      if (c->enableDelivered_) {
        // OnDisable goes only to components that had their OnEnable, and OnDestroy only to those
        // that had their Awake.
        c->enableDelivered_ = false;
        Call(*c, "OnDisable", [&c] { c->OnDisable(); });
      }
      if (c->awoken_) Call(*c, "OnDestroy", [&c] { c->OnDestroy(); });
    }
  }
  // Marking waits for this second loop so that callbacks can still follow Refs to other parts of
  // the same tree, which would read as none once marked.
  for (GameObject* o : objects) {
    for (auto& c : o->components_) MarkGone(*c);
    o->destroyed_ = true;
  }
}

void Runtime::DestroyNow(Object& object) {
  if (object.IsDestroyed()) return;
  // The caller must hold the object and call BlankGone afterwards, because the erase below can
  // drop the owner's last reference while call lists still point at it.
  if (auto* c = dynamic_cast<Component*>(&object)) {
    if (c->enableDelivered_) {
      c->enableDelivered_ = false;
      Call(*c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->awoken_) Call(*c, "OnDestroy", [c] { c->OnDestroy(); });
    MarkGone(*c);
    if (GameObject* owner = c->owner_) {
      if (c->IsInterface()) owner->CountInterface(-1);
      auto& v = owner->components_;
      v.erase(std::remove_if(v.begin(), v.end(), [c](const auto& x) { return x.get() == c; }), v.end());
    }
    return;
  }
  auto* obj = dynamic_cast<GameObject*>(&object);
  if (obj == nullptr) return;
  // Holds the object while its parent or scene lets go of it, and is the value looked for among
  // the parent's children.
  auto keep = std::static_pointer_cast<GameObject>(obj->shared_from_this());
  TearDown(*obj);
  if (GameObject* parent = obj->parent_) {
    auto& kids = parent->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), keep), kids.end());
    obj->parent_ = nullptr;
    // Takes off what AddTree added for the whole subtree when it was attached.
    parent->CountInterface(-obj->interfaceInSubtree_);
  } else if (obj->scene_ != nullptr) {
    obj->scene_->RemoveRoot(*obj);
  }
}

// ---------------------------------------------------------------- objects

GameObject& Runtime::AddTree(std::shared_ptr<GameObject> root, Transform* parent) {
  // Taken before root is moved into its new owner, after which the pointer is empty.
  GameObject& obj = *root;
  if (parent != nullptr) {
    GameObject& p = parent->gameObject();
    obj.parent_ = &p;
    p.children_.push_back(std::move(root));
    p.CountInterface(obj.interfaceInSubtree_);
    obj.SetSceneRecursive(p.scene_);
    // Must precede OnActivated, which chooses the components to wake by activeInHierarchy_.
    obj.RefreshActiveInHierarchy(p.activeInHierarchy_);
    // Under a parent that has not come to life, the callbacks wait; CollectActive reaches the new
    // child along with that parent.
    if (!p.live_) return obj;
  } else {
    activeScene_->AddRoot(std::move(root));
    obj.RefreshActiveInHierarchy(true);
  }
  OnActivated(obj);
  return obj;
}

GameObject& Runtime::Instantiate(const Template& tmpl, Transform* parent) {
  return AddTree(scenes().BuildTemplate(tmpl), parent);
}

GameObject& Runtime::Instantiate(const GameObject& original, Transform* parent) {
  return AddTree(CloneTree(original, *types_), parent);
}

GameObject& Runtime::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                                 Transform* parent) {
  auto root = scenes().BuildTemplate(tmpl);
  GameObject& obj = *root;
  // Placed in world space before it comes to life, so Awake already sees where it is.
  if (parent != nullptr) {
    obj.transform().SetLocalPosition(parent->InverseTransformPoint(position));
    // Undoes the parent's rotation so that the two combine to the one asked for: under a parent
    // turned 90 degrees about an axis, asking for that same turn gives no local rotation.
    obj.transform().SetLocalRotation(glm::inverse(parent->rotation()) * rotation);
  } else {
    obj.transform().SetLocalPosition(position);
    obj.transform().SetLocalRotation(rotation);
  }
  return AddTree(std::move(root), parent);
}

GameObject* Runtime::FindObject(std::string_view nameOrPath) const {
  for (const Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    if (GameObject* o = scene->Find(nameOrPath); o != nullptr && o->activeInHierarchy()) return o;
  }
  // A slash means a path, which the name search below does not handle.
  if (nameOrPath.find('/') != std::string_view::npos) return nullptr;
  // By name anywhere, depth first.
  for (const Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    std::vector<GameObject*> stack;
    // Pushed in reverse so that the first root is popped, and so searched, first; children below
    // likewise.
    for (auto it = scene->roots().rbegin(); it != scene->roots().rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      // Skipping a hidden object skips its whole subtree, where nothing can be active either.
      if (!o->activeInHierarchy() || o->IsDestroyed()) continue;
      if (o->name() == nameOrPath) return o;
      for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- scenes

int Runtime::sceneCountInBuild() const {
  return scenes_ != nullptr ? scenes_->SceneCount() : 0;
}

void Runtime::LoadScene(int buildIndex) {
  scenes().ScenePath(buildIndex);  // an unknown index fails here, in the caller
  // The swap waits for EndFrame, so the current frame finishes in the old scene. A second call
  // before that replaces the first.
  pendingScene_ = buildIndex;
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex) {
  scenes().ScenePath(buildIndex);
  auto op = std::make_shared<AsyncOperation>();
  // Counts EndFrame calls: the first leaves 1 and shows progress 0.5, the second reaches 0 and
  // swaps the scene, after which progress is 1 and isDone is set.
  asyncLoads_.emplace_back(op, 2);
  // Drops a plain LoadScene still waiting, so this later request wins.
  pendingScene_ = -1;
  asyncTarget_ = buildIndex;
  return op;
}

void Runtime::ProcessSceneChange() {
  if (!asyncLoads_.empty()) {
    for (auto& [op, framesLeft] : asyncLoads_) {
      --framesLeft;
      op->progress = framesLeft <= 0 ? 0.9f : 0.5f;
    }
    // The newest request decides when to swap, and asyncTarget_ holds its scene. Earlier
    // operations wait for it and finish together with it.
    if (asyncLoads_.back().second <= 0) {
      // Emptied before the swap, so a LoadSceneAsync called from an Awake in the new scene starts
      // a fresh list instead of being completed with this one.
      auto ops = std::move(asyncLoads_);
      asyncLoads_.clear();
      SwapScene(asyncTarget_);
      for (auto& [op, framesLeft] : ops) {
        op->progress = 1.f;
        op->isDone = true;
      }
    }
  }
  if (pendingScene_ >= 0) {
    const int index = pendingScene_;
    // Cleared before the swap, so a LoadScene called while the new scene wakes is kept for the
    // next EndFrame.
    pendingScene_ = -1;
    SwapScene(index);
  }
}

void Runtime::LoadSceneNow(int buildIndex) {
  // Takes effect inside the call, even in the middle of an Update; changes to the call lists then
  // wait until that pass is over.
  SwapScene(buildIndex);
}

void Runtime::SwapScene(int buildIndex) {
  const std::string path = scenes().ScenePath(buildIndex);
  // Built before the old scene is touched, so if building throws, the old scene is still whole.
  auto roots = scenes().BuildScene(buildIndex);

  auto old = activeScene_->roots();
  for (auto& root : old) {
    TearDown(*root);
    activeScene_->RemoveRoot(*root);
  }
  BlankGone();  // `old` still holds them
  // Both queues hold raw pointers, so entries of the old scene must go before `old` releases the
  // objects at the end of this function.
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [](Component* c) { return c->IsDestroyed(); }),
                      pendingStart_.end());
  newlyListed_.erase(
      std::remove_if(newlyListed_.begin(), newlyListed_.end(), [](Component* c) { return c->IsDestroyed(); }),
      newlyListed_.end());
  MergeNewComponents();

  activeScene_ = std::make_unique<Scene>(buildIndex, std::filesystem::path(path).filename().string());
  std::vector<Component*> created;
  for (auto& root : roots) {
    GameObject& r = *root;
    activeScene_->AddRoot(std::move(root));
    r.RefreshActiveInHierarchy(true);
    // Gathered over all roots and woken in one go, so execution order holds across the whole scene
    // and the first Awake already finds every root in place.
    CollectActive(r, created, true);
  }
  Awaken(created);
  log::Info("scene {} ({}) loaded", buildIndex, activeScene_->name());
  // A copy lets a handler add or remove listeners. One removed during this loop is still called
  // this time, and one added waits for the next load.
  const auto listeners = sceneLoaded_;
  for (auto& [id, handler] : listeners) {
    try {
      handler(*activeScene_);
    } catch (const std::exception& e) {
      log::Error("error in a scene-loaded listener: {}", e.what());
    }
  }
}

void Runtime::DontDestroyOnLoad(GameObject& root) {
  // Moves the whole tree, whichever of its objects was passed in. SwapScene clears only
  // activeScene_, so it then outlives scene changes.
  GameObject& top = root.transform().root().gameObject();
  if (top.scene_ == persistentScene_.get()) return;
  // Keeps the tree owned between leaving one scene and entering the other.
  auto keep = top.scene_ != nullptr ? top.scene_->RemoveRoot(top) : nullptr;
  if (!keep) keep = std::static_pointer_cast<GameObject>(top.shared_from_this());
  persistentScene_->AddRoot(std::move(keep));
}

int Runtime::AddSceneLoadedListener(SceneLoadedHandler handler) {
  // Ids only count up, so an old id does not come to mean a newer listener.
  const int id = nextListenerId_++;
  sceneLoaded_.emplace_back(id, std::move(handler));
  return id;
}

void Runtime::RemoveSceneLoadedListener(int id) {
  // An unknown or already removed id matches nothing and changes nothing.
  sceneLoaded_.erase(
      std::remove_if(sceneLoaded_.begin(), sceneLoaded_.end(), [id](const auto& p) { return p.first == id; }),
      sceneLoaded_.end());
}

}  // namespace engine
