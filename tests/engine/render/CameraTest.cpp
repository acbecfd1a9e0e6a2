// Cameras: which one is the main camera, and where world points land on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/Presentation.h"
#include "engine/runtime/GameObject.h"
#include "tests/support/TestRuntime.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vec3;
using testing_support::TestRuntime;

// The tag is set before the camera is added, so the camera is enabled on an object that already
// carries it. The tag goes on the camera's own object, never on the parent.
Camera& AddCamera(const char* name, const char* tag = "MainCamera", engine::Transform* parent = nullptr) {
  GameObject& o = GameObject::Create(name, parent);
  o.SetTag(tag);
  return o.AddComponent<Camera>();
}

struct MainCase {
  // Printed when a case fails, since the cases share one assertion.
  const char* what;
  // Builds the scene and returns the camera that should be the main one.
  std::function<Camera*(TestRuntime&)> build;
};

// Cameras are compared by address, so a case passes only if the lookup returns the very component
// that build() returned. A null result means that no camera qualifies.
TEST(CameraMain, IsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  const std::vector<MainCase> cases = {
      {"nothing tagged",
       [](TestRuntime&) -> Camera* {
         AddCamera("Cam", "Untagged");
         return nullptr;
       }},
      {"the tagged one among others",
       [](TestRuntime&) {
         AddCamera("Minimap", "Untagged");
         return &AddCamera("Cam");
       }},
      {"a disabled one is passed over",
       [](TestRuntime&) {
         AddCamera("Off").SetEnabled(false);
         return &AddCamera("On");
       }},
      {"only disabled ones",
       [](TestRuntime&) -> Camera* {
         AddCamera("Off").SetEnabled(false);
         return nullptr;
       }},
      {"one on a hidden object is passed over",
       [](TestRuntime&) {
         // The camera component itself stays enabled here; only its object is inactive.
         AddCamera("Hidden").gameObject().SetActive(false);
         return &AddCamera("Shown");
       }},
      {"one under a hidden parent is passed over",
       [](TestRuntime&) {
         // Only the parent is switched off, after the child was added, so the child's own active
         // flag is untouched. The lookup has to respect the state of the ancestors too.
         GameObject& parent = GameObject::Create("Parent");
         AddCamera("Child", "MainCamera", &parent.transform());
         parent.SetActive(false);
         return &AddCamera("Shown");
       }},
      {"the tag is on the camera's own object",
       [](TestRuntime&) {
         // The rig carries the tag but has no camera. A lookup that stopped at the first tagged
         // object and asked it for a camera would come back empty.
         GameObject& rig = GameObject::Create("Rig");
         rig.SetTag("MainCamera");
         return &AddCamera("Lens", "MainCamera", &rig.transform());
       }},
      {"the enabled one of two on an object",
       [](TestRuntime&) {
         // Both cameras sit on one tagged object and the first is disabled, so the lookup must go
         // on to the object's other cameras instead of judging it by its first.
         Camera& first = AddCamera("Cam");
         first.SetEnabled(false);
         return &first.gameObject().AddComponent<Camera>();
       }},
      {"one kept across scene loads",
       [](TestRuntime& t) {
         Camera& c = AddCamera("Kept");
         t.rt().DontDestroyOnLoad(c.gameObject());
         return &c;
       }},
      {"the first in scene order of two tagged, though the later one was enabled first",
       [](TestRuntime&) {
         // The objects are created in one order and their cameras in the reverse order, which
         // tells scene order apart from the order of enabling.
         GameObject& first = GameObject::Create("First");
         GameObject& second = GameObject::Create("Second");
         AddCamera("Lens", "MainCamera", &second.transform());
         return &AddCamera("Lens", "MainCamera", &first.transform());
       }},
      {"one tagged after it was enabled",
       [](TestRuntime&) {
         // The object is untagged when its camera is enabled, so a tag noted only at that moment
         // would be out of date.
         Camera& c = AddCamera("Late", "Untagged");
         c.gameObject().SetTag("MainCamera");
         return &c;
       }},
      {"one hidden and shown again",
       [](TestRuntime&) {
         Camera& c = AddCamera("Back");
         c.gameObject().SetActive(false);
         c.gameObject().SetActive(true);
         return &c;
       }},
      {"one disabled and enabled again, after another",
       [](TestRuntime&) {
         Camera& c = AddCamera("Again");
         c.SetEnabled(false);
         AddCamera("Other", "Untagged");
         c.SetEnabled(true);
         return &c;
       }},
      {"one of a runtime now gone",
       [](TestRuntime&) -> Camera* {
         {
           // The inner runtime ends with this scope, before main() is asked, while the outer one
           // lives on. Its camera must not linger in anything the two runtimes share.
           TestRuntime gone;
           AddCamera("Elsewhere");
         }
         return nullptr;
       }},
      {"a destroyed one is gone",
       [](TestRuntime& t) -> Camera* {
         // A frame runs between the destroy and the lookup, so this case promises nothing about a
         // lookup within the same frame.
         engine::Destroy(&AddCamera("Gone").gameObject());
         t.Frames(1);
         return nullptr;
       }},
  };
  for (const auto& c : cases) {
    // Each case gets its own runtime, so cameras left by an earlier case cannot compete.
    TestRuntime t;
    Camera* expected = c.build(t);
    EXPECT_EQ(Camera::main(), expected) << c.what;
  }
}

