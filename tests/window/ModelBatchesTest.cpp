// How the model pass batches planes: the parts of each object's model make one instance, and
// each instance's parts reach the draw at their own slot with their own pose and colour.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/backend/ModelBatches.h"

namespace window_tests {
namespace {

using engine::Color;
using engine::Mat4;
using engine::Vec3;
using engine::render_backend::FillSlots;
using engine::render_backend::GroupInstances;
using engine::render_backend::MergeSphere;
using engine::render_backend::ModelInstance;
using engine::render_backend::ModelPart;
using engine::render_backend::PartsFor;
using engine::render_backend::SlotArrays;

// Builds a part whose pose is a pure move and whose bounding sphere has radius 1 around the same
// point, so that pose and bounds agree. A test that needs another radius, pose or glow changes it
// before grouping.
ModelPart Part(int batch, int slot, Vec3 at = Vec3(0.f), Color color = {1.f, 1.f, 1.f, 1.f}) {
  ModelPart p;
  p.batch = batch;
  p.slot = slot;
  p.model = glm::translate(Mat4(1.f), at);
  p.color = color;
  p.center = at;
  p.radius = 1.f;
  return p;
}

// The expected pairs are ranges into the part list, not slots: {3, 3} means three parts starting
// at index 3.
struct GroupCase {
  std::string name;
  std::vector<std::pair<int, int>> parts;      // batch, slot
  std::vector<std::pair<size_t, size_t>> got;  // first, count of each instance
};

class Grouping : public testing::TestWithParam<GroupCase> {};

TEST_P(Grouping, MakesOneInstanceForEachObjectsModel) {
  std::vector<ModelPart> parts;
  for (const auto& [batch, slot] : GetParam().parts) parts.push_back(Part(batch, slot));
  std::vector<ModelInstance> instances;
  GroupInstances(parts, instances);
  std::vector<std::pair<size_t, size_t>> ranges;
  for (const ModelInstance& i : instances) {
    ranges.emplace_back(i.first, i.count);
    // An instance takes its batch from the first part of its range.
    EXPECT_EQ(i.batch, parts[i.first].batch);
  }
  EXPECT_EQ(ranges, GetParam().got);
}

// A range ends when the batch changes or a slot comes up again. In PartsInAnyOrder, slots 2, 0, 1
// fill one instance and the second 1 opens another at index 3. Returning to batch 0 after batch 1
// doesn't rejoin the earlier range. A part with batch -1 neither ends a range nor starts one, yet
// still counts in its length, which is why AnUnreadablePartIsSkipped expects {0, 3}.
INSTANTIATE_TEST_SUITE_P(
    Parts, Grouping,
    testing::Values(GroupCase{"TwoPlanesOfOneTypeInARow",
                              {{0, 0}, {0, 1}, {0, 2}, {0, 0}, {0, 1}, {0, 2}},
                              {{0, 3}, {3, 3}}},
                    GroupCase{"PlanesOfTwoTypes", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {{0, 2}, {2, 2}}},
                    GroupCase{"ASlotSeenAgainStartsTheNext", {{0, 0}, {0, 1}, {0, 1}}, {{0, 2}, {2, 1}}},
                    GroupCase{"PartsInAnyOrder", {{0, 2}, {0, 0}, {0, 1}, {0, 1}, {0, 2}}, {{0, 3}, {3, 2}}},
                    GroupCase{"AnotherFileBetweenSplits", {{0, 0}, {1, 0}, {0, 1}}, {{0, 1}, {1, 1}, {2, 1}}},
                    GroupCase{"AnUnreadablePartIsSkipped", {{0, 0}, {-1, 0}, {0, 1}}, {{0, 3}}},
                    GroupCase{"NothingReadable", {{-1, 0}, {-1, 1}}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(ModelInstanceBounds, HoldEveryPart) {
  std::vector<ModelPart> parts = {Part(0, 0, {0, 0, 0}), Part(0, 1, {10, 0, 0}), Part(0, 2, {0, -4, 3})};
  // Set before grouping, because the instance's sphere is worked out there. This part now reaches
  // to x = 13.
  parts[1].radius = 3.f;
  std::vector<ModelInstance> instances;
  GroupInstances(parts, instances);
  ASSERT_EQ(instances.size(), 1u);
  // A part is held if the distance between centres plus its own radius fits in the instance's
  // radius; the small allowance is for rounding.
  for (const ModelPart& p : parts)
    EXPECT_LE(glm::length(p.center - instances[0].center) + p.radius, instances[0].radius + 1e-4f);
  // Merged in order, the first two parts give radius 7 around x = 6, and the third widens it to
  // about 7.9. The limit of 10 leaves room for another merging order but catches a sphere that is
  // far too loose.
  EXPECT_LT(instances[0].radius, 10.f) << "much larger than the parts need";
}

// Sphere a is the starting one and b the one added; center and radius are the expected result.
struct SphereCase {
  std::string name;
  Vec3 a;
  float ra;
  Vec3 b;
  float rb;
  Vec3 center;
  float radius;
};

class Spheres : public testing::TestWithParam<SphereCase> {};

TEST_P(Spheres, MergeIntoTheSmallestAroundBoth) {
  const SphereCase& c = GetParam();
  Vec3 center = c.a;
  float radius = c.ra;
  // The merge writes its result into center and radius, so they start as copies of a.
  MergeSphere(center, radius, c.b, c.rb);
  EXPECT_NEAR(glm::length(center - c.center), 0.f, 1e-5f);
  EXPECT_NEAR(radius, c.radius, 1e-5f);
}

// Apart spans x from -1 to 5, which gives centre 2 and radius 3. When one sphere holds the other,
// the larger is kept as it is. Same has no distance between the centres, so there is no direction
// to grow in, and the result must still be a valid number.
INSTANTIATE_TEST_SUITE_P(Cases, Spheres,
                         testing::Values(SphereCase{"Apart", {0, 0, 0}, 1, {4, 0, 0}, 1, {2, 0, 0}, 3},
                                         SphereCase{"OtherInside", {0, 0, 0}, 5, {1, 1, 0}, 1, {0, 0, 0}, 5},
                                         SphereCase{"OtherAround", {1, 0, 0}, 1, {0, 0, 0}, 4, {0, 0, 0}, 4},
                                         SphereCase{"Same", {0, 2, 0}, 2, {0, 2, 0}, 2, {0, 2, 0}, 2},
                                         SphereCase{"Overlapping", {0, 0, 0}, 2, {0, 0, 2}, 2, {0, 0, 1}, 3}),
                         [](const auto& info) { return info.param.name; });

// Two planes of one type, each part at its plane's place and in its plane's colour.
class TwoPlanes : public testing::Test {
 protected:
  static constexpr size_t kSlots = 3;
  void SetUp() override {
    // The second slot 0 is what separates the planes: the red one gets two parts and the blue one
    // three.
    parts_ = {Part(0, 0, {-5, 0, 0}, red_), Part(0, 2, {-5, 1, 0}, red_),  // slot 1 missing
              Part(0, 0, {5, 0, 0}, blue_), Part(0, 1, {5, 0, 2}, blue_), Part(0, 2, {5, 1, 0}, blue_)};
    GroupInstances(parts_, instances_);
    ASSERT_EQ(instances_.size(), 2u);
    // These pointers lead into instances_, so that vector mustn't grow or be refilled once they
    // are taken.
    for (const ModelInstance& i : instances_) chosen_.push_back(&i);
  }
  Color red_{1, 0, 0, 1}, blue_{0, 0, 1, 1};
  std::vector<ModelPart> parts_;
  std::vector<ModelInstance> instances_;
  std::vector<const ModelInstance*> chosen_;
  SlotArrays slots_;
};

TEST_F(TwoPlanes, EachPartLandsAtItsInstancesSlotWithItsOwnPoseAndColour) {
  FillSlots(parts_, chosen_, kSlots, PartsFor::Picture, slots_);
  ASSERT_EQ(slots_.model.size(), 2 * kSlots);
  // Each slot has one pose but three normal columns, so two planes of three slots need 6 poses and
  // 18 columns.
  ASSERT_EQ(slots_.normal.size(), 6 * kSlots);
  const struct {
    size_t at;
    Vec3 place;
    Color color;
  } expected[] = {{0, {-5, 0, 0}, red_},
                  {2, {-5, 1, 0}, red_},
                  {3, {5, 0, 0}, blue_},
                  {4, {5, 0, 2}, blue_},
                  {5, {5, 1, 0}, blue_}};
  // A part's place is the instance's position in the chosen list times kSlots, plus its slot: the
  // blue plane's slot 1 is 1 * 3 + 1 = 4. Column 3 of a pose holds its translation.
  for (const auto& e : expected) {
    EXPECT_EQ(Vec3(slots_.model[e.at][3]), e.place) << "slot " << e.at;
    EXPECT_EQ(slots_.color[e.at], glm::vec4(e.color.r, e.color.g, e.color.b, e.color.a)) << "slot " << e.at;
    EXPECT_EQ(Vec3(slots_.normal[e.at * 3]), Vec3(1, 0, 0)) << "slot " << e.at;
  }
  // A zero matrix collapses the part's vertices to one point, so the missing slot can stay in the
  // draw without showing.
  EXPECT_EQ(slots_.model[1], Mat4(0.f)) << "the first plane has no part in slot 1: it must draw nothing";
}

TEST_F(TwoPlanes, AMovedPartIsDrawnWhereItIsNow) {
  FillSlots(parts_, chosen_, kSlots, PartsFor::Picture, slots_);
  const Mat4 before = slots_.model[4];
  // Part 3 is the blue plane's slot 1, which is index 4 in the arrays. The parts aren't grouped
  // again: instances hold only ranges, so FillSlots picks up the new pose from the part list.
  parts_[3].model = glm::rotate(parts_[3].model, glm::radians(20.f), Vec3(1, 0, 0));
  FillSlots(parts_, chosen_, kSlots, PartsFor::Picture, slots_);
  EXPECT_NE(slots_.model[4], before);
  EXPECT_EQ(slots_.model[4], parts_[3].model);
  EXPECT_EQ(slots_.model[3], parts_[2].model) << "its neighbour moved with it";
}

TEST_F(TwoPlanes, OnlyTheChosenInstancesAreFilledInTheirOrder) {
  // Array places follow the chosen list, not the instance's own index, so the second plane now
  // starts at 0.
  chosen_ = {&instances_[1]};
  FillSlots(parts_, chosen_, kSlots, PartsFor::Picture, slots_);
  ASSERT_EQ(slots_.model.size(), kSlots);
  EXPECT_EQ(Vec3(slots_.model[0][3]), Vec3(5, 0, 0));
}

struct AlphaCase {
  std::string name;
  float alpha;
  bool inPicture, inShadow;
};

class SeeThroughParts : public testing::TestWithParam<AlphaCase> {};

// A part that a pass leaves out gets the zero matrix, so comparing with zero tells whether it is
// drawn. Half opacity keeps a part in the picture but out of the shadow; zero opacity removes it
// from both.
TEST_P(SeeThroughParts, AreLeftOutWhereThePassSaysSo) {
  std::vector<ModelPart> parts = {Part(0, 0, {1, 2, 3}, {1, 1, 1, GetParam().alpha})};
  std::vector<ModelInstance> instances;
  GroupInstances(parts, instances);
  const std::vector<const ModelInstance*> chosen = {&instances[0]};
  SlotArrays slots;
  FillSlots(parts, chosen, 1, PartsFor::Picture, slots);
  EXPECT_EQ(slots.model[0] != Mat4(0.f), GetParam().inPicture);
  // The same arrays are filled again on purpose: the pose left by the picture pass must not
  // survive into the shadow pass.
  FillSlots(parts, chosen, 1, PartsFor::Shadow, slots);
  EXPECT_EQ(slots.model[0] != Mat4(0.f), GetParam().inShadow);
}

INSTANTIATE_TEST_SUITE_P(Alphas, SeeThroughParts,
                         testing::Values(AlphaCase{"Opaque", 1.f, true, true},
                                         AlphaCase{"HalfSeeThrough", 0.5f, true, false},
                                         AlphaCase{"Invisible", 0.f, false, false}),
                         [](const auto& info) { return info.param.name; });

TEST(ModelSlots, CarryTheGlowAndNormalsThatStayAtRightAnglesUnderUnevenScale) {
  ModelPart p = Part(0, 0);
  // The stretch of 4 along x applies first and the turn of 30 degrees after it. Uneven scale is
  // the case where the model matrix itself would tilt the normals.
  p.model = glm::scale(glm::rotate(Mat4(1.f), glm::radians(30.f), Vec3(0, 0, 1)), Vec3(4, 1, 1));
  p.emissive = true;
  std::vector<ModelPart> parts = {p};
  std::vector<ModelInstance> instances;
  GroupInstances(parts, instances);
  SlotArrays slots;
  FillSlots(parts, {&instances[0]}, 1, PartsFor::Picture, slots);
  // The glow travels in the fourth component of the first normal column.
  EXPECT_EQ(slots.normal[0].w, 1.f);
  const glm::mat3 normal(Vec3(slots.normal[0]), Vec3(slots.normal[1]), Vec3(slots.normal[2]));
  // A slanted surface: its normal, carried by the slot, stays square to its carried tangent.
  const Vec3 tangent = glm::normalize(Vec3(1, 1, 0)), n = glm::normalize(Vec3(1, -1, 0));
  // Before the turn, the stretch takes the direction (1, 1) to (4, 1). Stretching the normal (1,
  // -1) the same way gives (4, -1), and their product is 15, not square. Dividing its x by 4
  // instead gives (0.25, -1) and a product of 0, which the turn leaves unchanged.
  EXPECT_NEAR(glm::dot(glm::mat3(p.model) * tangent, normal * n), 0.f, 1e-5f);
}

}  // namespace
}  // namespace window_tests
