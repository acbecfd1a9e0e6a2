#!/usr/bin/env python3
"""Writes the multiplayer room: the room scene (scenes/Room) and the networked templates
"NetTemplates/PlayerManager" and "NetTemplates/NetPlane".

The room is an airfield to fly from: a square apron with two stands of numbered spots, two
painted and lit runways leading away from it, a terminal, tower and hangars between them, and
the flight's landscape round it all: fields, woods, a few hills and a lake, and the sea past the
land. The north stand is a staggered line of planes side by side facing the north runway, the
east stand a line facing the east runway; every spot's lane ahead is clear to the apron's edge, and the two
stands' lanes never cross, so a pilot who opens the throttle rolls out past nobody. The first
spawn point, at the head of the north runway, is never handed out; the stands hold one spot for
each of a room's sixteen players, the first players nearest the runways' centre lines.
The HUD is the flight HUD's readouts, throttle, joystick and crash prompt; the keys fly too.
Its pause menu (the pause button, Escape, a controller's Start) does not stop the room, where the
others fly on: it offers Resume, Settings and Leave room, which goes back to the menu's lobby.
"""
import argparse
import math
import pathlib
import sys

sys.dont_write_bytecode = True  # the tools folder stays free of caches
from make_flight_content import (ATTITUDE_BUTTONS, PRIMARY, answered_only_by_its_buttons, box, button, call, closes_on_back,  # noqa: E402
                                 YAW_BUTTONS, covering_window, currency_icon, dialog, joystick_input, label, mesh, obj, opaque_window, panel, r,
                                 readout_panel, rect, ref, scheme_hints, settings_window, system_buttons, trim_control,
                                 write)
from make_plane_content import PLANES, engine_template  # noqa: E402
import flight_scenery as scenery  # noqa: E402

DEFAULT_OUT = pathlib.Path(__file__).resolve().parent.parent / "assets"

STAND_SPOTS = 8  # two stands: the room service's sixteen players a room by default
SPOT_SPACING = 5.5  # side by side: the largest plane spans 3.6 units
# Across each stand, in the order the players take its spots: from the runway's centre line
# outwards, the pilot's left first.
STAND_ORDER = [-0.5, 0.5, -1.5, 1.5, -2.5, 2.5, -3.5, 3.5]
NORTH_STAND_Z = 0  # the north stand's line across the apron, its planes facing north
# Every other spot of the north stand stands this far ahead, the first player's among them: so
# the second player sees the first from the start, and neighbours' wings are far apart.
NORTH_STAGGER = 10
# The east stand's line, its planes facing east: far enough east that its pilots' cameras stay
# clear of the north stand's planes.
EAST_STAND_X = 36
APRON_RADIUS = 45
SPAWN_HEIGHT = 0.85  # on the surface, as the flight's runway start
RUNWAY_LENGTH = 600
# Wide enough that every spot's lane runs straight onto its runway: a stand's outer spots stand
# 19.25 off the centre line, and their wings reach 1.8 further.
RUNWAY_WIDTH = 48
GROUND_SIZE = 8000
HILLS = [(-900, 700, 120), (1100, 1300, 150), (-600, -1200, 100), (1500, -800, 130)]
HILL_HALF_WIDTH = 100  # each hill's collider is 200 square; its slopes reach twice as far
LAKES = [(-1700, -300, 260)]
# Where each runway's middle lies and where it points: the woods keep off both, and off their lines.
RUNWAYS = [("North", 0, APRON_RADIUS + RUNWAY_LENGTH / 2, 0), ("East", APRON_RADIUS + RUNWAY_LENGTH / 2, 0, 90)]
# Every key the room flies by (config/input.json), on the buttons scheme's panel.
KEYS_HINT = ("Keys: arrows or WASD pitch and roll, Q/E yaw, +/- throttle\n"
             "End/Home trim, G gear, B brakes, L lights, C camera, Esc pause")
BODY_PLANE = "CoastRunner"  # the networked plane's physical body: a mid-size plane's
HUD = "Canvas/HUD"


def ui(method, arg=None):
    return [call(HUD, "InGameUIHandler", method, arg)]


# ---------------------------------------------------------------- world

