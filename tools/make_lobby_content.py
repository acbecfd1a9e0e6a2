#!/usr/bin/env python3
"""The multiplayer lobby of the menu scene: the panels make_menu_content.py puts on the menu's
canvas (lobby()), the menu's entry to it (entry()), and the two row templates this script
writes, "MenuPrefabs/RoomListItem" and "MenuPrefabs/PlayerListItem".

The lobby is one card over the dimmed menu, so the plane on the stand still shows round it.
A status line in its title row tells while it connects. Its views share the card's middle:
the nick name prompt, the create and join halves of the lobby, the room list, and the joined
room with its player list and start button. The card is 1300 x 820 canvas units: it fits a 4:3 screen (1440 wide) and the
space above the menu's banner. Both lists lay their rows out two to a line.
"""
import argparse
import pathlib
import sys

sys.dont_write_bytecode = True  # the tools folder stays free of caches
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_flight_content as ui  # noqa: E402  the shared widget helpers

LOBBY = "Canvas/Lobby"
ROOT = LOBBY + "/Multiplayer"
CARD = ROOT + "/Card"
CARD_SIZE = (1300, 820)
ROW_SIZE = (610, 80)
ROW_GAP = 20
ROOM_ROW = "MenuPrefabs/RoomListItem"
PLAYER_ROW = "MenuPrefabs/PlayerListItem"
# The room service's bounds on names (engine/net/Limits.h): a field holds no more than it takes.
NAME_BYTES = 32

SECTION = [0.1, 0.13, 0.2, 0.9]
SECONDARY = [0.2, 0.26, 0.38, 1.0]  # a section's other choice: the plain button colour is lost on SECTION
ROW_COLOUR = [0.16, 0.2, 0.3, 0.95]
ERROR_TEXT = [1.0, 0.5, 0.45, 1]
NICK_TEXT = [1.0, 0.88, 0.3, 1]


def launcher(method):
    return [ui.call(LOBBY, "Launcher", method)]


def field(name, anchor, pos, size, placeholder, pivot=None):
    return ui.obj(name, comps=[ui.rect(anchor, pos, list(size), pivot=pivot), {"type": "InputField", "fields": {
        "placeholder": placeholder, "characterLimit": NAME_BYTES, "fontSize": 40}}])


def list_box(pos, height):
    """A list two rows to a line, filled from its top left; rows beyond its height scroll into it
    (the wheel, a drag, the arrow keys or the d-pad), a line of rows a step."""
    return ui.obj("List", comps=[ui.rect([0, 1], pos, [2 * ROW_SIZE[0] + ROW_GAP, height], pivot=[0, 1]), {
        "type": "LayoutGroup", "fields": {"vertical": False, "spacing": ROW_GAP, "padding": [0, 0], "columns": 2}},
        {"type": "ScrollView", "fields": {"step": ROW_SIZE[1] + ROW_GAP}}, {"type": "ScrollKeys"}])


def connection():
    """A status line in the card's title row, so it stays readable under the nick name prompt."""
    status = ui.label("Status", [0.5, 0.5], [0, 0], "Connecting to the rooms...", size=(560, 80), font=34, align=2)
    return ui.panel("Connection", [1, 1], [-250, -28], [560, 80], [status])


def nickname_panel():
    ok = ui.button("Confirm", [0.5, 0], [370, 50], "OK", on_click=launcher("SetNickname"), size=(300, 110),
                   color=ui.PRIMARY)
    ok["components"][0]["fields"]["pivot"] = [0.5, 0]
    return ui.panel("NicknamePanel", [0.5, 1], [0, -190], [1240, 450], [
        ui.label("Title", [0.5, 1], [0, -20], "Your nick name in the rooms", size=(1100, 60), font=40, align=0,
                 pivot=[0.5, 1]),
        coloured(ui.label("defaultNickname", [0.5, 1], [0, -100], "", size=(1100, 80), font=60, align=0,
                          pivot=[0.5, 1]), NICK_TEXT),
        ui.label("Hint", [0.5, 0], [0, 180], "Keep it, or type another one", size=(1100, 50), font=28, align=0,
                 pivot=[0.5, 0]),
        field("newNickname", [0.5, 0], [-170, 50], (700, 110), "Type a nick name", pivot=[0.5, 0]),
        ok,
    ], active=False, color=SECTION)


def coloured(label, colour):
    label["components"][1]["fields"]["color"] = colour
    return label


