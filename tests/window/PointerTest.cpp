// Pointers on the interface: each pointer keeps the widget it pressed until it lifts, buttons
// click only when released over themselves, sliders and the joystick follow their pointer,
// and two fingers work two controls at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/ui/backend/PointerRouter.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

using engine::Vec2;
using engine::ui_backend::Canvas;
using engine::ui_backend::LayoutInterface;
using engine::ui_backend::PointerRouter;

class Pointers : public testing::Test {
 protected:
  Pointers()
      : scene_(json::array({
            Object("Fire", {RectAt({0, 0}, {200, 100}), Component("Image"), Component("Button")}),
            Object("Locked", {RectAt({300, 0}, {200, 100}), Component("Image"),
                              Component("Button", {{"interactable", false}})}),
            Object("Throttle", {RectAt({1700, 100}, {100, 500}),
                                Component("Slider", {{"minValue", 0}, {"maxValue", 2.5}})}),
            Object("Balance", {RectAt({600, 0}, {400, 100}),
                               Component("Slider", {{"minValue", -1}, {"maxValue", 1}}), Component("Image")}),
            Object("Stick", {RectAt({100, 300}, {300, 300}), Component("Image"),
                             Component("Joystick", {{"radius", 100}})}),
        })) {
    scene_.Load();
    auto* fire = scene_.Obj("Fire").GetComponent<engine::Button>();
    fire->onPointerDown.AddListener([this] { events_.push_back("down"); });
    fire->onPointerUp.AddListener([this] { events_.push_back("up"); });
    fire->onClick.AddListener([this] { events_.push_back("click"); });
    scene_.Obj("Locked").GetComponent<engine::Button>()->onClick.AddListener(
        [this] { events_.push_back("locked"); });
  }
  std::vector<engine::ui_backend::UiNode> Nodes() {
    return LayoutInterface(scene_.rt(), Canvas::ForScreen({1920, 1080}));
  }
  bool Down(int64_t id, Vec2 at) { return router_.Down(id, at, Nodes()); }
  bool Move(int64_t id, Vec2 at) { return router_.Move(id, at, Nodes()); }
  bool Up(int64_t id, Vec2 at) { return router_.Up(id, at, Nodes()); }
  engine::Slider& Throttle() { return *scene_.Obj("Throttle").GetComponent<engine::Slider>(); }
  engine::Joystick& Stick() { return *scene_.Obj("Stick").GetComponent<engine::Joystick>(); }

  OneScene scene_;
  PointerRouter router_;
  std::vector<std::string> events_;
};

TEST_F(Pointers, APressAndReleaseOverAButtonGoesDownUpThenClicks) {
  EXPECT_TRUE(Down(PointerRouter::kMouse, {50, 50}));
  EXPECT_TRUE(scene_.Obj("Fire").GetComponent<engine::Button>()->pressed());
  EXPECT_TRUE(Up(PointerRouter::kMouse, {60, 40}));
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_FALSE(scene_.Obj("Fire").GetComponent<engine::Button>()->pressed());
}

TEST_F(Pointers, SlidingOffAButtonLiftsItWithoutAClick) {
  Down(1, {50, 50});
  Move(1, {250, 50});
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "up"}));
  Move(1, {50, 50});  // coming back does not press it again
  Up(1, {50, 50});
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "up"}));
}

TEST_F(Pointers, ReleasingOverAnotherButtonClicksNeither) {
  Down(1, {50, 50});
  Up(1, {350, 50});
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "up"}));
}

TEST_F(Pointers, AButtonThatIsNotInteractableIgnoresThePressButStillTakesIt) {
  EXPECT_TRUE(Down(1, {350, 50}));
  Up(1, {350, 50});
  EXPECT_TRUE(events_.empty());
}

TEST_F(Pointers, EmptySpaceTakesNothing) {
  EXPECT_FALSE(Down(1, {1000, 800}));
  EXPECT_FALSE(Up(1, {1000, 800}));
}

