// The room game's pause menu and crash prompt: the menu opens from the pause key or the pause
// button without stopping the room, where the others fly on, closes on back, its settings steer
// the plane at once, and its "Leave room" leaves the room on the service and brings the player
// back to the menu with the lobby open. A crash holds only this player's plane, until Continue.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"
#include "game/flight/Crashes.h"
#include "game/flight/FlightController.h"
#include "game/flight/KeyboardFlight.h"
#include "game/flight/PilotInput.h"
#include "game/hud/InGameUIHandler.h"
#include "game/multiplayer/RoomPlayersLine.h"
#include "game/profile/PlayerOptions.h"
#include "tests/game/multiplayer/RoomGameSupport.h"

namespace room_tests {
namespace {

const std::string kPausePanel = "Canvas/HUD/PausePanel";

class RoomPause : public RoomGame {
 protected:
  // The game hosts "Sky" with one other player in it and flies its plane there.
  void StartWithAnother() {
    game.engine().settings().SetString("INPUT", "KEYS");  // flown before: no choice of controls
    ConnectGame();
    ASSERT_TRUE(GameClient().CreateRoom("Sky"));
    ASSERT_TRUE(Until([&] { return GameClient().InRoom(); }));
    Peer& ann = AddPeer("Ann");
    PeerJoins(ann, "Sky");
    other = &ann;
    ASSERT_TRUE(GameClient().LoadLevel(game::scenes::kRoom));
    ASSERT_TRUE(Until([&] { return Copies("NetTemplates/NetPlane").size() == 1; }));
  }
  engine::GameObject* Find(const std::string& path) { return game.rt().activeScene().Find(path); }
  bool Shown(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o != nullptr && o->activeInHierarchy();
  }
  game::InGameUIHandler& Hud() { return *Find("Canvas/HUD")->GetComponent<game::InGameUIHandler>(); }
  void Press(const char* key) {
    game.engine().input().SetKey(key, true);
    game.Frames(1);
    game.engine().input().SetKey(key, false);
    game.Frames(1);
  }
  bool Click(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o != nullptr && o->activeInHierarchy() && o->GetComponent<engine::Button>()->Click();
  }
  // The game's plane as the other player's client has it.
  size_t PlanesTheOtherSees() {
    size_t n = 0;
    for (const NetObject& o : other->client.Objects())
      n += o.resourcePath == "NetTemplates/NetPlane" && !other->client.IsMine(o.viewId) ? 1 : 0;
    return n;
  }

  game::FlightController& OwnFlight() {
    return *Copies("NetTemplates/NetPlane").at(0)->GetComponent<game::FlightController>();
  }
  engine::Vec3 OwnBodyAt() { return OwnFlight().planeEngine->transform().position(); }