def surface(name, pos, size, rot=(0, 0, 0), color=(0.22, 0.23, 0.25), paint=()):
    """A landing surface with the ground probe's asphalt on top, as the flight's runways."""
    w, d = size
    return obj(name, pos=(pos[0], -0.4, pos[1]), rot=rot, layer="Landing",
               comps=[box((w, 1, d)), mesh("box", (w, 1, d), list(color))],
               children=[obj("Surface", pos=(0, 0.35, 0), layer="Asphalt", comps=[box((w, 0.1, d))])] + list(paint))


def runway(name, x, z, heading):
    # Each runway starts at the apron's edge: its approach lights stand only at its far end.
    return surface("Runway" + name, (x, z), (RUNWAY_WIDTH, RUNWAY_LENGTH), rot=(0, heading, 0),
                   paint=scenery.runway_paint(RUNWAY_LENGTH, RUNWAY_WIDTH, heading, approach_ends="N"))


def airport():
    """The flight's airport buildings beside the north runway, between the two runways' lines;
    drawn only, as in the flight. Its first hangar stands on a block of its own here."""
    name, x, z, heading = RUNWAYS[0]
    port = scenery.airport(x, z, heading, RUNWAY_WIDTH)
    port["children"].append(obj("Hangar0", pos=(70, 8, -60), comps=[mesh("box", (40, 16, 30), [0.72, 0.75, 0.8])]))
    return port


def scenery_objects():
    # The land reaches to 600 inside the ground's edge, and its shore to the sea stays over it.
    half = GROUND_SIZE / 2 - 1000
    land = scenery.landscape((-half, -half), (half, half), HILLS, RUNWAYS, lakes=LAKES,
                             hill_half_width=HILL_HALF_WIDTH, hill_skirt=2 * HILL_HALF_WIDTH)
    woods = scenery.woods((-half, -half), (half, half), HILLS, RUNWAYS, lakes=LAKES)
    return obj("Scenery", children=[land, woods, airport()])


def world():
    # The ground's collider; the landscape draws the land over it.
    ground = obj("Ground", pos=(0, -1, 0), tag="Ground", comps=[box((GROUND_SIZE, 2, GROUND_SIZE))])
    apron = surface("Apron", (0, 0), (2 * APRON_RADIUS, 2 * APRON_RADIUS), color=(0.3, 0.31, 0.33),
                    paint=stand_paint())
    runways = [runway(name, x, z, heading) for name, x, z, heading in RUNWAYS]
    # The hills' colliders; the landscape raises each hill over its collider.
    hills = obj("Hills", children=[
        obj("Hill%d" % k, pos=(x, h / 2, z), layer="Obstacles", comps=[box((200, h, 200))])
        for k, (x, z, h) in enumerate(HILLS)])
    return [ground, apron, *runways, hills, scenery_objects()]


def spots():
    """The players' spots in the order they are handed out: (x, z, heading), the north stand's
    first, then the east stand's."""
    north = [(SPOT_SPACING * a, NORTH_STAND_Z + NORTH_STAGGER * ((a - 0.5) % 2), 0) for a in STAND_ORDER]
    east = [(EAST_STAND_X, -SPOT_SPACING * a, 90) for a in STAND_ORDER]
    return north + east


def spot_number(k):
    """Spot k's number, painted ahead of its nose and read from the spot."""
    s = 0.3
    text = str(k)
    pieces = []
    for i, ch in enumerate(text):
        pieces += scenery.digit("Digit%d" % i, ch, (i - (len(text) - 1) / 2) * 1.6, 7, 1, scale=s)
    return pieces


def stand_paint():
    """Drawn on the apron (in its frame, its top at y 0.5): each spot's bar across under the nose,
    its number ahead and its lead-in line along the lane to the apron's edge. All in the runways'
    white: no plane's livery colour lies on the ground round the players."""
    out = []
    for k, (x, z, heading) in enumerate(spots(), start=1):
        h = math.radians(heading)
        ahead = APRON_RADIUS - (x * math.sin(h) + z * math.cos(h))  # along the lane to the edge
        out.append(obj("Stand%d" % k, pos=(x, 0, z), rot=(0, heading, 0), children=[
            obj("Bar", pos=(0, 0.51, 2.3), comps=[scenery.shape("box", (3, 0.02, 0.3), scenery.PAINT)]),
            obj("LeadIn", pos=(0, 0.51, (2.3 + ahead) / 2),
                comps=[scenery.shape("box", (0.25, 0.02, ahead - 2.3), scenery.PAINT)]),
        ] + spot_number(k)))
    return out


