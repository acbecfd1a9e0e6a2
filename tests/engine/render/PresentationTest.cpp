// Presentation state: what content can set on it, animator triggers, the follow rig and the
// world line.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestRuntime.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using nlohmann::json;
using testing_support::TestRuntime;

// ---------------------------------------------------------------- content

// A one-scene content folder and a runtime on it.
class SceneContent : public ::testing::Test {
 protected:
  // Both files must be on disk before the runtime is built on the folder. Scene index 0 is the
  // only entry in the build settings, the scene just written.
  void Load(const json& objects) {
    Write("scenes/S0", {{"scene", {{"objects", objects}}}});
    Write("scenes/BuildSettings", {{"scenes", {"scenes/S0"}}});
    testing_support::TestRuntimeOptions o;
    o.assetsRoot = folder_.path();
    t_ = std::make_unique<TestRuntime>(o);
    t_->rt().LoadSceneNow(0);
  }
  // Returns the first component whose type name matches, or null if there is none. The object
  // itself must exist in the active scene.
  engine::Component* Find(const std::string& object, const std::string& type) {
    for (const auto& c : t_->rt().activeScene().Find(object)->components())
      if (c->TypeName() == type) return c.get();
    return nullptr;
  }
  // The path is relative to the content folder and has no extension. The stream is a temporary, so
  // the file is flushed and closed when the statement ends, before anything loads it.
  void Write(const std::string& path, const json& doc) {
    const auto file = folder_.path() / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << doc.dump(2);
  }
  // Declared before the runtime so that it is destroyed after it: the folder outlives the runtime
  // that reads from it.
  testing_support::TempFolder folder_;
  std::unique_ptr<TestRuntime> t_;
};

// Each value goes from JSON into a component and back out through the type's field table. The
// fractions used, such as 0.125 and 3.5, are exact in binary, so a float field gives back an equal
// number and the comparison needs no tolerance.
TEST_F(SceneContent, EveryPresentationFieldCanBeSetFromContent) {
  const std::vector<std::pair<std::string, json>> components = {
      {"Camera",
       {{"fieldOfView", 40.0},
        {"nearClip", 0.5},
        {"farClip", 900.0},
        {"depth", 2},
        {"orthographic", true},
        {"orthographicSize", 30.0},
        {"viewportMin", {0.75, 0.5}},
        {"viewportMax", {1.0, 0.75}}}},
      {"Light", {{"kind", 0}, {"color", {1.0, 0.5, 0.25, 1.0}}, {"intensity", 2.5}, {"range", 40.0}}},
      {"Animator", {{"state", "Closed"}}},
      {"VirtualCameraRig", {{"followOffset", {0.0, 2.0, -8.0}}, {"damping", 0.25}}},
      {"WorldLine", {{"color", {0.0, 1.0, 0.0, 1.0}}, {"width", 3.5}}},
      {"MinimapLine",
       {{"color", {1.0, 0.0, 0.0, 0.5}}, {"thickness", 6.0}, {"points", {{0.0, 0.0}, {10.5, -4.0}}}}},
      {"Joystick", {{"radius", 90.0}, {"deadZone", 0.125}}},
  };
  // All the components go on a single object, so one scene load covers every type.
  json list = json::array();
  for (const auto& [type, fields] : components) list.push_back({{"type", type}, {"fields", fields}});
  Load(json::array({{{"name", "Things"}, {"components", list}}}));
  for (const auto& [type, fields] : components) {
    engine::Component* c = Find("Things", type);
    ASSERT_NE(c, nullptr) << type;
    for (const auto& [name, value] : fields.items()) {
      const engine::FieldInfo* f = c->typeInfo()->FindField(name);
      ASSERT_NE(f, nullptr) << type << "." << name;
      // write() is named from the field's side: it turns the component's current value into JSON.
      EXPECT_EQ(f->write(*c), value) << type << "." << name;
    }
  }
}

