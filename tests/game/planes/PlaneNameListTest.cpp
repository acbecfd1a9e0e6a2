// The hangar's and market's lists: nodes keep their identity when they move between lists.
#include <gtest/gtest.h>

#include "engine/runtime/Errors.h"
#include "game/planes/PlaneNameList.h"

namespace {

using game::PlaneNameList;
using game::PlaneNameNode;
using Names = std::vector<std::string>;

// Fills the list so that it reads names from first to last.
void Fill(PlaneNameList& list, const Names& names) {
  // AddFirst puts each name in front of the others, so the names go in backwards: for A, B, C the
  // list reads C, then B C, then A B C.
  for (auto it = names.rbegin(); it != names.rend(); ++it) list.AddFirst(*it);
}

TEST(PlaneNameList, StepsBothWaysAndStopsAtEitherEnd) {
  PlaneNameList list;
  Fill(list, {"A", "B", "C"});
  ASSERT_EQ(list.Names(), (Names{"A", "B", "C"}));
  EXPECT_EQ(list.Count(), 3);
  PlaneNameNode* b = list.Find("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Next(), list.Last());
  EXPECT_EQ(b->Previous(), list.First());
  EXPECT_EQ(list.First()->Previous(), nullptr);
  EXPECT_EQ(list.Last()->Next(), nullptr);
  EXPECT_EQ(list.Find("D"), nullptr);
}

TEST(PlaneNameList, FindsTheFirstOfEqualNames) {
  PlaneNameList list;
  Fill(list, {"A", "B", "A"});
  // Both ends hold "A", so the node's address, not its text, tells the first match from the last.
  EXPECT_EQ(list.Find("A"), list.First());
}

// One position of the node taken from a shop list that reads A, B, C. The field name becomes the
// test's suffix, moved is the text of the node to take, and shopAfter is what the shop must read
// afterwards.
struct MoveCase {
  const char* name;
  const char* moved;
  Names shopAfter;
};

class MovedNode : public testing::TestWithParam<MoveCase> {};

TEST_P(MovedNode, LeavesOneListAndEntersTheOtherAtTheFrontAsTheSameNode) {
  PlaneNameList shop;
  Fill(shop, {"A", "B", "C"});
  PlaneNameList owned;
  Fill(owned, {"X"});
  PlaneNameNode* node = shop.Find(GetParam().moved);
  ASSERT_NE(node, nullptr);

  // Ownership passes from one list through Remove's result into the other. The node is not copied
  // on the way, so the raw pointer taken before the move stays valid and can be compared with the
  // returned reference.
  PlaneNameNode& added = owned.AddFirst(shop.Remove(*node));

  EXPECT_EQ(&added, node);
  EXPECT_EQ(owned.First(), node);
  EXPECT_TRUE(owned.Contains(*node));
  EXPECT_FALSE(shop.Contains(*node));
  EXPECT_EQ(node->Next(), owned.Find("X"));
  EXPECT_EQ(node->Previous(), nullptr);
  EXPECT_EQ(shop.Names(), GetParam().shopAfter);
  EXPECT_EQ(shop.Count(), 2);
  EXPECT_EQ(owned.Names(), (Names{GetParam().moved, "X"}));
  // The ends of the list it left are whole again.
  EXPECT_EQ(shop.First()->Previous(), nullptr);
  EXPECT_EQ(shop.Last()->Next(), nullptr);
  // For the case that moves "C", this shows that the end of the list went back to "B" and does not
  // still point at the node that left.
  EXPECT_EQ(shop.Last()->Value(), GetParam().shopAfter.back());
}

INSTANTIATE_TEST_SUITE_P(Positions, MovedNode,
                         testing::Values(MoveCase{"First", "A", {"B", "C"}},
                                         MoveCase{"Middle", "B", {"A", "C"}},
                                         MoveCase{"Last", "C", {"A", "B"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaneNameList, TheOnlyNodeLeavesAnEmptyList) {
  PlaneNameList list;
  Fill(list, {"A"});
  // The caller now holds the node, so it can still be asked for its list after leaving it.
  auto node = list.Remove(*list.First());
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(node->List(), nullptr);
}

TEST(PlaneNameList, RefusesNodesOfOtherListsAndNodesStillInAList) {
  PlaneNameList a;
  Fill(a, {"A"});
  PlaneNameList b;
  Fill(b, {"B"});
  EXPECT_THROW(b.Remove(*a.First()), engine::ArgumentError);
  // The refused Remove must leave the real owner untouched: the check for the wrong list has to
  // come before any unlinking.
  EXPECT_EQ(a.Names(), (Names{"A"}));
  EXPECT_THROW(b.AddFirst(std::unique_ptr<PlaneNameNode>()), engine::ArgumentError);
}

}  // namespace