def spawn_point(k, pos, heading):
    marker = obj("Marker", comps=[mesh("cylinder", (3, 0.2, 3), [1.0, 0.8, 0.2], emissive=True)])
    return obj("Spawn%d" % k, pos=pos, rot=(0, r(heading), 0),
               comps=[{"type": "SpawnPoint", "fields": {"childGraphics": ref("SpawnSystem/Spawn%d/Marker" % k)}}],
               children=[marker])


def spawn_system():
    # The first point, never handed out, at the head of the north runway.
    points = [spawn_point(0, (0, SPAWN_HEIGHT, APRON_RADIUS + 30), 0)]
    for k, (x, z, heading) in enumerate(spots(), start=1):
        points.append(spawn_point(k, (x, SPAWN_HEIGHT, z), heading))
    return obj("SpawnSystem", comps=[{"type": "SpawnSystem"}], children=points)


def cameras():
    follow = obj("FollowCamera", tag="MainCamera", comps=[
        {"type": "Camera", "fields": {"fieldOfView": 60}},
        {"type": "VirtualCameraRig", "fields": {"followOffset": [0, 2, -6], "damping": 0.15, "cutDistance": 150}}])
    # Waits inactive until this client's plane is built; its start then puts it on the plane.
    positions = [((-2, 0.8, -4), (10, 25, 0)), ((5, 1, 0), (5, -90, 0)), ((0, 1.2, 6), (8, 180, 0)),
                 ((0, 6, -1), (80, 0, 0))]
    fixed = obj("FixedCameras", active=False, comps=[{"type": "GamePlaneOffset", "fields": {
        "cameraPosition": ref("FixedCameras/CameraPosition"),
        "positions": [ref("FixedCameras/Pos%d" % i) for i in range(4)]}}],
        children=[obj("CameraPosition", pos=positions[0][0], rot=positions[0][1],
                      comps=[{"type": "Camera", "fields": {"depth": 1}}])] +
        [obj("Pos%d" % i, pos=p, rot=rt) for i, (p, rt) in enumerate(positions)])
    return [follow, fixed]


# ---------------------------------------------------------------- HUD

def relay(method, arg=None):
    """A call of the HUD's PilotRelay, which passes it on to the plane the room builds."""
    return [call(HUD, "PilotRelay", method, arg)]


def held(name, pos, caption, method, value):
    """A held attitude button: down sends the value to the HUD's PilotRelay, up sends 0."""
    return button(name, [0, 0], pos, caption, down=relay(method, value), up=relay(method, 0.0))


