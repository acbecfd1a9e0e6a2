// What the woods draw of a view: the trees kept in cells of the ground, the cells in the view
// and in range drawn and the others not, each at the level of detail its distance asks for,
// and a view's layout (the instance buffer behind it) built again only when its cells change.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Forest.h"
#include "engine/render/backend/ForestPass.h"
#include "engine/render/backend/SceneryCells.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

using engine::Forest;
using engine::Vec3;
using engine::render_backend::ForestPass;
using engine::render_backend::LevelAt;
using engine::render_backend::WorldView;

constexpr float kRange = ForestPass::kLevelLimits.back();
// How far a tree may stand from its cell's sphere's centre, plus its height: a tree farther
// than this from the view's frustum or range cannot share a cell that is drawn.
constexpr float kCellSlack = ForestPass::kCellSide * 1.4143f + 20.f;

WorldView ViewFrom(const Vec3& eye, const Vec3& target) {
  WorldView v;
  v.eye = eye;
  v.viewProj = glm::perspectiveLH_NO(glm::radians(60.f), 2400.f / 1080.f, 1.f, 20000.f) *
               glm::lookAtLH(eye, target, Vec3(0.f, 1.f, 0.f));
  v.frustum = engine::render_backend::ViewFrustum(v.viewProj);
  return v;
}

Vec3 Foot(const ForestPass::TreeInstance& t) {
  return {t.place[0], t.place[1], t.place[2]};
}

// A wood 400 across at the origin, scattered into cells as the pass keeps it.
class WoodCells : public testing::Test {
 protected:
  void SetUp() override {
    scene_.Load();
    forest_ = scene_.Obj("Wood").GetComponent<Forest>();
    ASSERT_NE(forest_, nullptr);
    ForestPass::Scatter(*forest_, 1, wood_);
    ASSERT_GT(wood_.cells.size(), 20u) << "the wood spans many cells";
  }
  ForestPass::Visible::Choice Update(const WorldView& view) {
    const ForestPass::Cells* groups[] = {&wood_};
    return visible_.Update(view, groups, ForestPass::kLevelLimits);
  }
  // The trees of the layout just built, each with its level.
  std::vector<std::pair<Vec3, int>> Drawn(size_t layout) const {
    std::vector<std::pair<Vec3, int>> out;
    for (size_t level = 0; level < ForestPass::kLevels; ++level)
      for (size_t kind = 0; kind < ForestPass::kKinds; ++kind) {
        const auto [first, count] = visible_.range(layout, level, kind);
        for (size_t i = first; i < first + count; ++i)
          out.emplace_back(Foot(visible_.instances()[i]), static_cast<int>(level));
      }
    return out;
  }

  OneScene scene_{json::array({Object(
      "Wood", {Component("Forest", {{"radius", 200}, {"count", 900}, {"seed", 5}, {"treeHeight", 14}})})})};
  const Forest* forest_ = nullptr;
  ForestPass::Cells wood_;
  ForestPass::Visible visible_;
};

TEST(SceneryLevels, ALevelHoldsFromItsLimitUpToTheNext) {
  const float limits[] = {100.f, 400.f, 900.f};
  const std::vector<std::pair<float, int>> cases = {{0.f, 0},   {99.9f, 0}, {100.f, 1}, {399.f, 1},
                                                    {400.f, 2}, {899.f, 2}, {900.f, 3}, {1e6f, 3}};
  for (const auto& [distance, level] : cases)
    EXPECT_EQ(LevelAt(distance, limits), level) << "at " << distance;
}