// Covers references to objects by name and a button call that is bound by target, component and
// method name.
TEST_F(SceneContent, RigTargetsAndAnimatorTriggersAreBoundByContent) {
  // The innermost pairs form an object, and the extra braces around it make a one-element array.
  const json plane = {{"name", "Plane"}, {"components", {{{"type", "Animator"}}}}};
  const json rigFields = {{"follow", {{"ref", "Plane"}}}, {"lookAt", {{"ref", "Plane"}}}};
  const json rig = {{"name", "Rig"}, {"components", {{{"type", "VirtualCameraRig"}, {"fields", rigFields}}}}};
  const json call = {
      {"target", "Plane"}, {"component", "Animator"}, {"method", "SetTrigger"}, {"arg", "Open"}};
  const json gear = {{"name", "Gear"},
                     {"components", {{{"type", "Button"}, {"fields", {{"onClick", json::array({call})}}}}}}};
  Load(json::array({plane, rig, gear}));
  auto* camera = static_cast<engine::VirtualCameraRig*>(Find("Rig", "VirtualCameraRig"));
  EXPECT_EQ(camera->follow.get(), t_->rt().activeScene().Find("Plane"));
  EXPECT_EQ(camera->lookAt.get(), t_->rt().activeScene().Find("Plane"));
  // No frame runs between the click and the check, so the bound call has to happen inside Click().
  static_cast<engine::Button*>(Find("Gear", "Button"))->Click();
  EXPECT_EQ(static_cast<engine::Animator*>(Find("Plane", "Animator"))->firedTriggers(),
            std::vector<std::string>{"Open"});
}

// ---------------------------------------------------------------- Animator

TEST(Animator, TriggersAreKeptInOrderAndTheLastOneNamesTheState) {
  // The animator has no object or runtime here; its trigger methods work on its own state alone.
  engine::Animator a;
  a.state = "Closed";
  for (const char* t : {"Open", "Close", "Open"}) a.SetTrigger(t);
  EXPECT_EQ(a.firedTriggers(), (std::vector<std::string>{"Open", "Close", "Open"}));
  EXPECT_EQ(a.state, "Open");
  EXPECT_TRUE(a.IsTriggerPending("Open"));
  EXPECT_TRUE(a.IsTriggerPending("Close"));

  // Resetting drops a trigger from the pending ones only. The list of fired triggers and the state
  // name are left as they were.
  a.ResetTrigger("Close");
  a.ResetTrigger("Never");  // not pending: nothing to drop
  EXPECT_FALSE(a.IsTriggerPending("Close"));
  EXPECT_TRUE(a.IsTriggerPending("Open"));
  EXPECT_EQ(a.firedTriggers().size(), 3u);  // the record stays
  EXPECT_EQ(a.state, "Open");
  EXPECT_THROW(a.SetTrigger(""), engine::ArgumentError);
}

// ---------------------------------------------------------------- WorldLine