  Peer* other = nullptr;
};

// The room's readouts and balances read as the flight's: each value after its caption or sign.
// A room has no destination, so there is no distance row, and the readouts' background ends
// under the height.
TEST_F(RoomPause, TheReadoutsAndBalancesSayWhatTheyAre) {
  StartWithAnother();
  for (const char* piece :
       {"Panel/PowerCaption", "Panel/Power", "Panel/SpeedCaption", "Panel/Speed", "Panel/GroundCaption",
        "Panel/Ground", "Info/CoinIcon", "Info/Coins", "Info/CashIcon", "Info/Cash"})
    EXPECT_TRUE(Shown("Canvas/HUD/" + std::string(piece))) << piece;
  for (const char* piece : {"Panel/DistanceCaption", "Panel/Distance"})
    EXPECT_FALSE(Shown("Canvas/HUD/" + std::string(piece))) << piece;
  const auto rect = [&](const char* piece) -> const engine::UIRect& {
    return *Find(std::string("Canvas/HUD/") + piece)->GetComponent<engine::UIRect>();
  };
  const auto bottomOf = [&](const char* piece) {
    const engine::UIRect& r = rect(piece);
    return r.pivot.y * r.sizeDelta.y - r.anchoredPosition.y;
  };
  EXPECT_GT(rect("Panel").sizeDelta.y, bottomOf("Panel/Ground"));
  EXPECT_LT(rect("Panel").sizeDelta.y, bottomOf("Panel/Distance"));
}

// The room's windows draw their cards and buttons opaque, as the flight's do: nothing of the
// picture behind shows through them.
TEST_F(RoomPause, WindowsCardsAndButtonsAreOpaque) {
  StartWithAnother();
  for (const char* window : {"PausePanel", "Settings", "Failure", "InputSelectionWindow"}) {
    SCOPED_TRACE(window);
    engine::GameObject* root = Find(std::string("Canvas/HUD/") + window);
    ASSERT_NE(root, nullptr);
    int buttons = 0;
    for (engine::Image* image : root->GetComponentsInChildren<engine::Image>(true)) {
      engine::GameObject& o = image->gameObject();
      const bool button = o.GetComponent<engine::Button>() != nullptr;
      if (&o == root || !(button || o.name() == "Card")) continue;
      EXPECT_EQ(image->color.a, 1.f) << o.Path();
      buttons += button;
    }
    EXPECT_GT(buttons, 0);
  }
}

// Opened by the pause key or the pause button, closed by back or Resume; the room never stops.
TEST_F(RoomPause, OpensTheMenuWhileTheRoomFliesOn) {
  StartWithAnother();
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "the pause key" : "the pause button");
    if (byKey)
      Press("escape");
    else
      ASSERT_TRUE(Click("Canvas/HUD/Pause"));
    game.Frames(1);
    ASSERT_TRUE(Shown(kPausePanel));
    EXPECT_FALSE(Shown("Canvas/HUD/Pause"));
    EXPECT_FALSE(Shown("Canvas/HUD/Controls"));
    EXPECT_EQ(game.rt().time().timeScale, 1.f);
    const long long steps = game.rt().time().fixedStepCount;
    game.Frames(10);
    EXPECT_GT(game.rt().time().fixedStepCount, steps) << "the room stopped";
    EXPECT_TRUE(GameClient().InRoom());
    // The settings open over it, and back closes them first, then the menu.
    ASSERT_TRUE(Click(kPausePanel + "/Card/Settings"));
    game.Frames(1);
    EXPECT_TRUE(Shown("Canvas/HUD/Settings"));
    Press("escape");
    EXPECT_FALSE(Shown("Canvas/HUD/Settings"));
    EXPECT_TRUE(Shown(kPausePanel));
    if (byKey)
      Press("escape");
    else
      ASSERT_TRUE(Click(kPausePanel + "/Card/Resume"));
    game.Frames(1);
    EXPECT_FALSE(Shown(kPausePanel));
    EXPECT_TRUE(Shown("Canvas/HUD/Pause"));
    EXPECT_TRUE(Shown("Canvas/HUD/Controls"));
    EXPECT_EQ(game.rt().time().timeScale, 1.f);
  }
}

// A crash puts up the prompt with the room still running; this player's plane waits where it
// crashed, throttle open or not, and Continue lifts it and lets it fly on.
TEST_F(RoomPause, ACrashHoldsThePlaneWhileTheRoomFliesOn) {
  StartWithAnother();
  game::FlightController& flight = OwnFlight();
  flight.slider->SetValue(flight.slider->maxValue);
  game.Frames(30);
  engine::Collision hill;
  hill.layer = game::crash::kObstacleLayer;
  flight.planeEngine->GetComponent<game::DamageHandler>()->OnCollisionEnter(hill);
  ASSERT_TRUE(Shown("Canvas/HUD/Failure"));
  EXPECT_EQ(game.rt().time().timeScale, 1.f) << "the crash stopped the room";
  game.Frames(1);
  const engine::Vec3 crashedAt = OwnBodyAt();
  const long long steps = game.rt().time().fixedStepCount;
  game.Frames(30);
  EXPECT_GT(game.rt().time().fixedStepCount, steps) << "the room stopped";
  EXPECT_LT(glm::length(OwnBodyAt() - crashedAt), 1e-3f) << "the crashed plane flew on under the prompt";
  EXPECT_TRUE(GameClient().InRoom());

  ASSERT_TRUE(Click("Canvas/HUD/Failure/Card/Continue"));
  EXPECT_FALSE(Shown("Canvas/HUD/Failure"));
  EXPECT_FLOAT_EQ(OwnBodyAt().y, crashedAt.y + 150.f);
  EXPECT_EQ(game.rt().time().timeScale, 1.f);
  const engine::Vec3 lifted = OwnBodyAt();
  game.Frames(30);
  EXPECT_GT(glm::length(OwnBodyAt() - lifted), 1.f) << "the plane did not fly on after Continue";
  EXPECT_FALSE(flight.rigidBody->isKinematic);
}