def half(name, anchor, pos, title, middle, action, caption, primary):
    go = ui.button(name + "Button", [0.5, 0], [0, 30], caption, on_click=launcher(action), size=(540, 120),
                   color=ui.PRIMARY if primary else SECONDARY)
    go["components"][0]["fields"]["pivot"] = [0.5, 0]
    return ui.panel(name, anchor, pos, [605, 450], [
        ui.label("Title", [0.5, 1], [0, -24], title, size=(560, 60), font=42, align=0, pivot=[0.5, 1]),
        middle, go,
    ], active=False, color=SECTION)


def create_half():
    return half("Create", [0, 1], [30, -190], "Create a room",
                field("roomNameInputField", [0.5, 1], [0, -120], (540, 110), "Room name", pivot=[0.5, 1]),
                "CreateRoom", "Create", True)


def join_half():
    hint = ui.label("Hint", [0.5, 1], [0, -120], "Pick one of the rooms open now", size=(540, 110), font=30,
                    align=0, pivot=[0.5, 1])
    return half("Join", [1, 1], [-30, -190], "Join a room", hint, "ShowAvailableRooms", "Show rooms", False)


def available_rooms():
    # Over the empty list while no room is open (the Launcher shows it), so an empty view says why.
    none = ui.label("NoRooms", [0.5, 0.5], [0, -20], NO_ROOMS, size=(1100, 110), font=32, align=0)
    none["active"] = False
    return ui.panel("AvailableRooms", [0.5, 1], [0, -190], [1240, 470], [
        ui.label("Title", [0, 1], [0, -8], "Open rooms", size=(600, 56), font=40, pivot=[0, 1]),
        ui.label("Hint", [1, 1], [0, -8], "Press a room to join it", size=(600, 56), font=28, align=2,
                 pivot=[1, 1]),
        list_box([0, -80], 390),
        none,
    ], active=False)


NO_ROOMS = "No rooms are open yet.\nGo back and create one, or wait here for one to open."
WAIT_FOR_MASTER = "The room's master starts the game"


def joined_room():
    leave = ui.button("Leave", [0, 0], [0, 0], "Leave room", on_click=launcher("LeaveRoom"), size=(300, 110))
    start = ui.button("StartGameButton", [1, 0], [0, 0], "Start game", on_click=launcher("StartGame"),
                      size=(380, 110), color=ui.PRIMARY, active=False)
    # In the start button's place for everyone else (the Launcher shows one or the other).
    wait = ui.label("WaitForMaster", [1, 0], [0, 0], WAIT_FOR_MASTER, size=(620, 110), font=30, align=2,
                    pivot=[1, 0])
    wait["active"] = False
    return ui.panel("JoinedRoom", [0.5, 1], [0, -170], [1240, 620], [
        ui.label("Caption", [0, 1], [0, -14], "Room", size=(140, 60), font=34, pivot=[0, 1]),
        ui.label("roomName", [0, 1], [150, -8], "", size=(900, 70), font=50, pivot=[0, 1]),
        list_box([0, -100], 380),
        leave, start, wait,
    ], active=False)


def card():
    error = coloured(ui.label("errorMessage", [0.5, 1], [0, -118], "", size=(1240, 50), font=30, align=0,
                              pivot=[0.5, 1]), ERROR_TEXT)
    return ui.panel("Card", [0.5, 0.5], [0, 0], list(CARD_SIZE), [
        ui.label("Title", [0, 1], [40, -24], "Multiplayer", size=(420, 72), font=54, pivot=[0, 1]),
        ui.button("Close", [1, 1], [-24, -24], "Close", on_click=launcher("CloseLobby"), size=(200, 90)),
        error, connection(), nickname_panel(), create_half(), join_half(), available_rooms(), joined_room(),
        ui.button("BackButton", [0, 0], [30, 30], "Back", on_click=launcher("OnBack"), size=(240, 100),
                  active=False),
        # Shown while the connection is down (the Launcher shows it): connects again.
        ui.button("Retry", [0.5, 0], [0, 30], "Try again", on_click=launcher("Connect"), size=(360, 110),
                  color=ui.PRIMARY, active=False),
    ], color=ui.DIALOG)