TEST_F(Pointers, AVerticalSliderFollowsThePointerFromBottomToTop) {
  Down(1, {1750, 100 + 500 * 0.4f});
  EXPECT_NEAR(Throttle().value(), 1.0f, 1e-4f);
  Move(1, {1200, 2000});  // dragged far above, and off to the side: still this slider, at the top
  EXPECT_FLOAT_EQ(Throttle().value(), 2.5f);
  Up(1, {1200, 2000});
  Move(1, {1750, 100});  // lifted: it no longer follows
  EXPECT_FLOAT_EQ(Throttle().value(), 2.5f);
}

TEST_F(Pointers, AWideSliderRunsLeftToRight) {
  auto* balance = scene_.Obj("Balance").GetComponent<engine::Slider>();
  Down(1, {600 + 300, 50});
  EXPECT_NEAR(balance->value(), 0.5f, 1e-4f);
}

TEST_F(Pointers, TheJoystickFollowsItsPointerAndLetsGoOnRelease) {
  Down(1, {250 + 50, 450});  // 50 right of the centre, radius 100
  EXPECT_NEAR(Stick().Horizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(Stick().Vertical(), 0.f, 1e-4f);
  Move(1, {250, 450 + 300});  // far above: held at the rim
  EXPECT_NEAR(Stick().Vertical(), 1.f, 1e-4f);
  EXPECT_TRUE(Stick().held());
  Up(1, {250, 750});
  EXPECT_FALSE(Stick().held());
  EXPECT_FLOAT_EQ(Stick().Vertical(), 0.f);
}

// A floating stick (the hangar's drag area) reads the drag from where the finger went down,
// wherever that was, so a touch alone turns nothing.
TEST_F(Pointers, AFloatingJoystickReadsTheDragFromWhereThePointerWentDown) {
  Stick().floating = true;
  Down(1, {120, 320});  // near a corner, far from the centre
  EXPECT_FLOAT_EQ(Stick().Horizontal(), 0.f);
  EXPECT_FLOAT_EQ(Stick().Vertical(), 0.f);
  EXPECT_TRUE(Stick().held());
  Move(1, {120 + 60, 320});
  EXPECT_NEAR(Stick().Horizontal(), 0.6f, 1e-4f);
  Move(1, {120 - 500, 320});  // dragged past the ring: held at its rim
  EXPECT_NEAR(Stick().Horizontal(), -1.f, 1e-4f);
  Up(1, {120 - 500, 320});
  EXPECT_FALSE(Stick().held());
  EXPECT_FLOAT_EQ(Stick().Horizontal(), 0.f);
}

TEST_F(Pointers, TwoFingersSteerAndThrottleAtOnce) {
  Down(7, {250 - 100, 450});        // stick fully left
  Down(8, {1750, 100 + 500});       // throttle full
  Move(7, {250 - 100, 450 - 100});  // and down
  EXPECT_LT(Stick().Horizontal(), -0.5f);
  EXPECT_LT(Stick().Vertical(), -0.5f);
  EXPECT_FLOAT_EQ(Throttle().value(), 2.5f);
  Up(8, {1750, 600});
  EXPECT_TRUE(Stick().held());  // the other finger still holds the stick
  Move(8, {1750, 100});         // a lifted finger moves nothing
  EXPECT_FLOAT_EQ(Throttle().value(), 2.5f);
}

TEST_F(Pointers, CancellingLetsGoOfEverythingWithoutClicks) {
  Down(1, {50, 50});
  Down(2, {250, 450});
  router_.CancelAll();
  EXPECT_EQ(router_.held(), 0u);
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "up"}));
  EXPECT_FALSE(Stick().held());
}

TEST_F(Pointers, AWidgetHiddenUnderThePointerIsLetGo) {
  Down(1, {50, 50});
  scene_.Obj("Fire").SetActive(false);
  Move(1, {55, 55});
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "up"}));
  EXPECT_FALSE(router_.Holds(1));
}

}  // namespace
}  // namespace window_tests
