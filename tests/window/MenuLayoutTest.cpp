// The menu's interface as the window lays it out, on phone and desktop screen shapes: in each
// view the pieces a player sees in front are on screen, clear of the bottom banner and clear
// of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/services/HouseAdService.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/backend/UiLayout.h"
#include "game/menu/UIHandler.h"
#include "game/multiplayer/Launcher.h"
#include "game/multiplayer/LobbyUI.h"
#include "game/profile/StoredKeys.h"
#include "tests/support/TestRuntime.h"

namespace window_tests {
namespace {

using engine::Vec2;
using engine::ui_backend::Canvas;
using engine::ui_backend::Rect;

// The lobby's panel as it looks in a state, without a room service: the panels the state shows.
game::Launcher& OpenLobby(std::initializer_list<engine::Ref<engine::GameObject> game::LobbyUI::*> shown) {
  // Launcher::Instance is dereferenced at once, so the menu scene must already be loaded when a
  // view's open function calls this.
  game::Launcher& lobby = *game::Launcher::Instance;
  lobby.lobbyUI->Multiplayer->SetActive(true);
  // Connection is hidden before the loop below, not after it, because a view may name Connection
  // among its shown panels. LobbyNaming does, and the loop then turns it back on.
  lobby.lobbyUI->Connection->SetActive(false);
  for (auto panel : shown) ((*lobby.lobbyUI).*panel)->SetActive(true);
  // The error line gets text in every lobby state, so the layout is measured with the line in use.
  lobby.errorMessage->text = "Error, Could not create room!";
  return lobby;
}

// A full room's worth of rows in either list.
void FillRoomList(game::Launcher& lobby) {
  // Eight rows with long names load both the height of the list and the width of a row.
  std::vector<engine::net::RoomInfo> rooms(8);
  for (size_t i = 0; i < rooms.size(); ++i) rooms[i].name = "Room with a long name " + std::to_string(i);
  lobby.OnRoomListUpdate(rooms);
}
// Feeds eight players through the launcher's own join callback. Actor numbers start at 1, and the
// nicknames are made from 111, 222 and so on up to 888, so the entries differ.
void FillPlayerList(game::Launcher& lobby) {
  for (int i = 1; i <= 8; ++i) {
    engine::net::Player p;
    p.actorNumber = i;
    p.nickName = game::Launcher::NicknameFor(i * 111);
    lobby.OnPlayerEnteredRoom(p);
  }
}

// Ends in a slash so that a child's name can be appended directly. It must stay above kViews,
// which reads it while being initialised: within one source file such objects are built in the
// order they are defined.
const std::string kLobby = "Canvas/Lobby/Multiplayer/Card/";

// One state of the menu to measure. The open function is a plain pointer, so the lambdas in the
// table can't capture anything and must reach the lobby through its static instance. The name
// becomes part of a test name, so it must be unique and hold only letters, digits or underscores.
struct View {
  const char* name;
  void (*open)(game::UIHandler&);
  // What stands in front: each piece's rectangle must be clear of the others'. A name ending
  // in '*' stands for every shown child of that object.
  std::vector<std::string> front;
};

// Both tests walk this table, each entry starting from a freshly loaded menu. Paths are matched
// exactly, so a parent and its child may both be listed when the child is placed outside the
// parent, as Canvas/Market and its MultiplayerButton are.
const View kViews[] = {
    {"Main",
     [](game::UIHandler&) {},
     {"Canvas/Currency", "Canvas/GameStart", "Canvas/Hangar", "Canvas/Market",
      "Canvas/Market/MultiplayerButton", "Canvas/WachAdds"}},
    {"Market",
     [](game::UIHandler& ui) { ui.OnShopSelect(); },
     {"Canvas/Currency", "Canvas/Stats", "Canvas/Buy", "Canvas/Navigation/Prev", "Canvas/Navigation/Next",
      "Canvas/Back", "Canvas/SettingsButton"}},
    {"Hangar",
     [](game::UIHandler& ui) { ui.OnHangarSelect(); },
     {"Canvas/Currency", "Canvas/Stats", "Canvas/Navigation/Select", "Canvas/Navigation/Prev",
      "Canvas/Navigation/Next", "Canvas/Back", "Canvas/SettingsButton"}},
    {"StatPanel", [](game::UIHandler& ui) { ui.OnShopSelect(); }, {"Canvas/Stats/*"}},
    {"BuyPanel",
     [](game::UIHandler& ui) { ui.OnShopSelect(); },
     {"Canvas/Buy/Title", "Canvas/Buy/costCoin", "Canvas/Buy/costCash",
      "Canvas/Buy/CoinsOrCashBuyButtonHolder/BuyWithCoins",
      "Canvas/Buy/CoinsOrCashBuyButtonHolder/BuyWithCash"}},
    {"CareerChooser",
     [](game::UIHandler& ui) { ui.OnCareerStart(); },
     {"Canvas/CareerPopUp/Card/Title", "Canvas/CareerPopUp/Card/OpenWorld", "Canvas/CareerPopUp/Card/Levels",
      "Canvas/Back"}},
    {"OpenWorld",
     [](game::UIHandler& ui) {
       // The chooser is opened first and then answered: true leads to the open world's map card,
       // false to the missions window.
       ui.OnCareerStart();
       ui.OnCareerPopUpSelection(true);
       ui.CheckMissionState();
     },
     {"Canvas/Map/Card", "Canvas/Back"}},
    {"OpenWorldButtons",
     [](game::UIHandler& ui) {
       ui.OnCareerStart();
       ui.OnCareerPopUpSelection(true);
       // Both buttons are forced on together, whatever the player's progress would show, so the
       // card is measured with its title, hint and two buttons at once.
       ui.Continue->SetActive(true);
       ui.WorldMapButton->SetActive(true);
       ui.Career->SetActive(false);
     },
     {"Canvas/Map/Card/Title", "Canvas/Map/Card/Hint", "Canvas/Map/Card/Continue",
      "Canvas/Map/Card/WorldMapButton"}},
    {"WorldMap",
     [](game::UIHandler& ui) {
       ui.OnCareerStart();
       ui.OnCareerPopUpSelection(true);
       ui.OnWorldMapButton();
     },
     {"Canvas/WorldMap/Title", "Canvas/WorldMap/Land/*", "Canvas/Back"}},
    {"Missions",
     [](game::UIHandler& ui) {
       ui.OnCareerStart();
       ui.OnCareerPopUpSelection(false);
     },
     {"Canvas/MissionsWindow/Title", "Canvas/MissionsWindow/List/*", "Canvas/Back"}},
    {"LobbyNaming",
     [](game::UIHandler&) {
       // Connection is passed here to undo the hiding that OpenLobby does first.
       OpenLobby({&game::LobbyUI::Connection, &game::LobbyUI::NicknamePanel});
     },
     {kLobby + "Title", kLobby + "Close", kLobby + "Connection", kLobby + "errorMessage",
      kLobby + "NicknamePanel/*"}},
    {"LobbyMain",
     [](game::UIHandler&) {
       OpenLobby({&game::LobbyUI::Join, &game::LobbyUI::Create, &game::LobbyUI::BackButton});
     },
     {kLobby + "Title", kLobby + "Close", kLobby + "errorMessage", kLobby + "Create", kLobby + "Join",
      kLobby + "BackButton"}},
    {"LobbyHalves",
     [](game::UIHandler&) {
       // The same panels as LobbyMain, looked at one level down: there the two halves must be
       // clear of each other, here the pieces inside them.
       OpenLobby({&game::LobbyUI::Join, &game::LobbyUI::Create});
     },
     {kLobby + "Create/*", kLobby + "Join/*"}},
    {"LobbyRooms",
     [](game::UIHandler&) {
       // The rows are added after the panel is opened, and the star on the List path then picks up
       // each of them.
       FillRoomList(OpenLobby({&game::LobbyUI::AvailableRooms, &game::LobbyUI::BackButton}));
     },
     {kLobby + "Title", kLobby + "Close", kLobby + "errorMessage", kLobby + "AvailableRooms/Title",
      kLobby + "AvailableRooms/Hint", kLobby + "AvailableRooms/List/*", kLobby + "BackButton"}},
    {"LobbyRoom",
     [](game::UIHandler&) {
       game::Launcher& lobby = OpenLobby({&game::LobbyUI::JoinedRoom});
       lobby.roomName->text = "Room with a long name";
       lobby.StartGameButton->SetActive(true);
       FillPlayerList(lobby);
     },
     {kLobby + "Title", kLobby + "Close", kLobby + "errorMessage", kLobby + "JoinedRoom/Caption",
      kLobby + "JoinedRoom/roomName", kLobby + "JoinedRoom/List/*", kLobby + "JoinedRoom/Leave",
      kLobby + "JoinedRoom/StartGameButton"}},
    {"PopUp",
     [](game::UIHandler& ui) { ui.DisplayPopUp("Not Enought Money!", "OK", nullptr); },
     {"Canvas/PopUpPanel/Card/PopUpContent", "Canvas/PopUpPanel/Card/PopUpButton"}},
    {"PopUpShortOfMoney",
     [](game::UIHandler& ui) {
       // The shop is opened before the coins are set to zero, and the purchase is tried last. The
       // pop-up is thus raised by the buying code itself, with the detail line that the plain
       // PopUp view doesn't list.
       ui.OnShopSelect();
       engine::settings().SetInt(game::keys::PlayerCoins, 0);
       ui.OnPlaneBuyWithCoins();
     },
     {"Canvas/PopUpPanel/Card/PopUpContent", "Canvas/PopUpPanel/Card/PopUpDetail",
      "Canvas/PopUpPanel/Card/PopUpButton"}},
};

struct Shape {
  Vec2 pixels;
  const char* name;
};

class MenuLayout : public testing::TestWithParam<std::tuple<View, Shape>> {};

// Rectangles overlap only if they do so on both axes, by more than half a unit. With a's right
// edge at 100, a neighbour starting at 99.6 counts as clear and one starting at 99.4 doesn't, so
// pieces that touch or differ by rounding pass.
bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f &&
         b.min.y < a.max.y - 0.5f;
}

TEST_P(MenuLayout, WhatIsInFrontIsOnScreenAndClearOfTheRest) {
  const auto& [view, shape] = GetParam();
  testing_support::TestRuntime t;
  t.rt().LoadSceneNow(0);
  // The settings are written between the two loads, so that the second load builds the menu for a
  // player who owns and has selected a plane.
  t.engine().settings().SetInt(game::keys::Ownership("Wrenlet"), 1);  // a player with a plane
  t.engine().settings().SetInt(game::keys::FirstGame, 1);
  t.engine().settings().SetString(game::keys::SelectedPlane, "Wrenlet");
  t.rt().LoadSceneNow(0);
  t.Frames(40);  // the banner is shown by then
  // Looked up after the second load, so that the handler belongs to the scene being measured.
  auto* ui = t.rt().FindObject("Canvas/Menu")->GetComponent<game::UIHandler>();
  view.open(*ui);
  t.Frames(1);

  // The canvas comes from the shape under test, not from the runtime's own screen. The overlays
  // are then taken into account, which is why the frames above must have run first.
  Canvas canvas = Canvas::ForScreen(shape.pixels);
  canvas = engine::ui_backend::ClearOfOverlays(canvas, t.engine().overlays());
  // With no banner the lower bound checked below would fall to the screen's edge, and the test
  // would prove less than it claims.
  EXPECT_GT(canvas.bannerBottom, 0.f) << "no banner at the bottom";
  std::map<std::string, Rect> placed;
  for (const auto& node : engine::ui_backend::LayoutInterface(t.rt(), canvas))
    placed[node.object->Path()] = node.rect;
  // Pieces without a widget of their own (a group of buttons) are not laid out as nodes: they
  // are found through their children.
  std::vector<std::pair<std::string, Rect>> front;
  for (const std::string& want : view.front) {
    if (want.back() == '*') {
      const std::string parent = want.substr(0, want.size() - 1);
      const size_t before = front.size();
      // A path counts as a direct child if it starts with the parent and has no further slash:
      // Canvas/Stats/A is taken, Canvas/Stats/A/B is not.
      for (const auto& [path, rect] : placed)
        if (path.rfind(parent, 0) == 0 && path.find('/', parent.size()) == std::string::npos)
          front.emplace_back(path, rect);
      // A star that matches nothing would otherwise pass unnoticed, since the checks below would
      // have no rectangles to look at.
      EXPECT_GT(front.size(), before) << "nothing shown under " << parent;
    } else {
      auto it = placed.find(want);
      // This must stop the test rather than just record a failure, because the next line reads
      // through the iterator.
      ASSERT_NE(it, placed.end()) << want << " is not on screen";
      front.emplace_back(want, it->second);
    }
  }
  // The y axis runs upwards from the bottom of the screen, so the banner's top edge is the lower
  // limit for min.y.
  for (const auto& [path, r] : front) {
    EXPECT_GE(r.min.x, 0.f) << path;
    EXPECT_LE(r.max.x, canvas.size.x) << path;
    EXPECT_GE(r.min.y, canvas.bannerBottom) << path << " under the banner";
    EXPECT_LE(r.max.y, canvas.size.y) << path;
  }
  // Starting j after i compares each pair once and no piece with itself: five pieces give ten
  // pairs.
  for (size_t i = 0; i < front.size(); ++i)
    for (size_t j = i + 1; j < front.size(); ++j)
      EXPECT_FALSE(Overlap(front[i].second, front[j].second)) << front[i].first << " and " << front[j].first;
}

// A button's face must read as a button on the panel it lies on: in every view, each shown
// button with a face differs from the face its middle lies on by a visible step in some channel.
TEST(MenuButtons, StandOutFromThePanelTheyLieOn) {
  int checked = 0;
  for (const View& view : kViews) {
    SCOPED_TRACE(view.name);
    // A new runtime for each view keeps panels and settings changed by one view out of the next.
    testing_support::TestRuntime t;
    t.rt().LoadSceneNow(0);
    t.engine().settings().SetInt(game::keys::Ownership("Wrenlet"), 1);
    t.engine().settings().SetInt(game::keys::FirstGame, 1);
    t.engine().settings().SetString(game::keys::SelectedPlane, "Wrenlet");
    t.rt().LoadSceneNow(0);
    t.Frames(40);
    view.open(*t.rt().FindObject("Canvas/Menu")->GetComponent<game::UIHandler>());
    t.Frames(1);
    // One shape is enough here, and the banner is left out, because the test compares colours and
    // not positions on the screen.
    const auto nodes = engine::ui_backend::LayoutInterface(t.rt(), Canvas::ForScreen({2400, 1080}));
    for (const auto& node : nodes) {
      // A button without an image, or with one less than half opaque, has no face to compare.
      if (node.button == nullptr || node.image == nullptr || node.image->color.a < 0.5f) continue;
      // The nearest enclosing face under the button's middle (a button may be placed outside
      // the object it hangs from).
      int under = node.parent;
      // Climbs the parent indices until a solid face contains the button's middle. A negative
      // index means the top was passed, and it is tested first so that nodes is never indexed with
      // it.
      while (under >= 0 && (nodes[under].image == nullptr || nodes[under].image->color.a < 0.5f ||
                            !nodes[under].rect.Contains(node.rect.center())))
        under = nodes[under].parent;
      if (under < 0) continue;  // on the hangar's picture
      const engine::Color a = node.image->color, b = nodes[under].image->color;
      // The largest difference among red, green and blue decides. Faces (0.2, 0.3, 0.4) and (0.22,
      // 0.3, 0.46) differ by 0.06 and pass; alpha plays no part.
      const float step = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      EXPECT_GE(step, 0.05f) << node.object->Path() << " is lost on " << nodes[under].object->Path();
      ++checked;
    }
  }
  // The loop skips whatever it can't compare, so without this count the test would also pass when
  // no button was found.
  EXPECT_GT(checked, 10) << "too few buttons on panels: the views did not open";
}

// Each view runs on each of the three shapes, from a wide 20:9 to a nearly square 4:3. The names
// join both halves, as in Main_Phone.
INSTANTIATE_TEST_SUITE_P(Views, MenuLayout,
                         testing::Combine(testing::ValuesIn(kViews),
                                          testing::Values(Shape{{2400, 1080}, "Phone"},
                                                          Shape{{1280, 720}, "Desktop"},
                                                          Shape{{1440, 1080}, "Tablet"})),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace window_tests