TEST(WorldLine, ResizingKeepsTheFirstPointsAndIndicesAreChecked) {
  engine::WorldLine line;
  line.SetPositionCount(2);
  line.SetPosition(0, {1.f, 2.f, 3.f});
  line.SetPosition(1, {4.f, 5.f, 6.f});
  // Growing keeps the two points already set and fills the new one with zeros.
  line.SetPositionCount(3);
  EXPECT_EQ(line.GetPosition(0), Vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(line.GetPosition(1), Vec3(4.f, 5.f, 6.f));
  EXPECT_EQ(line.GetPosition(2), Vec3(0.f, 0.f, 0.f));
  line.SetPositionCount(1);
  EXPECT_EQ(line.positionCount(), 1);
  EXPECT_EQ(line.GetPosition(0), Vec3(1.f, 2.f, 3.f));

  // One point is left, so 0 is the only valid index: -1 is below the range, 1 is the count itself,
  // and 5 is well past it.
  for (int bad : {-1, 1, 5}) {
    EXPECT_THROW(line.GetPosition(bad), engine::ArgumentError) << bad;
    EXPECT_THROW(line.SetPosition(bad, {}), engine::ArgumentError) << bad;
  }
  EXPECT_THROW(line.SetPositionCount(-1), engine::ArgumentError);
  // A count of zero is allowed, unlike a negative one, but then even index 0 is out of range.
  line.SetPositionCount(0);
  EXPECT_THROW(line.GetPosition(0), engine::ArgumentError);
}

// ---------------------------------------------------------------- VirtualCameraRig

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class Rig : public ::testing::Test {
 protected:
  // The rig is added here, before any component a test adds to the plane. The plane is both the
  // follow and the look-at target, and the camera sits 4 behind it and 1 above.
  Rig()
      : plane_(GameObject::Create("Plane")),
        rig_(GameObject::Create("Camera").AddComponent<engine::VirtualCameraRig>()) {
    rig_.follow = &plane_;
    rig_.lookAt = &plane_;
    rig_.followOffset = {0.f, 1.f, -4.f};
  }
  // Moves only the plane. The camera catches up when the next frame runs.
  void Pose(const Vec3& position, const Vec3& euler) {
    plane_.transform().SetPosition(position);
    plane_.transform().SetEulerAngles(euler);
  }
  Vec3 CameraAt() const { return rig_.transform().position(); }

  // Must stay the first member: members are initialised in the order they are declared, and the
  // constructor needs a live runtime to create the two objects in.
  TestRuntime t_;
  GameObject& plane_;
  engine::VirtualCameraRig& rig_;
};

struct PoseCase {
  const char* what;
  Vec3 position;
  Vec3 euler;
  Vec3 expected;  // worked out by hand: the offset behind and above in the plane's frame
};

// The offset turns with the target. Facing +x from x = 10, 4 behind is x = 6. With the nose
// straight down, behind is up, so y = 20 + 4, and the plane's own up is +z, so z = 1.
TEST_F(Rig, SitsAtTheOffsetInTheTargetsFrameAndLooksAtIt) {
  const std::vector<PoseCase> cases = {
      {"level", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, 1.f, -4.f}},
      {"turned right, facing +x", {10.f, 0.f, 0.f}, {0.f, 90.f, 0.f}, {6.f, 1.f, 0.f}},
      {"turned round", {0.f, 0.f, 5.f}, {0.f, 180.f, 0.f}, {0.f, 1.f, 9.f}},
      {"rolled onto its left wing", {0.f, 0.f, 0.f}, {0.f, 0.f, 90.f}, {-1.f, 0.f, -4.f}},
      {"nose straight down", {0.f, 20.f, 0.f}, {90.f, 0.f, 0.f}, {0.f, 24.f, 1.f}},
  };
  for (const auto& c : cases) {
    Pose(c.position, c.euler);
    t_.Frames(1);
    ExpectNear(CameraAt(), c.expected, 1e-4f, c.what);
    ExpectNear(rig_.transform().forward(), glm::normalize(c.position - c.expected), 1e-4f, c.what);
  }
}

// Moves and turns its object in the game's own LateUpdate.
class Mover : public engine::Component {
 public:
  void LateUpdate() override {
    transform().Rotate({0.f, 30.f, 0.f});
    transform().Translate({0.f, 0.f, 2.f});
  }
};

// The rig was added first, so running in order of creation would place the camera before the move
// and leave it a frame behind, off by 2 units and a 30 degree turn.
TEST_F(Rig, FollowsTheTargetAfterTheGameMovedItInTheSameFrame) {
  plane_.AddComponent<Mover>();  // added after the rig, still moves first
  for (int frame = 0; frame < 6; ++frame) {
    t_.Frames(1);
    const engine::Transform& p = plane_.transform();
    // The mover only turns about the vertical axis, so the plane's up stays the world's up and the
    // 1 unit of height can be added directly.
    const Vec3 behind = p.position() - p.forward() * 4.f + Vec3(0.f, 1.f, 0.f);
    ExpectNear(CameraAt(), behind, 1e-3f, "frame " + std::to_string(frame));
  }
}

struct DampingCase {
  double dt;
  int frames;
  float timeScale;
  float gapLeft;  // of the 10 units the target jumped
};