// Every tree wholly in the frustum and in range is drawn, exactly once; no tree a cell's width
// outside the frustum or beyond the range is.
TEST_F(WoodCells, TreesInTheViewAndRangeAreDrawnAndNoOthers) {
  struct Case {
    const char* name;
    Vec3 eye, target;
    bool someInView, someOutOfView;
  };
  const Case cases[] = {
      {"from inside the wood, across it", {0.f, 30.f, -100.f}, {0.f, 0.f, 200.f}, true, true},
      {"over the wood looking down", {0.f, 700.f, 0.f}, {0.f, 0.f, 1.f}, true, false},
      {"from its middle, along it", {0.f, 40.f, 0.f}, {1000.f, 40.f, 0.f}, true, true},
      {"turned away from it", {0.f, 60.f, -400.f}, {0.f, 60.f, -1400.f}, false, true},
      {"from just inside the range", {0.f, 80.f, -(kRange - 100.f)}, {0.f, 0.f, 0.f}, true, false},
      {"from beyond the range", {0.f, 80.f, -(kRange + 400.f)}, {0.f, 0.f, 0.f}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WorldView view = ViewFrom(c.eye, c.target);
    const auto choice = Update(view);
    std::multiset<std::tuple<float, float, float>> drawn;
    for (const auto& [foot, level] : Drawn(choice.layout)) drawn.insert({foot.x, foot.y, foot.z});
    int inView = 0, outOfView = 0;
    for (const auto& tree : wood_.instances) {
      const Vec3 foot = Foot(tree), middle = foot + Vec3(0.f, tree.place[3] * 0.5f, 0.f);
      const float distance = glm::length(foot - c.eye);
      const size_t times = drawn.count({foot.x, foot.y, foot.z});
      if (view.frustum.Sees(middle, -tree.place[3]) && distance < kRange - tree.place[3]) {
        ++inView;
        EXPECT_EQ(times, 1u) << "a tree in view at " << foot.x << ", " << foot.z;
      } else if (!view.frustum.Sees(middle, kCellSlack) || distance > kRange + kCellSlack) {
        ++outOfView;
        EXPECT_EQ(times, 0u) << "a tree out of view at " << foot.x << ", " << foot.z;
      }
    }
    EXPECT_EQ(inView > 0, c.someInView) << inView << " trees wholly in view";
    EXPECT_EQ(outOfView > 0, c.someOutOfView) << outOfView << " trees well out of view";
  }
}

// Near trees are detailed, then plain, then flat; each tree's level agrees with its distance
// give or take its cell.
TEST_F(WoodCells, EachTreesLevelFollowsItsDistance) {
  const auto& limits = ForestPass::kLevelLimits;
  struct Case {
    float back;  // the eye's distance from the wood's middle
    int nearestLevel, farthestLevel;
  };
  const Case cases[] = {
      {limits[0] * 0.5f, ForestPass::kDetailed, ForestPass::kDetailed},
      {limits[0] - 100.f, ForestPass::kDetailed, ForestPass::kPlain},
      {limits[0] + 450.f, ForestPass::kPlain, ForestPass::kPlain},
      {limits[1] + 450.f, ForestPass::kFacing, ForestPass::kFacing},
      {limits[1], ForestPass::kPlain, ForestPass::kFacing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.back));
    const Vec3 eye{0.f, 50.f, -c.back};
    const auto choice = Update(ViewFrom(eye, {0.f, 0.f, 0.f}));
    const auto drawn = Drawn(choice.layout);
    ASSERT_FALSE(drawn.empty());
    int lowest = ForestPass::kLevels, highest = -1;
    for (const auto& [foot, level] : drawn) {
      const float distance = glm::length(foot - eye);
      lowest = std::min(lowest, level), highest = std::max(highest, level);
      if (level > 0) {
        EXPECT_GT(distance, limits[static_cast<size_t>(level) - 1] - kCellSlack) << "too near";
      }
      EXPECT_LT(distance, limits[static_cast<size_t>(level)] + kCellSlack) << "too far for level " << level;
    }
    EXPECT_EQ(lowest, c.nearestLevel);
    EXPECT_EQ(highest, c.farthestLevel);
  }
}

// Drawing the same cells again reuses the view's layout; each of several views keeps its own;
// a change of the cells, of their levels or of the trees in them builds a layout anew.
TEST_F(WoodCells, ALayoutIsBuiltAgainOnlyWhenItsCellsChange) {
  const WorldView across = ViewFrom({0.f, 300.f, -1200.f}, {0.f, 0.f, 0.f});
  const WorldView turnedAHair = ViewFrom({0.f, 300.f, -1200.f}, {0.5f, 0.f, 0.f});
  const WorldView above = ViewFrom({0.f, 600.f, 0.f}, {0.f, 0.f, 1.f});
  const WorldView nearer = ViewFrom({0.f, 300.f, -600.f}, {0.f, 0.f, 0.f});
  struct Step {
    const char* what;
    const WorldView* view;
    bool rescatter;
    bool changed;
    bool firstViewsLayout;  // drawn from the layout the first view built
  };
  const Step steps[] = {
      {"the first view", &across, false, true, true},
      {"the same view again", &across, false, false, true},
      {"turned a hair, the same cells", &turnedAHair, false, false, true},
      {"a second view", &above, false, true, false},
      {"back to the first", &across, false, false, true},
      {"the second again", &above, false, false, false},
      {"the wood scattered anew", &across, true, true, false},
      {"after the new scatter", &across, false, false, false},
      {"nearer, cells change level", &nearer, false, true, false},
  };
  size_t firstLayout = 0;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(s.what);
    if (s.rescatter) ForestPass::Scatter(*forest_, 2, wood_);
    const auto choice = Update(*s.view);
    EXPECT_EQ(choice.changed, s.changed);
    if (i == 0) firstLayout = choice.layout;
    if (s.firstViewsLayout) {
      EXPECT_EQ(choice.layout, firstLayout);
    } else if (s.view == &above) {
      EXPECT_NE(choice.layout, firstLayout) << "the two views share one layout";
    }
  }
}