// ---------------------------------------------------------------- projection

constexpr float kWidth = 1920.f;
constexpr float kHeight = 1080.f;
// The tangent takes half the field of view, hence 30 degrees: 1 / tan(30) is about 1.732. With the
// aspect of 1.778, a point whose x is a tenth of its depth lands 960 * 1.732 / 1.778 * 0.1, about
// 93.5 pixels, right of the centre.
const float kFocal = 1.f / std::tan(glm::radians(30.f));  // a 60 degree vertical field of view
constexpr float kAspect = kWidth / kHeight;

// In the expected point, x and y are pixels from the bottom left corner and z is the distance
// along the camera's forward, in world units.
struct ScreenCase {
  const char* what;
  std::function<void(Camera&)> setup;
  Vec3 world;
  Vec3 expected;
};

// Cases without a setup rely on a new camera standing at the origin, looking along +z with a 60
// degree field of view.
TEST(CameraProjection, WorldPointsLandWhereAPerspectiveCameraLookingAlongItsForwardSeesThem) {
  auto none = [](Camera&) {};
  auto turnedRight = [](Camera& c) {  // at (0, 0, -10) looking along +x
    c.transform().SetPosition({0.f, 0.f, -10.f});
    c.transform().SetEulerAngles({0.f, 90.f, 0.f});
  };
  const std::vector<ScreenCase> cases = {
      {"straight ahead is the centre", none, {0.f, 0.f, 10.f}, {960.f, 540.f, 10.f}},
      {"to the right", none, {1.f, 0.f, 10.f}, {960.f + 960.f * kFocal / kAspect * 0.1f, 540.f, 10.f}},
      {"above, with y up from the bottom",
       none,
       {0.f, 1.f, 10.f},
       {960.f, 540.f + 540.f * kFocal * 0.1f, 10.f}},
      {"behind has negative depth", none, {0.f, 0.f, -5.f}, {960.f, 540.f, -5.f}},
      {"turned: ahead", turnedRight, {5.f, 0.f, -10.f}, {960.f, 540.f, 5.f}},
      {"turned: its right is world -z",
       turnedRight,
       {5.f, 0.f, -11.f},
       {960.f + 960.f * kFocal / kAspect * 0.2f, 540.f, 5.f}},
      {"scale plays no part",
       [](Camera& c) {
         // If the scale leaked into the view, x and depth would both be halved and their ratio
         // would stay the same. Only the expected depth of 10 would reveal it.
         c.transform().SetLocalScale({2.f, 2.f, 2.f});
       },
       {1.f, 0.f, 10.f},
       {960.f + 960.f * kFocal / kAspect * 0.1f, 540.f, 10.f}},
      {"a corner viewport",
       [](Camera& c) {
         // The centre of the view moves to the centre of the viewport: 0.875 * 1920 = 1680 and
         // 0.875 * 1080 = 945.
         c.viewportMin = {0.75f, 0.75f};
         c.viewportMax = {1.f, 1.f};
       },
       {0.f, 0.f, 10.f},
       {1680.f, 945.f, 10.f}},
      {"orthographic",
       [](Camera& c) {
         // The size is half the visible height, so y = 25 is a quarter of the way up from the
         // centre: 540 + 135 = 675. The half width is 100 * 1.778, which puts x at 960 + 270 =
         // 1230. Depth does not affect either.
         c.orthographic = true;
         c.orthographicSize = 100.f;
       },
       {50.f, 25.f, 10.f},
       {960.f + 960.f * 50.f / (100.f * kAspect), 540.f + 540.f * 0.25f, 10.f}},
  };
  TestRuntime t;
  for (const auto& c : cases) {
    Camera& cam = AddCamera("Cam");
    c.setup(cam);
    const Vec3 p = cam.WorldToScreenPoint(c.world, {kWidth, kHeight});
    EXPECT_NEAR(p.x, c.expected.x, 1e-2f) << c.what;
    EXPECT_NEAR(p.y, c.expected.y, 1e-2f) << c.what;
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << c.what;
  }
}

// The camera stands at z = 5 and looks along +z, so the near plane is at 5.5 and the far plane at
// 805. After the division by w they must land on -1 and 1, in both projections.
TEST(CameraProjection, TheClipPlanesMapToTheEndsOfTheDepthRange) {
  TestRuntime t;
  Camera& cam = AddCamera("Cam");
  cam.nearClip = 0.5f;
  cam.farClip = 800.f;
  cam.transform().SetPosition({3.f, 4.f, 5.f});
  for (bool ortho : {false, true}) {
    cam.orthographic = ortho;
    const engine::Mat4 vp = cam.ProjectionMatrix(kAspect) * cam.ViewMatrix();
    const glm::vec4 nearPoint = vp * glm::vec4(3.f, 4.f, 5.5f, 1.f);
    const glm::vec4 farPoint = vp * glm::vec4(3.f, 4.f, 805.f, 1.f);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.f, 1e-4f) << "orthographic " << ortho;
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.f, 1e-3f) << "orthographic " << ortho;
  }
}

}  // namespace
