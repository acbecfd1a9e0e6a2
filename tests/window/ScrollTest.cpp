// The lobby's room list scrolls when it holds more rooms than its view shows: the layout finds
// how far the rows reach below the view, rows out of it are neither drawn nor touched, and the
// wheel, a drag and the keys or the d-pad bring every row into reach, the rows as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/SettingsStore.h"
#include "engine/ui/backend/PointerRouter.h"
#include "engine/ui/backend/UiLayout.h"
#include "game/multiplayer/Launcher.h"
#include "game/multiplayer/LobbyUI.h"
#include "game/multiplayer/RoomListItem.h"
#include "game/profile/StoredKeys.h"
#include "tests/support/TestRuntime.h"

namespace window_tests {
namespace {

using engine::Vec2;
using engine::ui_backend::Canvas;
using engine::ui_backend::PointerRouter;
using engine::ui_backend::UiNode;

class RoomListScroll : public testing::Test {
 protected:
  RoomListScroll() {
    t_.engine().settings().SetInt(game::keys::Ownership("Wrenlet"), 1);  // a player with a plane
    t_.engine().settings().SetInt(game::keys::FirstGame, 1);
    t_.engine().settings().SetString(game::keys::SelectedPlane, "Wrenlet");
    t_.rt().LoadSceneNow(0);
    t_.Frames(1);
    game::Launcher& lobby = Lobby();
    lobby.lobbyUI->Multiplayer->SetActive(true);
    lobby.lobbyUI->Connection->SetActive(false);
    lobby.lobbyUI->AvailableRooms->SetActive(true);
  }
  static game::Launcher& Lobby() { return *game::Launcher::Instance; }
  engine::ScrollView& View() { return *Lobby().roomListContent->GetComponent<engine::ScrollView>(); }
  void ListRooms(int count) {
    std::vector<engine::net::RoomInfo> rooms(static_cast<size_t>(count));
    for (size_t i = 0; i < rooms.size(); ++i) rooms[i].name = "Room " + std::to_string(i + 1);
    Lobby().OnRoomListUpdate(rooms);
    t_.Frames(1);
  }
  std::vector<UiNode> Nodes() {
    return engine::ui_backend::LayoutInterface(t_.rt(), Canvas::ForScreen({1920, 1080}));
  }
  // The row of that room, and whether a press at its middle would reach its button.
  const UiNode* Row(const std::vector<UiNode>& nodes, const std::string& room) {
    for (const UiNode& n : nodes)
      if (auto* item = n.object->GetComponent<game::RoomListItem>();
          item != nullptr && item->roomName->text == room)
        return &n;
    return nullptr;
  }
  bool Reachable(const std::string& room) {
    const std::vector<UiNode> nodes = Nodes();
    const UiNode* row = Row(nodes, room);
    if (row == nullptr) return false;
    const int hit = engine::ui_backend::HitTest(nodes, row->rect.center());
    const int handler = hit < 0 ? -1 : engine::ui_backend::Handler(nodes, hit);
    return handler >= 0 && nodes[static_cast<size_t>(handler)].object == row->object;
  }
  void Press(const char* key) {
    t_.engine().input().SetKey(key, true);
    t_.Frames(1);
    t_.engine().input().SetKey(key, false);
    t_.Frames(1);
  }

  testing_support::TestRuntime t_;
  PointerRouter router_;
};

// Two rows to a line, 80 high with 20 between, in a view 390 high: four lines fit.
struct RangeCase {
  int rooms;
  float range;
};

TEST_F(RoomListScroll, TheRangeIsHowFarTheRowsReachBelowTheView) {
  const RangeCase cases[] = {{0, 0.f}, {3, 0.f}, {8, 0.f}, {9, 90.f}, {12, 190.f}, {30, 1090.f}};
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.rooms);
    ListRooms(c.rooms);
    Nodes();
    EXPECT_FLOAT_EQ(View().range(), c.range);
  }
}

