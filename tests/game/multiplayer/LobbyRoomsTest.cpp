// The lobby's two lists against a room server and three or four other players: the room
// list follows the service's updates, the player list follows who enters and leaves, the
// start button follows the master client, and a new room starts from an empty list.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/multiplayer/LobbyFixture.h"

namespace lobby_tests {
namespace {

using Names = std::vector<std::string>;

// Searches each list the recorder has kept, not just the latest, so once a removal has arrived the
// answer stays true. Name and flag must match in the same entry: the earlier listing of the room
// while it was open doesn't count.
bool AnUpdateRemoved(const nettest::Recorder& rec, const std::string& room) {
  for (const auto& list : rec.roomLists)
    for (const auto& info : list)
      if (info.name == room && info.removedFromList) return true;
  return false;
}

// Peer returns only once its player is in the room, so all three rooms stand before the lobby is
// entered. The game's client then learns of changes through updates alone, and the rows are
// compared with those.
TEST_F(Lobby, TheRoomListShowsEachUpdateWithoutRemovedRoomsOrEarlierRows) {
  OpenMenuOwning({"Wrenlet"});
  Peer("Ann", "Alpha", true);
  Peer("Ben", "Bravo", true);
  auto& cy = Peer("Cy", "Charlie", true);
  EnterLobby();
  nettest::Recorder seen;  // what the game's client was told, beside the lobby
  GameClient().AddCallbackTarget(&seen);
  ASSERT_TRUE(Press(Card("Join/JoinButton")));
  EXPECT_TRUE(Shown(Card("AvailableRooms")));
  EXPECT_TRUE(Shown(Card("BackButton")));
  EXPECT_FALSE(Shown(Card("Join")));
  ASSERT_TRUE(Until([&] { return RoomRows() == Names{"Alpha", "Bravo", "Charlie"}; })) << RoomRows().size();

  ASSERT_TRUE(cy.client.LeaveRoom(false));  // Charlie empties and closes
  // Waits on the recorder rather than on the rows, so the check below needs the row gone by the
  // time the removal has been delivered, with no further waiting.
  ASSERT_TRUE(Until([&] { return AnUpdateRemoved(seen, "Charlie"); }));
  EXPECT_EQ(RoomRows(), (Names{"Alpha", "Bravo"}));
  Peer("Dee", "Delta", true);
  ASSERT_TRUE(Until([&] { return RoomRows().size() == 3; }));
  EXPECT_EQ(RoomRows(), (Names{"Alpha", "Bravo", "Delta"}));
  For(0.1);  // later updates replace the rows rather than add to them
  // Counts the children directly, where RoomRows skips inactive ones: a stale row that was merely
  // hidden would fail here.
  EXPECT_EQ(L().roomListContent->children().size(), 3u);
  // The recorder is a local, while the game's client lives on until TearDown, so it is taken off
  // before it goes out of scope.
  GameClient().RemoveCallbackTarget(&seen);

  ASSERT_TRUE(Press(Card("BackButton")));
  EXPECT_TRUE(Shown(Card("Join")));
  EXPECT_FALSE(Shown(Card("AvailableRooms")));
  EXPECT_FALSE(Shown(Card("BackButton")));
}

// Each room's row says how many fly in it, and against what limit when the room has one.
TEST_F(Lobby, EachRoomRowSaysHowManyAreInTheRoom) {
  OpenMenuOwning({"Wrenlet"});
  Peer("Ann", "Alpha", true);
  Peer("Ben", "Alpha");
  Peer("Cy", "Bravo", true);
  EnterLobby();
  ASSERT_TRUE(Press(Card("Join/JoinButton")));
  ASSERT_TRUE(Until([&] { return RoomRows() == Names{"Alpha", "Bravo"}; }));
  Names counts;
  for (const auto& row : L().roomListContent->children())
    if (row->activeSelf()) counts.push_back(row->GetComponent<game::RoomListItem>()->players->text);
  // The limit is read from a listed room, so the expected texts hold whether or not the server
  // sets one. Ann and Ben make 2 in Alpha, Cy makes 1 in Bravo.
  const int limit =
      L().roomListContent->children().front()->GetComponent<game::RoomListItem>()->roomInfo.maxPlayers;
  EXPECT_EQ(counts,
            (Names{game::RoomListItem::PlayersText(2, limit), game::RoomListItem::PlayersText(1, limit)}));
  struct Case {
    int count, limit;
    const char* text;
  };
  // A limit of 0 means none and leaves out the slash. The singular is for a lone player without a
  // limit: 1 of 8 still reads "1 / 8 players".
  for (const Case& c : {Case{1, 0, "1 player"}, Case{3, 0, "3 players"}, Case{1, 8, "1 / 8 players"},
                        Case{8, 8, "8 / 8 players"}})
    EXPECT_EQ(game::RoomListItem::PlayersText(c.count, c.limit), c.text) << c.count << " of " << c.limit;
}

TEST_F(Lobby, ThreePlayersThenAFourthAndALeaveRemovesExactlyThatRow) {
  OpenMenuOwning({"Wrenlet"});
  Peer("Ann", "Hangar 9", true);
  auto& ben = Peer("Ben", "Hangar 9");
  EnterLobby("Me");
  JoinThroughList("Hangar 9");
  ASSERT_TRUE(Until([&] { return PlayerRows().size() == 3; }));
  EXPECT_EQ(PlayerRows(), (Names{"Ann", "Ben", "Me"}));
  EXPECT_FALSE(Shown(Card("JoinedRoom/StartGameButton")));  // Ann is the master

  Peer("Cy", "Hangar 9");
  ASSERT_TRUE(Until([&] { return PlayerRows().size() == 4; }));
  // Rows stand in order of joining, not of name: Cy comes after Me.
  EXPECT_EQ(PlayerRows(), (Names{"Ann", "Ben", "Me", "Cy"}));

  // Ben's row is in the middle, so dropping the first or last row instead would give different
  // names.
  ASSERT_TRUE(ben.client.LeaveRoom(false));
  ASSERT_TRUE(Until([&] { return PlayerRows().size() == 3; }));
  EXPECT_EQ(PlayerRows(), (Names{"Ann", "Me", "Cy"}));
  For(0.1);
  EXPECT_EQ(PlayerRows(), (Names{"Ann", "Me", "Cy"}));
}

TEST_F(Lobby, WhenTheMasterLeavesTheNewMasterSeesTheStartButton) {
  OpenMenuOwning({"Wrenlet"});
  auto& ann = Peer("Ann", "Hangar 9", true);
  EnterLobby("Me");
  JoinThroughList("Hangar 9");
  auto& ben = Peer("Ben", "Hangar 9");
  ASSERT_TRUE(Until([&] { return PlayerRows().size() == 3; }));
  EXPECT_FALSE(Shown(Card("JoinedRoom/StartGameButton")));

  ASSERT_TRUE(ann.client.LeaveRoom(false));
  // Either remaining player may become master, so the wait accepts both and the checks below
  // compare the panels with what the game's client holds. With Ben as master the start button is
  // hidden and the waiting text shown.
  ASSERT_TRUE(Until([&] { return GameClient().IsMasterClient() || ben.client.IsMasterClient(); }));
  t->Frames(1);
  EXPECT_EQ(Shown(Card("JoinedRoom/StartGameButton")), GameClient().IsMasterClient());
  EXPECT_NE(Shown(Card("JoinedRoom/WaitForMaster")), GameClient().IsMasterClient());
  if (ben.client.IsMasterClient()) {  // then hand over once more, to this client
    ASSERT_TRUE(ben.client.LeaveRoom(false));
    // With Ann and Ben both gone this client is alone in the room, so the role can only fall to
    // it.
    ASSERT_TRUE(Until([&] { return GameClient().IsMasterClient(); }));
  }
  ASSERT_TRUE(Until([&] { return Shown(Card("JoinedRoom/StartGameButton")); }));
  EXPECT_FALSE(Shown(Card("JoinedRoom/WaitForMaster")));
}

TEST_F(Lobby, LeavingARoomAndJoiningAnotherShowsOnlyTheNewRoomsPlayers) {
  OpenMenuOwning({"Wrenlet"});
  Peer("Ann", "Alpha", true);
  Peer("Ben", "Alpha");
  Peer("Cy", "Bravo", true);
  EnterLobby("Me");
  JoinThroughList("Alpha");
  ASSERT_TRUE(Until([&] { return PlayerRows().size() == 3; }));

  ASSERT_TRUE(Press(Card("JoinedRoom/Leave")));
  ASSERT_TRUE(Until([&] { return !Shown(Card("JoinedRoom")); }));
  EXPECT_TRUE(Shown(Card("Join")));
  EXPECT_TRUE(Shown(Card("Create")));
  EXPECT_TRUE(Shown(Card("BackButton")));
  t->Frames(1);
  EXPECT_TRUE(PlayerRows().empty());

  // The panels show before the client is necessarily back in the lobby, and the next join needs
  // the room list.
  ASSERT_TRUE(Until([&] { return GameClient().InLobby(); }));
  JoinThroughList("Bravo");
  ASSERT_TRUE(Until([&] { return PlayerRows().size() == 2; }));
  For(0.1);
  // Alpha had three players and Bravo has two, so a row left over from Alpha would show as an
  // extra name.
  EXPECT_EQ(PlayerRows(), (Names{"Cy", "Me"}));
}

}  // namespace
}  // namespace lobby_tests
