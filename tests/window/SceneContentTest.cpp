// What the 3D pass is given: MeshRenderers read from content, capsules split into parts, only
// active and enabled renderers gathered, lights, lines and cameras in drawing order.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Presentation.h"
#include "engine/render/backend/SceneContent.h"
#include "engine/runtime/Errors.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

using engine::MeshRenderer;
using engine::Vec3;
using engine::render_backend::GatherScene;
using engine::render_backend::Mesh;
using engine::render_backend::SceneContent;

// Builds small scenes from JSON, loads them and checks what GatherScene puts into a SceneContent:
// shapes in one list per Mesh value, and models, sun, lights, cameras and lines in members of
// their own. The MeshRendererContent tests stop earlier, at the component's fields or its name
// lookup. Objects must be loaded before they are looked up or gathered. Some tests change a
// component and gather again into the same SceneContent, so they also rely on a new gather
// replacing the old results.
size_t Count(const SceneContent& c, Mesh m) {
  return c.shapes[static_cast<size_t>(m)].size();
}

// The world corners of a unit shape's frame reach exactly this far along each axis.
Vec3 WorldExtent(const engine::Mat4& model) {
  // The first three columns are where the unit axes land, so their lengths are the scaled sizes
  // even when the object is turned. The fourth column, the position, plays no part.
  return {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))};
}

TEST(MeshRendererContent, ReadsEveryFieldByName) {
  OneScene s(json::array({Object("Wing", {Component("MeshRenderer", {{"primitive", "cylinder"},
                                                                     {"size", {1, 2, 3}},
                                                                     {"center", {0, 0.5, 0}},
                                                                     {"color", {0.1, 0.2, 0.3, 1}},
                                                                     {"emissive", true}})})}));
  s.Load();
  auto* mr = s.Obj("Wing").GetComponent<MeshRenderer>();
  ASSERT_NE(mr, nullptr);
  EXPECT_EQ(mr->primitive, MeshRenderer::Primitive::Cylinder);
  EXPECT_EQ(mr->size, Vec3(1, 2, 3));
  EXPECT_EQ(mr->center, Vec3(0, 0.5f, 0));
  // 0.3 has no exact float form, so this allows rounding, while the whole numbers and halves above
  // compare exactly.
  EXPECT_FLOAT_EQ(mr->color.b, 0.3f);
  EXPECT_TRUE(mr->emissive);
}

TEST(MeshRendererContent, DefaultsAreAGreyUnitBox) {
  OneScene s(json::array({Object("Block", {Component("MeshRenderer")})}));
  s.Load();
  auto* mr = s.Obj("Block").GetComponent<MeshRenderer>();
  ASSERT_NE(mr, nullptr);
  EXPECT_EQ(mr->primitive, MeshRenderer::Primitive::Box);
  EXPECT_EQ(mr->size, Vec3(1, 1, 1));
  EXPECT_FALSE(mr->emissive);
  EXPECT_EQ(mr->color.a, 1.f);
}

TEST(MeshRendererContent, AnUnknownPrimitiveFailsTheLoadNamingTheEntry) {
  OneScene s(json::array({Object("Tail", {Component("MeshRenderer", {{"primitive", "pyramid"}})})}));
  try {
    // The scene is loaded directly through the runtime so that the ContentError can be caught here
    // and its text read.
    s.rt().LoadSceneNow(0);
    FAIL() << "the scene loaded";
  } catch (const engine::ContentError& e) {
    const std::string what = e.what();
    // The message must carry the bad value, the component field and the scene, which together lead
    // an author to the entry to correct.
    EXPECT_NE(what.find("pyramid"), std::string::npos) << what;
    EXPECT_NE(what.find("MeshRenderer.primitive"), std::string::npos) << what;
    EXPECT_NE(what.find("scenes/Test"), std::string::npos) << what;
  }
}

TEST(MeshRendererContent, PrimitiveNamesGoBothWays) {
  // The cast relies on the enum values running from 0 to kPrimitiveCount - 1 without gaps.
  for (int i = 0; i < MeshRenderer::kPrimitiveCount; ++i) {
    const auto p = static_cast<MeshRenderer::Primitive>(i);
    MeshRenderer::Primitive back{};
    ASSERT_TRUE(MeshRenderer::PrimitiveFromName(MeshRenderer::PrimitiveName(p), back));
    EXPECT_EQ(back, p);
  }
  MeshRenderer::Primitive out{};
  EXPECT_FALSE(MeshRenderer::PrimitiveFromName("Box", out));  // names are lower case
}