def hud():
    # The flight's readouts after their captions; a room has no destination, so no distance to it.
    readouts = readout_panel()
    for row in readouts["children"]:
        if row["name"] in ("DistanceCaption", "Distance"):
            row["active"] = False
    # The balances after their coin and cash signs, as in the flight's info panel.
    info = panel("Info", [1, 1], [-20, -20], [420, 122], [
        currency_icon("CoinIcon", [0, 1], [40, -34], True),
        label("Coins", [1, 1], [-10, -8], "0", size=(340, 52)),
        currency_icon("CashIcon", [0, 1], [40, -88], False),
        label("Cash", [1, 1], [-10, -62], "0", size=(340, 52)),
    ], color=(0, 0, 0, 0.35))
    joystick = joystick_input([held(*b) for b in YAW_BUTTONS])
    # The flight's held attitude buttons, sent through the HUD's PilotRelay to whichever plane
    # the room hands the controls; the keys fly too.
    keys = panel("ButtonInput", [0, 0], [0, 0], [1300, 420], [held(*b) for b in ATTITUDE_BUTTONS] + [
        label("Hint", [0, 0], [380, 320], KEYS_HINT, size=(900, 70), font=24),
    ], active=False)
    throttle = obj("Throttle", comps=[rect([1, 0], [-60, 60], [90, 520], pivot=[1, 0]),
                                      {"type": "Slider", "fields": {"minValue": 0, "maxValue": 2.5, "value": 0}}])
    # The flight's systems' buttons and trim, through the same relay; their states show the
    # plane the relay is handed.
    controls = panel("Controls", None, None, None, [keys, joystick, throttle, system_buttons(relay, flight=False),
                                                   trim_control(relay)])
    selection = panel("InputSelectionWindow", [0.5, 0.5], [0, 0], [900, 420], [
        label("Title", [0.5, 1], [0, -30], "Choose your controls", size=(800, 60), font=44, align=0),
        button("UseJoystick", [0.5, 0.5], [-220, -40], "Joystick", on_click=ui("OnInputType", True), size=(360, 140)),
        button("UseKeys", [0.5, 0.5], [220, -40], "Buttons", on_click=ui("OnInputType", False), size=(360, 140)),
    ] + scheme_hints(), active=False, color=(0.05, 0.07, 0.12, 0.98), modal=True)
    goals = panel("LevelGoals", [0.5, 1], [0, -150], [520, 80], [
        label("CurrentGoals", [0, 0.5], [20, 0], "0 / 8", size=(240, 70), font=44, pivot=[0, 0.5])],
        active=False, color=(0, 0, 0, 0.35))
    # In a room a crash only lifts the plane back into the air: the others fly on.
    failure = answered_only_by_its_buttons(dialog("Failure", [900, 460], [
        label("Title", [0.5, 1], [0, -30], "You crashed!", size=(800, 70), font=56, align=0),
        button("Continue", [0.5, 0.5], [0, -60], "Continue", on_click=ui("OnRestart", True), size=(360, 140),
               color=PRIMARY),
    ], (0.25, 0.05, 0.05, 0.92)))
    opaque_window(failure)
    opaque_window(selection)
    pause = button("Pause", [0.5, 1], [0, -20], "Pause", on_click=ui("OnPause"), size=(130, 110))
    pause_panel, settings = pause_menu()
    handler = {"type": "InGameUIHandler", "fields": {
        "Controls": ref(HUD + "/Controls"),
        "Failure": ref(HUD + "/Failure"),
        "InputSelectionWindow": ref(HUD + "/InputSelectionWindow"),
        "ButtonInput": ref(HUD + "/Controls/ButtonInput"),
        "JoystickInput": ref(HUD + "/Controls/JoystickInput"),
        "Panel": ref(HUD + "/Panel"),
        "LevelGoals": ref(HUD + "/LevelGoals"),
        "Ground": ref(HUD + "/Panel/Ground", "Text"),
        "Distance": ref(HUD + "/Panel/Distance", "Text"),
        "Power": ref(HUD + "/Panel/Power", "Text"),
        "Speed": ref(HUD + "/Panel/Speed", "Text"),
        "CurrentGoals": ref(HUD + "/LevelGoals/CurrentGoals", "Text"),
        "currentCoin": ref(HUD + "/Info/Coins", "Text"),
        "currentCash": ref(HUD + "/Info/Cash", "Text"),
        "Pause": ref(HUD + "/Pause"),
        # One pause menu whatever the stored mode: a room is neither career nor level mission.
        "PausePanel": ref(PAUSE),
        "LevelsPausePanel": ref(PAUSE),
        "pauseStopsTime": False,
        # Time runs on in the room: a crashed plane waits where it crashed until Continue lifts it.
        "holdFlightWhileShown": [ref(HUD + "/Failure")]}}
    # Later children draw on top: a crash while the pause menu is open shows over it.
    pilot_relay = {"type": "PilotRelay", "fields": {
        "trimText": ref(HUD + "/Controls/Trim/TrimSetting", "Text"),
        "systems": ref(HUD + "/Controls/Systems", "SystemButtonStates")}}
    hud_obj = obj("HUD", comps=[handler, {"type": "RoomExit"}, pilot_relay], children=[
        readouts, info, controls, pause, goals, selection, pause_panel, settings, failure])
    return obj("Canvas", layer="UI", children=[hud_obj])


PAUSE = HUD + "/PausePanel"
SETTINGS = HUD + "/Settings"


def with_component(o, component):
    o["components"].append(component)
    return o


