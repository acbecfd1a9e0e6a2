// Where widgets land: anchored rectangles on a canvas 1080 units high and as wide as the
// screen's aspect, hit testing that finds the topmost widget, and handlers found upwards.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Presentation.h"
#include "engine/services/HouseAdService.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/backend/UiLayout.h"
#include "game/hud/FitsShownRows.h"
#include "game/hud/InGameUIHandler.h"
#include "game/missions/MissionHandler.h"
#include "game/profile/SaveRecords.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/StoredKeys.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

using engine::Vec2;
using engine::ui_backend::Canvas;
using engine::ui_backend::HitTest;
using engine::ui_backend::LayoutInterface;
using engine::ui_backend::PlaceRect;
using engine::ui_backend::Rect;

Rect Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size, const Rect& parent) {
  engine::UIRect r;
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.pivot = pivot;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return PlaceRect(r, parent);
}

TEST(Canvas, IsAlways1080HighAndAsWideAsTheScreen) {
  EXPECT_FLOAT_EQ(Canvas::ForScreen({1920, 1080}).size.x, 1920.f);
  EXPECT_FLOAT_EQ(Canvas::ForScreen({1280, 720}).size.x, 1920.f);
  EXPECT_FLOAT_EQ(Canvas::ForScreen({1280, 720}).scale, 720.f / 1080.f);
  EXPECT_FLOAT_EQ(Canvas::ForScreen({1440, 1080}).size.x, 1440.f);  // 4:3
  EXPECT_FLOAT_EQ(Canvas::ForScreen({2400, 1080}).size.x, 2400.f);  // a 20:9 phone
  EXPECT_FLOAT_EQ(Canvas::ForScreen({2520, 1080}).size.y, 1080.f);  // 21:9
}

TEST(Canvas, ScreenPixelsAndCanvasUnitsConvertBothWays) {
  const Canvas c = Canvas::ForScreen({1280, 720});
  const Vec2 top = c.FromScreen({0, 0});
  EXPECT_FLOAT_EQ(top.x, 0.f);
  EXPECT_FLOAT_EQ(top.y, 1080.f);  // the screen's top is the canvas's top edge
  const Vec2 p = c.ToScreen(c.FromScreen({321, 123}));
  EXPECT_NEAR(p.x, 321.f, 1e-3f);
  EXPECT_NEAR(p.y, 123.f, 1e-3f);
}

TEST(PlaceRect, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  const Rect parent{{0, 0}, {1920, 1080}};
  // Top right corner, pivot at its own top right, 20 in from both edges.
  const Rect r = Place({1, 1}, {1, 1}, {1, 1}, {-20, -20}, {400, 200}, parent);
  EXPECT_EQ(r.max, Vec2(1900, 1060));
  EXPECT_EQ(r.min, Vec2(1500, 860));
  // Centred.
  const Rect c = Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, parent);
  EXPECT_EQ(c.center(), Vec2(960, 540));
  // Stretched across the parent, with a margin of 10 all round.
  const Rect s = Place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, parent);
  EXPECT_EQ(s.min, Vec2(10, 10));
  EXPECT_EQ(s.max, Vec2(1910, 1070));
}

TEST(LayoutInterface, CornerWidgetsStayInTheirCornersFromFourThreeToTwentyOneNine) {
  OneScene s(json::array({Object(
      "Canvas", json::array(),
      {{"children",
        {Object("TopRight", {RectAt({1, 1}, {1, 1}, {-20, -20}, {120, 120}), Component("Image")}),
         Object("BottomLeft", {RectAt({0, 0}, {0, 0}, {20, 20}, {120, 120}), Component("Image")})}}})}));
  s.Load();
  for (const Vec2 screen : {Vec2{1024, 768}, Vec2{1280, 720}, Vec2{2520, 1080}}) {
    const Canvas canvas = Canvas::ForScreen(screen);
    const auto nodes = LayoutInterface(s.rt(), canvas);
    ASSERT_EQ(nodes.size(), 2u);
    const Vec2 topRight = canvas.ToScreen(nodes[0].rect.max);
    EXPECT_NEAR(topRight.x, screen.x - 20.f * canvas.scale, 1e-2f) << screen.x;
    EXPECT_NEAR(topRight.y, 20.f * canvas.scale, 1e-2f);
    const Vec2 bottomLeft = canvas.ToScreen(nodes[1].rect.min);
    EXPECT_NEAR(bottomLeft.x, 20.f * canvas.scale, 1e-2f);
    EXPECT_NEAR(bottomLeft.y, screen.y - 20.f * canvas.scale, 1e-2f);
  }
}