TEST(SceneContent, ShapesFollowTheObjectCentreAndSize) {
  OneScene s(
      json::array({Object("Part", {Component("MeshRenderer", {{"size", {2, 4, 6}}, {"center", {0, 1, 0}}})},
                          {{"position", {10, 0, 0}}, {"scale", {2, 2, 2}}})}));
  s.Load();
  SceneContent c;
  GatherScene(s.rt(), c);
  ASSERT_EQ(Count(c, Mesh::Box), 1u);
  const auto& shape = c.shapes[static_cast<size_t>(Mesh::Box)][0];
  EXPECT_NEAR(shape.center.x, 10.f, 1e-4f);
  // The offset 1 times the object's scale 2 gives 2, added to the object's height 0.
  EXPECT_NEAR(shape.center.y, 2.f, 1e-4f);  // the centre offset is scaled with the object
  const Vec3 extent = WorldExtent(shape.model);
  // Scale 2 turns the size {2, 4, 6} into {4, 8, 12}. Half of that is the corner {2, 4, 6}, about
  // 7.48 from the centre, which is the least the radius below may be.
  EXPECT_NEAR(extent.x, 4.f, 1e-4f);
  EXPECT_NEAR(extent.y, 8.f, 1e-4f);
  EXPECT_NEAR(extent.z, 12.f, 1e-4f);
  // The bounding sphere holds every corner of the box.
  EXPECT_GE(shape.radius, glm::length(Vec3(2, 4, 6)) - 1e-3f);
}

// A renderer naming a model file is a model to draw, not a primitive shape, scaled by its size.
TEST(SceneContent, AModelFileIsGatheredAsAModelScaledBySize) {
  OneScene s(json::array({Object("Plane",
                                 {Component("MeshRenderer", {{"mesh", "models/planes/Wrenlet.gltf"},
                                                             {"meshNode", "Rudder"},
                                                             {"size", {2, 2, 2}},
                                                             {"emissive", true}})},
                                 {{"position", {0, 3, 0}}})}));
  s.Load();
  SceneContent c;
  GatherScene(s.rt(), c);
  // Checked along with the model count so that a renderer with a mesh file is not drawn a second
  // time as its default box.
  EXPECT_EQ(c.shapeCount(), 0u);
  ASSERT_EQ(c.models.size(), 1u);
  EXPECT_EQ(c.models[0].renderer->meshNode, "Rudder");
  // Column 3 of the matrix is the translation, so its y is the object's height.
  EXPECT_NEAR(c.models[0].model[3].y, 3.f, 1e-4f);
  EXPECT_NEAR(WorldExtent(c.models[0].model).x, 2.f, 1e-4f);
  EXPECT_TRUE(c.models[0].emissive);
}

TEST(SceneContent, ACapsuleIsABodyBetweenTwoRoundEndsFillingItsSize) {
  OneScene s(json::array(
      {Object("Pod", {Component("MeshRenderer", {{"primitive", "capsule"}, {"size", {1, 5, 1}}})})}));
  s.Load();
  SceneContent c;
  GatherScene(s.rt(), c);
  ASSERT_EQ(Count(c, Mesh::Cylinder), 1u);
  ASSERT_EQ(Count(c, Mesh::Sphere), 2u);
  const auto& body = c.shapes[static_cast<size_t>(Mesh::Cylinder)][0];
  // Each round end takes half the width, 0.5, from the height: 5 - 0.5 - 0.5 leaves 4 for the
  // body.
  EXPECT_NEAR(WorldExtent(body.model).y, 4.f, 1e-4f);
  // Taking the extremes of both ends avoids assuming which of the two is gathered first.
  float top = -1e9f, bottom = 1e9f;
  for (const auto& end : c.shapes[static_cast<size_t>(Mesh::Sphere)]) {
    EXPECT_NEAR(WorldExtent(end.model).y, 1.f, 1e-4f);  // round: as high as it is wide
    // 0.5 is the radius of an end that is 1 wide. With centres at 2 and -2, the capsule reaches
    // 2.5 and -2.5, its full height of 5.
    top = std::max(top, end.center.y + 0.5f);
    bottom = std::min(bottom, end.center.y - 0.5f);
  }
  EXPECT_NEAR(top, 2.5f, 1e-4f);
  EXPECT_NEAR(bottom, -2.5f, 1e-4f);
}

// A height of 1 is less than the width of 2, so the round ends leave no length for a cylinder
// between them.
TEST(SceneContent, AShortCapsuleIsJustItsEnds) {
  OneScene s(json::array(
      {Object("Bead", {Component("MeshRenderer", {{"primitive", "capsule"}, {"size", {2, 1, 2}}})})}));
  s.Load();
  SceneContent c;
  GatherScene(s.rt(), c);
  EXPECT_EQ(Count(c, Mesh::Cylinder), 0u);
  EXPECT_EQ(Count(c, Mesh::Sphere), 2u);
}