def controller():
    c = CARD + "/"
    return {"type": "Launcher", "fields": {
        "lobbyUI": ui.ref(LOBBY, "LobbyUI"),
        "hangarUI": ui.ref("Canvas/Menu", "UIHandler"),
        "roomNameInputField": ui.ref(c + "Create/roomNameInputField", "InputField"),
        "errorMessage": ui.ref(c + "errorMessage", "Text"),
        "roomName": ui.ref(c + "JoinedRoom/roomName", "Text"),
        "defaultNickname": ui.ref(c + "NicknamePanel/defaultNickname", "Text"),
        "newNickname": ui.ref(c + "NicknamePanel/newNickname", "InputField"),
        "roomListContent": ui.ref(c + "AvailableRooms/List"),
        "playerListContent": ui.ref(c + "JoinedRoom/List"),
        "roomListItemPrefab": {"template": ROOM_ROW},
        "playerListItemPrefab": {"template": PLAYER_ROW},
        "StartGameButton": ui.ref(c + "JoinedRoom/StartGameButton"),
        "roomListHint": ui.ref(c + "AvailableRooms/Hint", "Text"),
        "noRoomsNote": ui.ref(c + "AvailableRooms/NoRooms"),
        "waitForMasterNote": ui.ref(c + "JoinedRoom/WaitForMaster"),
        "connectionStatus": ui.ref(c + "Connection/Status", "Text"),
        "retryButton": ui.ref(c + "Retry"),
    }}


def panels():
    c = CARD + "/"
    return {"type": "LobbyUI", "fields": {
        "BackButton": ui.ref(c + "BackButton"), "NicknamePanel": ui.ref(c + "NicknamePanel"),
        "Join": ui.ref(c + "Join"), "Create": ui.ref(c + "Create"), "JoinedRoom": ui.ref(c + "JoinedRoom"),
        "AvailableRooms": ui.ref(c + "AvailableRooms"), "Connection": ui.ref(c + "Connection"),
        "Multiplayer": ui.ref(ROOT)}}


def lobby():
    """The lobby's controller and, hidden until the entry is pressed, its panel."""
    root = ui.panel("Multiplayer", None, None, None, [card()], active=False, color=ui.BACKDROP, modal=True)
    return ui.obj("Lobby", comps=[ui.stretch(), panels(), controller()], children=[root])


def entry():
    """The menu's way in, for the main screen: just above the market button, as its child, so
    the views that hide the main screen's buttons hide it too."""
    b = ui.button("MultiplayerButton", [0.5, 1], [0, 20], "Multiplayer", on_click=launcher("Connect"),
                  size=(440, 110))
    b["components"][0]["fields"]["pivot"] = [0.5, 0]
    return b


def room_row():
    w, h = ROW_SIZE
    return {"template": ui.obj("RoomListItem", comps=[
        ui.rect([0, 1], [0, 0], [w, h], pivot=[0, 1]),
        {"type": "Image", "fields": {"color": ROW_COLOUR}},
        {"type": "Button", "fields": {"onClick": [ui.call(".", "RoomListItem", "OnClick")]}},
        {"type": "RoomListItem", "fields": {"roomName": ui.ref("roomName", "Text"),
                                            "players": ui.ref("players", "Text")}}], children=[
        ui.label("roomName", [0, 0.5], [24, 0], "", size=(250, 60), font=36, pivot=[0, 0.5]),
        ui.label("players", [1, 0.5], [-150, 0], "", size=(200, 60), font=24, align=2, pivot=[1, 0.5]),
        ui.label("Join", [1, 0.5], [-20, 0], "Join  >", size=(120, 60), font=28, align=2, pivot=[1, 0.5])])}


def player_row():
    w, h = ROW_SIZE
    return {"template": ui.obj("PlayerListItem", comps=[
        ui.rect([0, 1], [0, 0], [w, h], pivot=[0, 1]),
        {"type": "Image", "fields": {"color": ROW_COLOUR, "raycastTarget": False}},
        {"type": "PlayerListItem", "fields": {"nickname": ui.ref("nickname", "Text")}}], children=[
        ui.label("nickname", [0, 0.5], [24, 0], "", size=(560, 60), font=36, pivot=[0, 0.5])])}


def main():
    parser = argparse.ArgumentParser(description="Writes the lobby's row templates.")
    parser.add_argument("--out", type=pathlib.Path, default=ui.DEFAULT_OUT,
                        help="the content folder to write into (default: assets/)")
    args = parser.parse_args()
    ui.write(ROOM_ROW, room_row(), args.out)
    ui.write(PLAYER_ROW, player_row(), args.out)


if __name__ == "__main__":
    main()