// The share of the gap that remains is 0.01 to the power of time / damping. With 0.5 s of damping,
// 0.5 s leaves 1% of 10 units, 0.1, and 0.25 s leaves 10%, 1. The result depends on the total
// time, not on the number of frames.
TEST_F(Rig, DampingClosesTheGapExponentiallyInUnscaledTimeAfterARigidFirstPlacement) {
  const std::vector<DampingCase> cases = {
      {1.0 / 60.0, 30, 1.f, 0.1f},  // damping 0.5 s closes 99%
      {1.0 / 30.0, 15, 1.f, 0.1f},  // whatever the frame rate
      {1.0 / 60.0, 15, 1.f, 1.f},   // half the time: 90%
      {0.1, 5, 0.f, 0.1f},          // paused game time does not stop the camera
  };
  rig_.damping = 0.5f;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " frames " << c.frames << " scale " << c.timeScale);
    // Disabling and enabling the rig makes its next placement rigid again. Without this, a case
    // would ease on from where the previous one left the camera.
    rig_.SetEnabled(false);
    rig_.transform().SetPosition({100.f, 100.f, 100.f});
    Pose({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
    t_.Frames(1);
    ExpectNear(CameraAt(), {100.f, 100.f, 100.f}, 0.f, "a disabled rig stays put");
    rig_.SetEnabled(true);
    t_.Frames(1);
    ExpectNear(CameraAt(), {0.f, 1.f, -4.f}, 1e-5f, "first placement is rigid");

    t_.rt().time().timeScale = c.timeScale;
    // The target jumps once and then stands still, along x only, so the remaining gap can be read
    // straight from the camera's x.
    Pose({10.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
    t_.Frames(c.frames, c.dt);
    // The runtime is shared by all the cases, so the scale is put back for the next one.
    t_.rt().time().timeScale = 1.f;
    ExpectNear(CameraAt(), {10.f - c.gapLeft, 1.f, -4.f}, 2e-3f, "eased");
  }
}

TEST_F(Rig, CutsToATargetThatJumpedFurtherThanTheCutDistance) {
  rig_.damping = 0.5f;
  rig_.cutDistance = 50.f;
  // Spends the rigid first placement, so that the moves below start from a settled camera.
  t_.Frames(1);
  Pose({40.f, 0.f, 0.f}, {0.f, 0.f, 0.f});  // a fast move: eased
  t_.Frames(1);
  // Less than half of the 40 units are covered in one frame, which shows that the camera eased and
  // did not cut.
  EXPECT_LT(CameraAt().x, 20.f);
  Pose({3000.f, 0.f, 0.f}, {0.f, 0.f, 0.f});  // a relocation: cut
  t_.Frames(1);
  ExpectNear(CameraAt(), {3000.f, 1.f, -4.f}, 1e-3f, "cut to the jumped target");
}

// The two targets are independent. Without a look-at target the rig still sets the position but
// leaves the rotation alone, and without a follow target it leaves the position alone too.
TEST_F(Rig, WithoutAFollowTargetTheRigLeavesItsObjectAlone) {
  rig_.lookAt = nullptr;
  rig_.transform().SetEulerAngles({0.f, 45.f, 0.f});
  Pose({0.f, 0.f, 10.f}, {0.f, 0.f, 0.f});
  t_.Frames(1);
  // The offset is taken in the plane's frame, so the rig's own 45 degree turn does not shift it: z
  // = 10 - 4 = 6.
  ExpectNear(CameraAt(), {0.f, 1.f, 6.f}, 1e-5f, "follows without a look-at target");
  ExpectNear(rig_.transform().eulerAngles(), {0.f, 45.f, 0.f}, 1e-3f, "keeps its rotation");

  // From here on plane_ refers to a destroyed object and must not be used. The rig has to notice
  // that its target is gone, hold its place and log no error.
  engine::Destroy(&plane_);
  t_.Frames(2);
  ExpectNear(CameraAt(), {0.f, 1.f, 6.f}, 1e-5f, "target gone");
  EXPECT_EQ(t_.log().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