def pause_menu():
    """The room's pause menu and its settings window. Back closes the settings, then the menu."""
    pause_panel = covering_window(panel("PausePanel", [0.5, 0.5], [0, 0], [700, 600], [
        label("Title", [0.5, 1], [0, -30], "Paused", size=(600, 70), font=56, align=0),
        # Names who else is here while the menu is open ("Ann and Bo fly on").
        with_component(label("Hint", [0.5, 1], [0, -100], "The others fly on", size=(640, 50), font=30, align=0),
                       {"type": "RoomPlayersLine", "fields": {"line": ref(PAUSE + "/Card/Hint", "Text")}}),
        button("Resume", [0.5, 0.5], [0, 70], "Resume", on_click=ui("OnResume"), size=(420, 110)),
        button("Settings", [0.5, 0.5], [0, -55], "Settings", on_click=[call(SETTINGS, "SettingsPanel", "Open")],
               size=(420, 110)),
        button("Leave", [0.5, 0.5], [0, -180], "Leave room", on_click=[call(HUD, "RoomExit", "LeaveRoom")],
               size=(420, 110)),
    ], active=False, color=(0.05, 0.07, 0.12, 0.92)), [])
    opaque_window(pause_panel)
    pause_panel["components"].append(closes_on_back(ui("OnResume")))
    settings = settings_window(SETTINGS, covered=[PAUSE], extra={"hud": ref(HUD, "InGameUIHandler")})
    return pause_panel, settings


def room_scene():
    return {"scene": {"objects": [
        obj("Sun", rot=(50, -30, 0), comps=[{"type": "Light", "fields": {"kind": 0, "intensity": 1.1}}]),
        *world(),
        spawn_system(),
        obj("GuideLine", comps=[{"type": "WorldLine", "enabled": False, "fields": {"width": 2}}]),
        *cameras(),
        hud(),
        # Kept across scene loads; a copy made when the room is loaded again removes itself.
        obj("RoomManager", comps=[{"type": "RoomManager"}]),
    ]}}


# ---------------------------------------------------------------- networked templates

def player_manager():
    return {"template": obj("PlayerManager", comps=[{"type": "PlayerManager"}])}


def plane_body():
    """A mid-size plane's physical parts as the networked plane's body, without the terrain
    sensor (the room has no streamed terrain)."""
    p = next(p for p in PLANES if p[0] == BODY_PLANE)
    body = engine_template(p)["template"]
    body["name"] = "Body"
    body["children"] = [c for c in body["children"] if c["name"] != "GroundSensor"]
    return body


def net_plane():
    templates = obj("Templates", active=False, children=[
        obj("DragPoint", pos=(0, 0, 10)),
        obj("Safety", layer="Plane", comps=[{"type": "SphereCollider", "fields": {"radius": 0.25}}]),
    ])
    return {"template": obj("NetPlane", layer="Plane", comps=[
        {"type": "NetView", "fields": {"observed": ref("Body")}},
        {"type": "NetworkPlaneAssembler", "fields": {
            "planeEngine": ref("Body"),
            "plane": ref("Body"),
            "dragPoint": ref("Templates/DragPoint"),
            "FC": ref(".", "FlightController"),
            "safety": ref("Templates/Safety")}},
        {"type": "SphereCollider", "fields": {"radius": 4, "isTrigger": True}},
        {"type": "FlightController", "fields": {"speed": 12, "speedLimit": 0.75, "yawConstant": 20}},
        {"type": "LevelHandler", "fields": {
            "nextScene": 0,
            "controller": ref(".", "FlightController"),
            "sphereCollider": ref(".", "SphereCollider")}},
        # The pilot's options on this client's own plane; the room's settings window is given it
        # when the plane is built, so a change there steers at once.
        {"type": "PilotInput", "fields": {"flight": ref(".", "FlightController")}},
        {"type": "KeyboardFlight", "fields": {
            "flight": ref(".", "FlightController"), "pilot": ref(".", "PilotInput")}}],
        children=[plane_body(), templates])}


def main():
    parser = argparse.ArgumentParser(description="Writes the multiplayer room scene and its networked templates.")
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT,
                        help="the content folder to write into (default: the repository's assets/)")
    out = parser.parse_args().out
    write("scenes/Room", room_scene(), out)
    write("NetTemplates/PlayerManager", player_manager(), out)
    write("NetTemplates/NetPlane", net_plane(), out)


if __name__ == "__main__":
    main()