// The flight scene's controls on every screen shape, one input scheme at a time: each
// button, the throttle and the joystick lie wholly on screen and no two of them overlap, so
// none is pressed in place of another.
struct FlightScreen {
  Vec2 pixels;
  const char* name;
};

void PrintTo(const FlightScreen& s, std::ostream* os) {
  *os << s.pixels.x << "x" << s.pixels.y;
}

class FlightControlsLayout : public ::testing::TestWithParam<FlightScreen> {};

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_P(FlightControlsLayout, EveryControlIsOnScreenAndClearOfTheOthers) {
  testing_support::TestRuntime t;
  WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  t.Frames(3);  // the top banner is shown by then: the interface is laid out below it
  Canvas canvas = Canvas::ForScreen(GetParam().pixels);
  canvas = engine::ui_backend::ClearOfOverlays(canvas, t.engine().overlays());
  EXPECT_GT(canvas.bannerTop, 0.f) << "no banner shown";
  const std::string controls = "Canvas/HUD/Controls/";
  engine::GameObject* hudObject = t.rt().FindObject("Canvas/HUD");
  ASSERT_NE(hudObject, nullptr);
  auto* hud = hudObject->GetComponent<game::InGameUIHandler>();
  ASSERT_NE(hud, nullptr);
  for (const bool joystick : {false, true}) {
    SCOPED_TRACE(joystick ? "joystick" : "buttons");
    hud->OnInputType(joystick);
    std::vector<const engine::ui_backend::UiNode*> shown;
    bool throttle = false;
    const std::vector<engine::ui_backend::UiNode> nodes = LayoutInterface(t.rt(), canvas);
    for (const auto& node : nodes) {
      const std::string path = node.object->Path();
      if (path.rfind(controls, 0) != 0 || !(node.button || node.slider || node.joystick)) continue;
      shown.push_back(&node);
      EXPECT_GE(node.rect.min.x, 0.f) << path;
      EXPECT_GE(node.rect.min.y, 0.f) << path;
      EXPECT_LE(node.rect.max.x, canvas.size.x) << path;
      EXPECT_LE(node.rect.max.y, canvas.size.y - canvas.bannerTop) << path;
      if (node.slider != nullptr) {
        throttle = true;
        // Under the right thumb: near the right edge on narrow and wide screens alike.
        EXPECT_LT(canvas.size.x - node.rect.max.x, 100.f) << path;
      }
    }
    EXPECT_TRUE(throttle) << "no throttle among the controls";
    EXPECT_GE(shown.size(), 6u) << "the scheme's controls are missing";
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(Overlap(shown[i]->rect, shown[j]->rect))
            << shown[i]->object->Path() << " and " << shown[j]->object->Path();
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, FlightControlsLayout,
                         ::testing::Values(FlightScreen{{1024, 768}, "FourThreeSmall"},
                                           FlightScreen{{1440, 1080}, "FourThree"},
                                           FlightScreen{{1280, 720}, "SixteenNine"},
                                           FlightScreen{{2400, 1080}, "TwentyNine"},
                                           FlightScreen{{2520, 1080}, "TwentyOneNine"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The windows the pilot opens over the flight (the settings from the pause menu, the first
// flight's hints) and the trim's setting among the controls, on every screen shape: each
// button and label lies wholly on screen below the banner, and no button overlaps another
// button or a label, nor one label another, so each reads and takes its own taps.
class FlightWindowsLayout : public ::testing::TestWithParam<FlightScreen> {};

bool InsideAButton(const engine::ui_backend::UiNode& node,
                   const std::vector<engine::ui_backend::UiNode>& nodes) {
  for (int p = node.parent; p >= 0; p = nodes[static_cast<size_t>(p)].parent)
    if (nodes[static_cast<size_t>(p)].button != nullptr) return true;
  return false;
}

void ExpectClearAndOnScreen(const std::vector<engine::ui_backend::UiNode>& nodes, const std::string& under,
                            const Canvas& canvas) {
  std::vector<const engine::ui_backend::UiNode*> buttons, labels;
  for (const auto& node : nodes) {
    if (node.object->Path().rfind(under, 0) != 0) continue;
    if (node.button != nullptr && node.object->Path() != under) buttons.push_back(&node);
    if (node.text != nullptr && !InsideAButton(node, nodes)) labels.push_back(&node);
  }
  ASSERT_FALSE(buttons.empty()) << "no buttons under " << under;
  for (const auto* n : buttons) labels.push_back(n);  // every pair below, buttons last
  for (const auto* n : labels) {
    const std::string path = n->object->Path();
    EXPECT_GE(n->rect.min.x, 0.f) << path;
    EXPECT_GE(n->rect.min.y, 0.f) << path;
    EXPECT_LE(n->rect.max.x, canvas.size.x) << path;
    EXPECT_LE(n->rect.max.y, canvas.size.y - canvas.bannerTop) << path;
  }
  for (size_t i = 0; i < labels.size(); ++i)
    for (size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(Overlap(labels[i]->rect, labels[j]->rect))
          << labels[i]->object->Path() << " and " << labels[j]->object->Path();
}

TEST_P(FlightWindowsLayout, SettingsHintsAndTrimAreOnScreenAndClearOfEachOther) {
  testing_support::TestRuntime t;
  WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  t.Frames(3);
  Canvas canvas = Canvas::ForScreen(GetParam().pixels);
  canvas = engine::ui_backend::ClearOfOverlays(canvas, t.engine().overlays());
  {
    SCOPED_TRACE("trim");
    ExpectClearAndOnScreen(LayoutInterface(t.rt(), canvas), "Canvas/HUD/Controls", canvas);
  }
  for (const char* window : {"Settings", "FirstFlightHints", "InputSelectionWindow"}) {
    SCOPED_TRACE(window);
    engine::GameObject* panel = t.rt().activeScene().Find(std::string("Canvas/HUD/") + window);
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    ExpectClearAndOnScreen(LayoutInterface(t.rt(), canvas), panel->Path(), canvas);
    panel->SetActive(false);
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, FlightWindowsLayout,
                         ::testing::Values(FlightScreen{{1024, 768}, "FourThreeSmall"},
                                           FlightScreen{{1280, 720}, "SixteenNine"},
                                           FlightScreen{{2400, 1080}, "TwentyNine"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flight HUD's readouts with their captions, the balances with their signs, the system
// buttons' state words and the HUD's own boxes, on every screen shape: each lies on screen below
// the banner's strip, nothing inside a box overlaps anything else in it, and no two boxes (nor a
// box and the minimap's picture) overlap.
class FlightHudLayout : public ::testing::TestWithParam<FlightScreen> {};

TEST_P(FlightHudLayout, CaptionsIconsAndReadoutsAreOnScreenAndApart) {
  testing_support::TestRuntime t;
  WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  t.Frames(1);  // the first frame: the banner's strip is already kept
  Canvas canvas =
      engine::ui_backend::ClearOfOverlays(Canvas::ForScreen(GetParam().pixels), t.engine().overlays());
  ASSERT_GE(canvas.bannerTop, 64.f);
  t.rt().activeScene().Find("Canvas/HUD/LevelGoals")->SetActive(true);  // shown in a level mission
  // The destination's line as while a job runs (a note stands in its place without one).
  t.rt().activeScene().Find("Canvas/HUD/Info/DestinationCaption")->SetActive(true);
  t.rt().activeScene().Find("Canvas/HUD/Info/Destination")->SetActive(true);
  t.rt().activeScene().Find("Canvas/HUD/Info/NoJob")->SetActive(false);
  t.rt().activeScene().Find("Canvas/HUD/Panel/DistanceCaption")->SetActive(true);  // a job's distance
  t.rt().activeScene().Find("Canvas/HUD/Panel/Distance")->SetActive(true);
  t.rt().activeScene().Find("Canvas/HUD/Panel")->GetComponent<game::FitsShownRows>()->Fit();
  t.rt().activeScene().Find("Canvas/HUD/LevelUp/Notice")->SetActive(true);  // as after a level-up
  const std::vector<engine::ui_backend::UiNode> nodes = LayoutInterface(t.rt(), canvas);
  const auto rectOf = [&](const std::string& path) -> std::optional<Rect> {
    for (const auto& n : nodes)
      if (n.object->Path() == path) return n.rect;
    return std::nullopt;
  };
  const std::string hud = "Canvas/HUD/";
  // Inside each box: its direct parts.
  const std::vector<std::pair<std::string, std::vector<std::string>>> boxes = {
      {"Panel",
       {"PowerCaption", "Power", "SpeedCaption", "Speed", "GroundCaption", "Ground", "DistanceCaption",
        "Distance"}},
      {"Info", {"DestinationCaption", "Destination", "CoinIcon", "Coins", "CashIcon", "Cash"}},
      {"Controls/Systems/Gear", {"Caption", "State"}},
      {"Controls/Systems/Brakes", {"Caption", "State"}},
      {"Controls/Systems/Lights", {"Caption", "State"}},
  };
  std::vector<std::pair<std::string, Rect>> tops;
  for (const auto& [box, parts] : boxes) {
    const auto outer = rectOf(hud + box);
    ASSERT_TRUE(outer) << box;
    if (box.find('/') == std::string::npos) tops.emplace_back(box, *outer);
    std::vector<std::pair<std::string, Rect>> inside;
    for (const auto& part : parts) {
      const auto r = rectOf(hud + box + "/" + part);
      ASSERT_TRUE(r) << box << "/" << part;
      EXPECT_GE(r->min.x, outer->min.x) << part;
      EXPECT_GE(r->min.y, outer->min.y) << part;
      EXPECT_LE(r->max.x, outer->max.x) << part;
      EXPECT_LE(r->max.y, outer->max.y) << part;
      // A caption and its state word are drawn as text, centred in their boxes: they must not meet
      // where the text is, the middle 60% of each box's height.
      Rect text = *r;
      if (box.rfind("Controls/", 0) == 0) {
        const float trim = (r->max.y - r->min.y) * 0.2f;
        text.min.y += trim;
        text.max.y -= trim;
      }
      for (const auto& [other, o] : inside)
        EXPECT_FALSE(Overlap(text, o)) << box << ": " << part << " and " << other;
      inside.emplace_back(part, text);
    }
  }
  for (const char* other : {"Pause", "Controls/Map", "LevelGoals", "Seatbelt"}) {
    const auto r = rectOf(hud + other);
    ASSERT_TRUE(r) << other;
    tops.emplace_back(other, *r);
  }
  const auto* minimap = t.rt().FindObject("Plane/MinimapCamera")->GetComponent<engine::Camera>();
  ASSERT_NE(minimap, nullptr);
  tops.emplace_back("minimap", Rect{minimap->viewportMin * canvas.size, minimap->viewportMax * canvas.size});
  for (size_t i = 0; i < tops.size(); ++i) {
    const Rect& r = tops[i].second;
    EXPECT_GE(r.min.x, 0.f) << tops[i].first;
    EXPECT_LE(r.max.x, canvas.size.x) << tops[i].first;
    EXPECT_LE(r.max.y, canvas.size.y - canvas.bannerTop) << tops[i].first;
    for (size_t j = i + 1; j < tops.size(); ++j)
      EXPECT_FALSE(Overlap(r, tops[j].second)) << tops[i].first << " and " << tops[j].first;
  }
  // The level-up's notice is clear of everything at the top but the ring count, which it never
  // meets (a level mission pays only as it ends).
  const auto notice = rectOf(hud + "LevelUp/Notice");
  ASSERT_TRUE(notice);
  EXPECT_GE(notice->min.x, 0.f);
  EXPECT_LE(notice->max.x, canvas.size.x);
  for (const auto& [name, r] : tops) {
    if (name != "LevelGoals") {
      EXPECT_FALSE(Overlap(*notice, r)) << "the level-up notice and " << name;
    }
  }
}

// A level's rings lie ahead at about the plane's height, so they show near the horizon high in
// the picture: on every course, the ring count and its clock leave every ring in view at the
// start uncovered, so the pilot sees where the course goes.
TEST_P(FlightHudLayout, TheRingCountLeavesTheCourseAheadInView) {
  for (int course = 1; course <= game::MissionHandler::kCourses; ++course) {
    SCOPED_TRACE("course " + std::to_string(course));
    testing_support::TestRuntime t;
    WriteFlightProfile(t.engine());
    t.engine().settings().SetInt(game::keys::MissionTypeGame, 1);
    t.engine().settings().SetInt(game::keys::MissionIndex, 0);
    t.engine().saves().Save(game::SaveSystem::MissionEntry(0), game::Mission{course, 9000, 120, false});
    t.rt().LoadSceneNow(1);
    t.Frames(30);
    const Canvas canvas =
        engine::ui_backend::ClearOfOverlays(Canvas::ForScreen(GetParam().pixels), t.engine().overlays());
    std::optional<Rect> goals;
    for (const auto& n : LayoutInterface(t.rt(), canvas))
      if (n.object->Path() == "Canvas/HUD/LevelGoals") goals = n.rect;
    ASSERT_TRUE(goals) << "no ring count in a level mission";
    const auto* camera = t.rt().FindObject("FollowCamera")->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    int inView = 0;
    for (int k = 1;; ++k) {
      const engine::GameObject* ring =
          t.rt().FindObject("LevelSpawn/Mission" + std::to_string(course) + "/Goal" + std::to_string(k));
      if (ring == nullptr) break;
      const engine::Vec3 at = camera->WorldToScreenPoint(ring->transform().position(), canvas.size);
      if (at.z <= 0.f || at.x < 0.f || at.x > canvas.size.x || at.y < 0.f || at.y > canvas.size.y) continue;
      ++inView;
      EXPECT_FALSE(at.x > goals->min.x && at.x < goals->max.x && at.y > goals->min.y && at.y < goals->max.y)
          << "ring " << k << " at " << at.x << ", " << at.y << " is under the ring count";
    }
    EXPECT_GT(inView, 0) << "no ring ahead in view";
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, FlightHudLayout,
                         ::testing::Values(FlightScreen{{1024, 768}, "FourThreeSmall"},
                                           FlightScreen{{1280, 720}, "SixteenNine"},
                                           FlightScreen{{2400, 1080}, "TwentyNine"},
                                           FlightScreen{{2520, 1080}, "TwentyOneNine"}),
                         [](const auto& info) { return std::string(info.param.name); });

// While a dialog is open, a tap on the HUD's buttons around it (Pause, the seatbelt bonus)
// lands on the dimmed screen behind the dialog instead.
TEST(FlightDialogs, TakeTheTouchesMeantForTheHudAroundThem) {
  testing_support::TestRuntime t;
  WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  t.Frames(1);
  const Canvas canvas = Canvas::ForScreen({1920, 1080});
  const auto centreOf = [&](const std::vector<engine::ui_backend::UiNode>& nodes, const std::string& path) {
    for (const auto& n : nodes)
      if (n.object->Path() == path) return n.rect.center();
    ADD_FAILURE() << "no " << path;
    return Vec2(0.f);
  };
  const std::vector<engine::ui_backend::UiNode> flying = LayoutInterface(t.rt(), canvas);
  const Vec2 pause = centreOf(flying, "Canvas/HUD/Pause"), seatbelt = centreOf(flying, "Canvas/HUD/Seatbelt");
  for (const char* dialog : {"JobSelection", "Reward", "FastTravel", "MissionReward", "RateUs", "Failure"}) {
    SCOPED_TRACE(dialog);
    engine::GameObject* panel = t.rt().activeScene().Find(std::string("Canvas/HUD/") + dialog);
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    const std::vector<engine::ui_backend::UiNode> nodes = LayoutInterface(t.rt(), canvas);
    for (const Vec2& at : {pause, seatbelt}) {
      const int hit = engine::ui_backend::HitTest(nodes, at);
      ASSERT_GE(hit, 0);
      EXPECT_EQ(nodes[static_cast<size_t>(hit)].object, panel);
      EXPECT_EQ(engine::ui_backend::Handler(nodes, hit), -1);
    }
    panel->SetActive(false);
  }
}

TEST(LayoutInterface, ChildrenSitInTheirParentsAndHiddenOnesAreLeftOut) {
  OneScene s(json::array({Object(
      "Panel", {RectAt({0, 0}, {0, 0}, {100, 100}, {400, 300}), Component("Image")},
      {{"children",
        {Object("Label", {RectAt({0, 1}, {0, 1}, {10, -10}, {200, 50}), Component("Text", {{"text", "Hi"}})}),
         Object("Gone", {Component("Image")}, {{"active", false}}),
         Object("Fill", {Component("Image")})}}})}));
  s.Load();
  const auto nodes = LayoutInterface(s.rt(), Canvas::ForScreen({1920, 1080}));
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[1].object->name(), "Label");
  EXPECT_EQ(nodes[1].rect.min, Vec2(110, 340));  // the panel's top left, 10 in
  EXPECT_EQ(nodes[1].parent, 0);
  EXPECT_EQ(nodes[2].object->name(), "Fill");  // no UIRect: it fills its parent
  EXPECT_EQ(nodes[2].rect.min, nodes[0].rect.min);
  EXPECT_EQ(nodes[2].rect.max, nodes[0].rect.max);
}

TEST(HitTest, TheLaterSiblingIsOnTopAndImagesThatIgnoreTouchesLetThemThrough) {
  OneScene s(json::array({
      Object("Under", {RectAt({0, 0}, {0, 0}, {0, 0}, {200, 200}), Component("Image"), Component("Button")}),
      Object("Over",
             {RectAt({0, 0}, {0, 0}, {100, 100}, {200, 200}), Component("Image"), Component("Button")}),
      Object("Glass",
             {RectAt({0, 0}, {0, 0}, {0, 0}, {400, 400}), Component("Image", {{"raycastTarget", false}})}),
  }));
  s.Load();
  const auto nodes = LayoutInterface(s.rt(), Canvas::ForScreen({1920, 1080}));
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(HitTest(nodes, {150, 150}), 1);  // both cover it: the later one wins
  EXPECT_EQ(HitTest(nodes, {50, 50}), 0);
  EXPECT_EQ(HitTest(nodes, {350, 350}), -1);  // only the glass, which takes no touches
}

TEST(Handler, ACaptionPassesThePressToItsButton) {
  OneScene s(json::array(
      {Object("Go", {RectAt({0, 0}, {0, 0}, {0, 0}, {200, 100}), Component("Image"), Component("Button")},
              {{"children",
                {Object("Caption", {Component("Text", {{"text", "Go"}})}),
                 Object("Badge", {RectAt({0, 0}, {0, 0}, {0, 0}, {50, 50}), Component("Image")})}}})}));
  s.Load();
  const auto nodes = LayoutInterface(s.rt(), Canvas::ForScreen({1920, 1080}));
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_FALSE(nodes[1].target);  // text takes no touches
  const int hit = HitTest(nodes, {20, 20});
  EXPECT_EQ(nodes[static_cast<size_t>(hit)].object->name(), "Badge");
  EXPECT_EQ(engine::ui_backend::Handler(nodes, hit), 0);
  EXPECT_EQ(nodes[static_cast<size_t>(HitTest(nodes, {150, 50}))].object->name(), "Go");
}

}  // namespace
}  // namespace window_tests