// Each object but the first is left out for its own reason: inactive itself, renderer disabled,
// inactive parent, or a collider with no renderer. A count of 1 therefore means that Shown alone
// got through.
TEST(SceneContent, OnlyEnabledRenderersOnActiveObjectsAreDrawnAndCollidersNever) {
  OneScene s(json::array({
      Object("Shown", {Component("MeshRenderer")}),
      Object("Hidden", {Component("MeshRenderer")}, {{"active", false}}),
      Object("Switched", {{{"type", "MeshRenderer"}, {"enabled", false}}}),
      Object("Parent", json::array(),
             {{"active", false}, {"children", {Object("Child", {Component("MeshRenderer")})}}}),
      Object("Runway", {Component("BoxCollider", {{"size", {24, 1, 400}}})}),
  }));
  s.Load();
  SceneContent c;
  GatherScene(s.rt(), c);
  EXPECT_EQ(c.shapeCount(), 1u);
  s.Obj("Shown").SetActive(false);
  // Gathering into the same SceneContent gives 0 only if the shape from the first pass is dropped.
  GatherScene(s.rt(), c);
  EXPECT_EQ(c.shapeCount(), 0u);
}

// The disabled directional light comes before the real sun, so a gather that took the first one
// without looking at its enabled state would fail here. In this content kind 0 is directional and
// kind 1 is a point light.
TEST(SceneContent, TheSunIsTheFirstEnabledDirectionalLightAndPointLightsGlowWhenOn) {
  OneScene s(json::array({
      Object("Off", {{{"type", "Light"}, {"enabled", false}, {"fields", {{"kind", 0}}}}},
             {{"rotation", {0, 0, 0}}}),
      Object("Sun", {Component("Light", {{"kind", 0}, {"intensity", 2.0}})}, {{"rotation", {90, 0, 0}}}),
      Object("Lamp", {Component("Light", {{"kind", 1}, {"range", 5}, {"color", {1, 0, 0, 1}}})},
             {{"position", {1, 2, 3}}}),
      Object("Dark", {{{"type", "Light"}, {"enabled", false}, {"fields", {{"kind", 1}}}}}),
  }));
  s.Load();
  SceneContent c;
  GatherScene(s.rt(), c);
  EXPECT_TRUE(c.sun.fromScene);
  EXPECT_NEAR(c.sun.direction.y, -1.f, 1e-4f);  // pitched 90 degrees down: it shines straight down
  // The content sets no colour for the sun, so a red of 2 shows the intensity multiplied into the
  // colour.
  EXPECT_FLOAT_EQ(c.sun.color.r, 2.f);
  // Lamp is the single entry: Dark is disabled, and the directional Sun goes to c.sun instead of
  // this list.
  ASSERT_EQ(c.lights.size(), 1u);
  EXPECT_EQ(c.lights[0].position, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(c.lights[0].range, 5.f);
}

// Follow sets no depth and draws before Fixed at depth 1. Map at depth 2 fills just a corner, from
// 0.7 to 0.95 of the screen, so it hides nothing beneath it.
TEST(SceneContent, CamerasDrawByDepthAndAFullScreenOneHidesThoseBeforeIt) {
  OneScene s(json::array({
      Object("Follow", {Component("Camera")}, {{"tag", "MainCamera"}}),
      Object("Fixed", {Component("Camera", {{"depth", 1}})}),
      Object("Map", {Component("Camera", {{"depth", 2},
                                          {"orthographic", true},
                                          {"viewportMin", {0.7, 0.7}},
                                          {"viewportMax", {0.95, 0.95}}})}),
      Object("Off", {{{"type", "Camera"}, {"enabled", false}, {"fields", {{"depth", 5}}}}}),
  }));
  s.Load();
  SceneContent c;
  GatherScene(s.rt(), c);
  // The fixed camera covers the screen, so the follow camera under it is not drawn at all.
  ASSERT_EQ(c.cameras.size(), 2u);
  // The list runs in drawing order, lowest depth first. Off would come last with its depth of 5 if
  // its disabled state were ignored.
  EXPECT_EQ(c.cameras[0]->gameObject().name(), "Fixed");
  EXPECT_EQ(c.cameras[1]->gameObject().name(), "Map");
  EXPECT_EQ(engine::render_backend::MinimapCamera(c), c.cameras[1]);

  // With the covering camera disabled, Follow is no longer hidden. The count stays 2, so the name
  // at index 0 is what shows the change.
  s.Obj("Fixed").GetComponent<engine::Camera>()->SetEnabled(false);
  GatherScene(s.rt(), c);
  ASSERT_EQ(c.cameras.size(), 2u);
  EXPECT_EQ(c.cameras[0]->gameObject().name(), "Follow");
}

TEST(SceneContent, MinimapRoutesAreLaidOutInTheirObjectsFrame) {
  OneScene s(json::array({Object("Route", {Component("MinimapLine", {{"points", {{1, 2}, {3, -4}}}})},
                                 {{"scale", {20, 1, 20}}})}));
  s.Load();
  SceneContent c;
  GatherScene(s.rt(), c);
  ASSERT_EQ(c.minimapLines.size(), 1u);
  // A route point is a pair on the ground: its second number becomes z, and y is 0. Under the
  // scale {20, 1, 20}, {1, 2} becomes {20, 0, 40} and {3, -4} becomes {60, 0, -80}.
  EXPECT_EQ(c.minimapLines[0].points[0], Vec3(20, 0, 40));
  EXPECT_EQ(c.minimapLines[0].points[1], Vec3(60, 0, -80));
}

// Flatness is not tied to the plane primitive: Stripe is a box 0.02 high and counts as flat, while
// Runway, a box 1 high, does not.
TEST(SceneContent, MarkingsAndPatchesAreFlatButARunwayIsNot) {
  OneScene s(json::array({
      Object("Field", {Component("MeshRenderer", {{"primitive", "plane"}, {"size", {300, 0, 220}}})}),
      Object("Stripe", {Component("MeshRenderer", {{"size", {0.8, 0.02, 12}}})}),
      Object("Runway", {Component("MeshRenderer", {{"size", {24, 1, 400}}})}),
  }));
  s.Load();
  SceneContent c;
  GatherScene(s.rt(), c);
  ASSERT_EQ(Count(c, Mesh::Plane), 1u);
  EXPECT_TRUE(c.shapes[static_cast<size_t>(Mesh::Plane)][0].flat);
  ASSERT_EQ(Count(c, Mesh::Box), 2u);
  // Boxes keep the order of the objects in the scene, so index 0 is Stripe and index 1 is Runway.
  EXPECT_TRUE(c.shapes[static_cast<size_t>(Mesh::Box)][0].flat);
  EXPECT_FALSE(c.shapes[static_cast<size_t>(Mesh::Box)][1].flat);
}

TEST(SceneContent, DistanceToAShapeIsToItsNearestPoint) {
  OneScene s(json::array({Object("Tile", {Component("MeshRenderer", {{"size", {2000, 2, 2000}}})},
                                 {{"position", {0, -1, 0}}, {"rotation", {0, 45, 0}}})}));
  s.Load();
  SceneContent c;
  GatherScene(s.rt(), c);
  const auto& tile = c.shapes[static_cast<size_t>(Mesh::Box)][0];
  // The tile is 2 high and centred at -1, so its top lies at 0 and a point at height 800 is 800
  // away. Its centre is further off, which is why a distance to the centre would fail.
  EXPECT_NEAR(engine::render_backend::DistanceTo(tile, {300, 800, -200}), 800.f, 1e-2f);  // straight above
  EXPECT_NEAR(engine::render_backend::DistanceTo(tile, {0, -1, 0}), 0.f, 1e-4f);          // inside
  // Turned 45 degrees, the tile points a corner along x, 1000 * sqrt(2) or about 1414.2 from its
  // centre, which leaves about 585.8. Ignoring the rotation would give 1000.
  EXPECT_NEAR(engine::render_backend::DistanceTo(tile, {2000, 0, 0}), 2000.f - 1000.f * std::sqrt(2.f), 0.1f);
}

TEST(SceneContent, GuideLinesNeedTwoPoints) {
  OneScene s(json::array({Object("Guide", {Component("WorldLine", {{"width", 2}})})}));
  s.Load();
  auto* line = s.Obj("Guide").GetComponent<engine::WorldLine>();
  SceneContent c;
  GatherScene(s.rt(), c);
  // The component is present and enabled but has no points yet, so there is no segment to draw.
  EXPECT_TRUE(c.worldLines.empty());
  // The count must grow first so that index 1 exists when it is set. The line then appears at the
  // next gather, without loading the scene again.
  line->SetPositionCount(2);
  line->SetPosition(1, {0, -1, 100});
  GatherScene(s.rt(), c);
  ASSERT_EQ(c.worldLines.size(), 1u);
  EXPECT_EQ(c.worldLines[0].points[1], Vec3(0, -1, 100));
  EXPECT_FLOAT_EQ(c.worldLines[0].width, 2.f);
}

}  // namespace
}  // namespace window_tests