TEST_F(RoomListScroll, TheWheelDragAndKeysBringTheLastRoomIntoReachAndBack) {
  ListRooms(12);
  Nodes();
  ASSERT_TRUE(Reachable("Room 1"));
  ASSERT_FALSE(Reachable("Room 12")) << "the last row lies below the view";
  const UiNode* list = nullptr;
  const std::vector<UiNode> nodes = Nodes();
  for (const UiNode& n : nodes)
    if (n.scroll != nullptr) list = &n;
  ASSERT_NE(list, nullptr);
  const Vec2 middle = list->rect.center();

  // The wheel: a notch toward the user scrolls a line; many stop at the end.
  EXPECT_TRUE(router_.Wheel(middle, -1.f, Nodes()));
  EXPECT_FLOAT_EQ(View().offset(), 100.f);
  router_.Wheel(middle, -50.f, Nodes());
  EXPECT_FLOAT_EQ(View().offset(), View().range());
  EXPECT_TRUE(Reachable("Room 12"));
  EXPECT_FALSE(Reachable("Room 1")) << "a row scrolled above the view is still touched";
  router_.Wheel(middle, 50.f, Nodes());
  EXPECT_FLOAT_EQ(View().offset(), 0.f);
  EXPECT_FALSE(router_.Wheel({20.f, 20.f}, -1.f, Nodes())) << "the wheel away from the list scrolled it";

  // A drag that starts on a row scrolls and does not join that room; a press that barely moves
  // still does.
  int clicks = 0;
  engine::Button* first = Row(Nodes(), "Room 1")->button;
  ASSERT_NE(first, nullptr);
  first->onClick.AddListener([&clicks] { ++clicks; });
  const Vec2 at = Row(Nodes(), "Room 1")->rect.center();
  ASSERT_TRUE(router_.Down(1, at, Nodes()));
  router_.Move(1, at + Vec2{0.f, 10.f}, Nodes());
  EXPECT_FLOAT_EQ(View().offset(), 0.f) << "a press within the slop scrolled";
  router_.Move(1, at + Vec2{0.f, 150.f}, Nodes());
  router_.Up(1, at + Vec2{0.f, 150.f}, Nodes());
  EXPECT_FLOAT_EQ(View().offset(), 150.f);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(first->pressed());
  router_.Wheel(middle, 50.f, Nodes());
  ASSERT_TRUE(router_.Down(1, at, Nodes()));
  router_.Up(1, at + Vec2{0.f, 10.f}, Nodes());
  EXPECT_EQ(clicks, 1);

  // Keys, a line a press; a controller's d-pad the same way.
  for (int i = 0; i < 2; ++i) Press("down");
  EXPECT_FLOAT_EQ(View().offset(), 190.f);
  EXPECT_TRUE(Reachable("Room 12"));
  Press("pageup");
  EXPECT_FLOAT_EQ(View().offset(), 90.f);
  t_.engine().input().SetGamepadButton("dpup", true);
  t_.Frames(1);
  t_.engine().input().SetGamepadButton("dpup", false);
  t_.Frames(1);
  EXPECT_FLOAT_EQ(View().offset(), 0.f);
  // The rows are the rooms in their order, with their names.
  std::vector<std::string> names;
  for (const auto& child : Lobby().roomListContent->children())
    if (child->activeSelf()) names.push_back(child->GetComponent<game::RoomListItem>()->roomName->text);
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names.front(), "Room 1");
  EXPECT_EQ(names.back(), "Room 12");
}

// A shorter list after a long one scrolled to its end: the view follows it back in.
TEST_F(RoomListScroll, AShorterListPullsTheViewBackIn) {
  ListRooms(30);
  Nodes();
  View().ScrollBy(5000.f);
  ASSERT_FLOAT_EQ(View().offset(), 1090.f);
  ListRooms(10);
  Nodes();
  EXPECT_FLOAT_EQ(View().offset(), 90.f);
  EXPECT_TRUE(Reachable("Room 10"));
}

}  // namespace
}  // namespace window_tests