// Every tree mesh has only triangles with an area (none is paid for and never seen), and each
// faces out of the tree: round the trunk's axis near by, towards the eye (+z) when it faces
// it. The plain trees' far sides are culled by that winding.
TEST(TreeShapes, EveryTriangleHasAnAreaAndFacesOut) {
  for (int level = 0; level < ForestPass::kLevels; ++level)
    for (int kind = 0; kind < ForestPass::kKinds; ++kind) {
      SCOPED_TRACE("level " + std::to_string(level) + ", kind " + std::to_string(kind));
      std::vector<ForestPass::UnitVertex> v;
      std::vector<uint16_t> idx;
      ForestPass::UnitTree(static_cast<ForestPass::Kind>(kind), static_cast<ForestPass::Level>(level), v,
                           idx);
      ASSERT_FALSE(idx.empty());
      ASSERT_EQ(idx.size() % 3, 0u);
      auto at = [&v](uint16_t i) { return Vec3(v[i].position[0], v[i].position[1], v[i].position[2]); };
      for (size_t k = 0; k < idx.size(); k += 3) {
        const Vec3 a = at(idx[k]), b = at(idx[k + 1]), c = at(idx[k + 2]);
        const Vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::length(n), 1e-6f) << "triangle " << k / 3 << " has no area";
        const Vec3 middle = (a + b + c) / 3.f;
        const Vec3 out = level == ForestPass::kFacing ? Vec3(0.f, 0.f, 1.f) : Vec3(middle.x, 0.f, middle.z);
        EXPECT_GT(glm::dot(n, out), 0.f) << "triangle " << k / 3 << " faces in";
      }
    }
}

// A tree's corner as written out: near by turned by the tree's own turn and sized by its
// width and height; at the facing level left to the shader, which turns it to the eye. Only
// the leaves sway, the tops most.
TEST(TreeShapes, ACornerIsPlacedForItsTree) {
  const ForestPass::TreeInstance tree{{10.f, 2.f, -4.f, 20.f}, {6.f, 0.3f, 1.5707963f, 0.f}};
  struct Case {
    const char* name;
    ForestPass::UnitVertex unit;
    ForestPass::Level level;
    Vec3 offset;
    float sway;
  };
  const Case cases[] = {
      {"a trunk's corner, turned a quarter",
       {{0.5f, 0.25f, 0.f}, {1.f, 0.f, 0.f}, 0.f},
       ForestPass::kDetailed,
       {0.f, 5.f, 3.f},
       0.f},
      {"a crown's top", {{0.f, 1.f, 0.f}, {0.f, 1.f, 0.f}, 1.f}, ForestPass::kPlain, {0.f, 20.f, 0.f}, 0.24f},
      {"halfway up the crown",
       {{0.f, 0.5f, 0.5f}, {0.f, 0.f, 1.f}, 1.f},
       ForestPass::kPlain,
       {-3.f, 10.f, 0.f},
       0.06f},
      {"facing: the unit tree's",
       {{0.45f, 0.1f, 0.f}, {0.f, 0.f, 1.f}, 1.f},
       ForestPass::kFacing,
       {0.45f, 0.1f, 0.f},
       0.0024f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ForestPass::Vertex v = ForestPass::Place(c.unit, tree, c.level);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(v.offset[k], c.offset[k], 1e-4f);
    EXPECT_NEAR(v.foot[3], c.sway, 1e-5f);
    EXPECT_EQ(Vec3(v.foot[0], v.foot[1], v.foot[2]), Vec3(10.f, 2.f, -4.f));
    EXPECT_EQ(v.look[0], 6.f);
    EXPECT_EQ(v.look[1], 20.f);
    EXPECT_EQ(v.look[3], c.unit.part) << "a broadleaf's: the leaves' flag alone";
  }
}

// A box is seen when any of it may lie in the view. A flat piece of ground behind the eye or
// beside the view is not, though the sphere round it reaches into the view.
TEST(ViewFrustumBox, AFlatBoxOutOfViewIsNotSeenThoughItsSphereIs) {
  const WorldView view = ViewFrom({0.f, 90.f, 0.f}, {0.f, 90.f, 1000.f});
  struct Case {
    const char* name;
    Vec3 lo, hi;
    bool seen;
  };
  const Case cases[] = {
      {"ahead", {-240.f, 0.f, 500.f}, {240.f, 10.f, 980.f}, true},
      {"under the eye, reaching ahead", {-240.f, 0.f, -240.f}, {240.f, 10.f, 240.f}, true},
      {"just behind the eye", {-240.f, 0.f, -500.f}, {240.f, 10.f, -20.f}, false},
      {"far to the side", {-3000.f, 0.f, 100.f}, {-2520.f, 10.f, 580.f}, false},
      {"above the view", {-240.f, 3000.f, 100.f}, {240.f, 3010.f, 580.f}, false},
      {"round the eye", {-10.f, 80.f, -10.f}, {10.f, 100.f, 10.f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(view.frustum.SeesBox(c.lo, c.hi), c.seen);
  }
  const Case& behind = cases[2];
  const Vec3 center = (behind.lo + behind.hi) * 0.5f;
  EXPECT_TRUE(view.frustum.Sees(center, glm::length(behind.hi - behind.lo) * 0.5f))
      << "the sphere round the box behind the eye reaches into the view";
}

}  // namespace
}  // namespace window_tests