// Inverted pitch and sensitivity changed in the room's pause menu steer the keys and the stick
// of this player's plane as soon as the pause menu is left, as they do in a solo flight.
TEST_F(RoomPause, SettingsFromThePauseMenuSteerThePlaneAtOnce) {
  StartWithAnother();
  game::FlightController& flight = OwnFlight();
  const auto pitchOfTheUpKey = [&] {
    // Long enough for the key's axis to reach its full value.
    game.engine().input().SetKey("up", true);
    game.Frames(60);
    const float pitch = flight.W + flight.S;
    game.engine().input().SetKey("up", false);
    game.Frames(60);
    return pitch;
  };
  ASSERT_GT(pitchOfTheUpKey(), 0.f);
  engine::Joystick& stick = *flight.stickInput;
  stick.SetInput({0.5f, 0.5f});
  ASSERT_FLOAT_EQ(stick.Vertical(), 0.5f);

  Hud().OnPause();
  ASSERT_TRUE(Click(kPausePanel + "/Card/Settings"));
  const std::string card = "Canvas/HUD/Settings/Card/";
  ASSERT_TRUE(Click(card + "InvertChange"));
  ASSERT_TRUE(Click(card + "SensitivityDown"));
  const float sensitivity = game::options::kDefaultSensitivity - game::options::kSensitivityStep;
  ASSERT_TRUE(Click(card + "Done"));
  ASSERT_TRUE(Click(kPausePanel + "/Card/Resume"));
  game.Frames(1);

  EXPECT_FLOAT_EQ(pitchOfTheUpKey(), -game::KeyboardFlight::kPitch * sensitivity);
  EXPECT_FLOAT_EQ(stick.Vertical(), -0.5f * sensitivity);
  EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f * sensitivity);
  stick.Release();
}

// The room's on-screen attitude buttons steer this player's plane, which the room builds only
// once its game starts: pitch and roll with the pilot's options, yaw straight; each lets go
// when the finger comes up.
TEST_F(RoomPause, TheHeldAttitudeButtonsSteerThePlaneTheRoomBuilt) {
  StartWithAnother();
  game::FlightController& flight = OwnFlight();
  const float sensitivity = game::options::kDefaultSensitivity;
  struct Case {
    const char* button;
    float expected;
    float (*read)(const game::FlightController&);
  };
  const auto roll = [](const game::FlightController& f) { return f.A + f.D; };
  const auto pitch = [](const game::FlightController& f) { return f.W + f.S; };
  const auto yaw = [](const game::FlightController& f) { return f.Q + f.E; };
  const Case cases[] = {
      {"RollLeft", 1.5f * sensitivity, roll},
      {"RollRight", -1.5f * sensitivity, roll},
      {"PitchUp", -1.5f * sensitivity, pitch},
      {"PitchDown", 1.5f * sensitivity, pitch},
      {"YawLeft", -1.f, yaw},
      {"YawRight", 1.f, yaw},
  };
  const std::string buttons = "Canvas/HUD/Controls/ButtonInput/";
  ASSERT_TRUE(Shown(buttons + "RollLeft")) << "the buttons scheme shows no attitude buttons";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto* button = Find(buttons + c.button)->GetComponent<engine::Button>();
    ASSERT_TRUE(button->PointerDown());
    EXPECT_FLOAT_EQ(c.read(flight), c.expected);
    ASSERT_TRUE(button->PointerUp());
    EXPECT_FLOAT_EQ(c.read(flight), 0.f);
  }
}

// The stick pitches and rolls; its scheme has the yaw buttons beside it.
TEST_F(RoomPause, TheJoystickSchemesYawButtonsSteerThePlaneTheRoomBuilt) {
  StartWithAnother();
  game::FlightController& flight = OwnFlight();
  Hud().OnInputType(true);
  const std::string joystick = "Canvas/HUD/Controls/JoystickInput/";
  for (const auto& [name, yaw] : {std::pair{"YawLeft", -1.f}, std::pair{"YawRight", 1.f}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Shown(joystick + name));
    auto* button = Find(joystick + name)->GetComponent<engine::Button>();
    ASSERT_TRUE(button->PointerDown());
    EXPECT_FLOAT_EQ(flight.Q + flight.E, yaw);
    ASSERT_TRUE(button->PointerUp());
    EXPECT_FLOAT_EQ(flight.Q + flight.E, 0.f);
  }
}

// The flight's trim and systems' buttons are in the room too, in both schemes: each works the
// plane the room built for this player, and the HUD shows that plane's state.
TEST_F(RoomPause, TheTrimAndSystemsButtonsWorkThePlaneTheRoomBuilt) {
  StartWithAnother();
  game::FlightController& flight = OwnFlight();
  auto& pilot = *Copies("NetTemplates/NetPlane").at(0)->GetComponent<game::PilotInput>();
  const std::string controls = "Canvas/HUD/Controls/";
  const auto text = [&](const std::string& path) {
    return Find(controls + path)->GetComponent<engine::Text>()->text;
  };
  struct Case {
    const char* button;
    std::function<std::string()> state;  // what the press changed, as the test reads it
    std::vector<std::string> afterEachPress;
  };
  const auto trim = [&] { return std::to_string(pilot.trimSteps) + " " + text("Trim/TrimSetting"); };
  const auto word = [&](const char* system, bool on) { return (on ? "on " : "off ") + text(system); };
  const Case cases[] = {
      {"Trim/TrimUp", trim, {"1 Trim 1 up", "2 Trim 2 up"}},
      {"Trim/TrimDown", trim, {"1 Trim 1 up", "0 Trim 0", "-1 Trim 1 down"}},
      {"Systems/Gear", [&] { return word("Systems/Gear/State", flight.openWheels); }, {"off UP", "on DOWN"}},
      {"Systems/Brakes",
       [&] { return word("Systems/Brakes/State", flight.isBreaking); },
       {"on ON", "off OFF"}},
      {"Systems/Lights",
       [&] { return word("Systems/Lights/State", flight.isLightEnable); },
       {"on ON", "off OFF"}},
      {"Systems/Camera", [&] { return std::string(flight.CVC->enabled() ? "follow" : "fixed"); }, {"fixed"}},
  };
  for (const bool joystick : {false, true}) {
    Hud().OnInputType(joystick);
    game.Frames(1);
    for (const char* piece : {"Trim", "Systems"}) ASSERT_TRUE(Shown(controls + piece)) << piece << joystick;
  }
  EXPECT_EQ(text("Trim/TrimSetting"), "Trim 0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    for (const std::string& expected : c.afterEachPress) {
      ASSERT_TRUE(Click(controls + c.button));
      game.Frames(1);  // the systems' states are shown at the end of the frame
      EXPECT_EQ(c.state(), expected);
    }
  }
}

// The pause menu names who else is in the room, as players come and go while it is open.
TEST_F(RoomPause, ThePauseMenuNamesWhoElseIsInTheRoom) {
  StartWithAnother();
  Hud().OnPause();
  game.Frames(1);
  const auto hint = [&] { return Find(kPausePanel + "/Card/Hint")->GetComponent<engine::Text>()->text; };
  EXPECT_EQ(hint(), "Ann flies on");
  PeerJoins(AddPeer("Bo"), "Sky");
  EXPECT_TRUE(Until([&] { return hint() == "Ann and Bo fly on"; })) << hint();
  ASSERT_TRUE(other->client.LeaveRoom(false));
  EXPECT_TRUE(Until([&] { return hint() == "Bo flies on"; })) << hint();

  using game::RoomPlayersLine;
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, RoomPlayersLine::kAlone},
      {{"Ann"}, "Ann flies on"},
      {{"Ann", "Bo", "Cy"}, "Ann, Bo and Cy fly on"},
      {{"Ann", "Bo", "Cy", "Di"}, "Ann, Bo, Cy and Di fly on"},
      {{"Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus"}, "Ann, Bo, Cy and 4 more fly on"},
  };
  for (const auto& [others, line] : cases) EXPECT_EQ(RoomPlayersLine::LineFor(others), line) << others.size();
}

TEST_F(RoomPause, LeaveRoomGoesBackToTheMenusLobby) {
  // The menu's hangar shows the plane this profile owns and flies.
  game.engine().settings().SetInt("Wrenlet", 1);
  game.engine().settings().SetInt("FirstGame", 1);
  StartWithAnother();
  ASSERT_TRUE(Until([&] { return PlanesTheOtherSees() == 1; }));
  Hud().OnPause();
  game.Frames(1);
  ASSERT_TRUE(Click(kPausePanel + "/Card/Leave"));
  const std::string card = "Canvas/Lobby/Multiplayer/Card/";
  // The menu's scene loads on the way: time enough for a loaded machine.
  ASSERT_TRUE(Until(
      [&] { return game.rt().activeScene().buildIndex() == game::scenes::kMenu && Shown(card + "Join"); },
      20))
      << "the menu's lobby did not open";
  EXPECT_FALSE(GameClient().InRoom());
  EXPECT_TRUE(GameClient().InLobby());
  EXPECT_TRUE(Shown("Canvas/Lobby/Multiplayer"));
  EXPECT_TRUE(Shown(card + "Create"));
  EXPECT_FALSE(Shown(card + "Connection"));
  EXPECT_FALSE(Shown(card + "NicknamePanel")) << "the nick name given before is asked again";
  EXPECT_FALSE(Shown(card + "JoinedRoom"));
  EXPECT_EQ(game.engine().settings().GetString("SelectedPlane"), "Wrenlet")
      << "the plane to fly again is lost";
  // The other player sees the plane go at once, and the room lists its one player.
  EXPECT_TRUE(Until([&] { return PlanesTheOtherSees() == 0; }));
  EXPECT_EQ(other->client.CurrentRoom()->ActivePlayers().size(), 1u);
  // Only the menu that follows the room game opens the lobby by itself.
  game.rt().LoadSceneNow(game::scenes::kMenu);
  game.Frames(2);
  EXPECT_FALSE(Shown("Canvas/Lobby/Multiplayer"));
}

}  // namespace
}  // namespace room_tests
