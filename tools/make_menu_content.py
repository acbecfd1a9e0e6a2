#!/usr/bin/env python3
"""Writes the menu scene (scenes/Menu): the hangar hall with the plane stand in the middle,
the orbit camera round it, and the menu's interface: the currency bar, the main screen, the
hangar and market views with the stat panel, the message pop-up, the career chooser, the
open-world window, the world map with the flight scene's cities, the level-missions window and
the loading screen.

The stand is at the world origin (the orbit camera measures its distance from there). Planes
are built under PlaneViewer; their graphics stand about a third of the camera distance long,
nose along +z, and the stand's post reaches just into the smallest plane's belly.

Layout: the interface is laid out on the 1080-unit-high canvas, anchored to its edges, so the
same scene serves a 20:9 phone (2400 wide), a 16:9 desktop (1920) and a 4:3 tablet (1440).
The menu's banner sits at the bottom; the interface is laid out above it.
"""
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_lobby_content  # noqa: E402  the multiplayer lobby's panels
from make_flight_content import (  # noqa: E402  one look for every scene's interface
    AD_OFFER, BACKDROP, BUTTON, CITIES, DIALOG, PRIMARY, STAR_FULL, button, call, currency_icon, label, mesh, obj,
    panel, r, rect, ref, settings_open, settings_window, stretch, write)

MENU = "Canvas/Menu"
# The planes on the stand are shown twice their graphics' own size: a plane then stands about
# two thirds of the camera's distance long, large enough to see its livery on a phone.
STAND_SCALE = 1.7
VIEWER = "PlaneViewer"


def ui(method, arg=None):
    return [call(MENU, "UIHandler", method, arg)]


def viewer(method):
    return [call(VIEWER, "PlaneAssembler", method)]


# ---------------------------------------------------------------- the hangar hall

FLOOR_Y = -4.0      # top of the floor
HALL = 140.0        # the hall is HALL x HALL, its walls beyond the farthest orbit (36)
HALL_HEIGHT = 46.0
# Walls and roof are a shade short of opaque: see-through shapes cast no shadows, so the sun
# that lights the hall through its roof lights are still draws the plane's shadow on the floor.
SHELL_ALPHA = 0.995

CONCRETE = [0.34, 0.35, 0.38, 1]
STEEL = [0.34, 0.37, 0.42, SHELL_ALPHA]
WALL = [0.5, 0.54, 0.6, SHELL_ALPHA]
DOOR = [0.6, 0.63, 0.68, SHELL_ALPHA]
SAFETY_YELLOW = [0.95, 0.78, 0.12, 1]


def part(name, primitive, size, pos, color, rot=None, emissive=False, center=None):
    return obj(name, pos=pos, rot=rot, comps=[mesh(primitive, size, color, emissive=emissive, center=center)])


def floor():
    h = HALL / 2
    # Expansion joints every 20 units: few shapes, since every shape costs the frame twice
    # (the shadow pass and the picture).
    lines = [part("GridX%d" % k, "box", (HALL, 0.02, 0.14), (0, FLOOR_Y + 0.01, -h + 20 * k), [0.33, 0.34, 0.36, 1])
             for k in range(1, 7)]
    lines += [part("GridZ%d" % k, "box", (0.14, 0.02, HALL), (-h + 20 * k, FLOOR_Y + 0.01, 0), [0.33, 0.34, 0.36, 1])
              for k in range(1, 7)]
    # A taxi line from the door to the stand, and a ring of safety marks round the turntable.
    lines.append(part("TaxiLine", "box", (0.5, 0.03, h - 9), (0, FLOOR_Y + 0.02, -(h + 9) / 2), SAFETY_YELLOW))
    ring = []
    for k in range(18):
        a = math.radians(k * 20)
        ring.append(part("Mark%d" % k, "box", (0.35, 0.03, 1.2), (r(math.sin(a) * 10.5), FLOOR_Y + 0.02,
                                                                   r(math.cos(a) * 10.5)),
                         SAFETY_YELLOW, rot=(0, k * 20, 0)))
    slab = part("Slab", "box", (HALL, 0.4, HALL), (0, FLOOR_Y - 0.2, 0), CONCRETE)
    return obj("Floor", children=[slab] + lines + ring)


def stand():
    """The turntable with its post; the post's top sits inside every plane's belly."""
    top = -0.25
    post_height = top - (FLOOR_Y + 0.5)
    return obj("Stand", children=[
        part("Turntable", "cylinder", (16, 0.5, 16), (0, FLOOR_Y + 0.25, 0), [0.2, 0.22, 0.26, 1]),
        part("Rim", "cylinder", (16.6, 0.2, 16.6), (0, FLOOR_Y + 0.1, 0), [0.35, 0.75, 1.0, 1], emissive=True),
        part("Plinth", "cylinder", (3.2, 0.6, 3.2), (0, FLOOR_Y + 0.8, 0), [0.55, 0.57, 0.6, 1]),
        part("Post", "cylinder", (0.32, post_height, 0.32), (0, FLOOR_Y + 0.5 + post_height / 2, 0),
             [0.66, 0.68, 0.72, 1]),
    ])


def walls():
    h, y = HALL / 2, FLOOR_Y + HALL_HEIGHT / 2
    shell = [
        part("WallBack", "box", (HALL, HALL_HEIGHT, 1), (0, y, h), WALL),
        part("WallLeft", "box", (1, HALL_HEIGHT, HALL), (-h, y, 0), WALL),
        part("WallRight", "box", (1, HALL_HEIGHT, HALL), (h, y, 0), WALL),
        part("Roof", "box", (HALL, 1, HALL), (0, FLOOR_Y + HALL_HEIGHT, 0), [0.28, 0.3, 0.34, SHELL_ALPHA]),
    ]
    # Blue-grey dado along the foot of the walls, and steel columns every 14 units.
    dado = [part("Dado%s" % n, "box", size, pos, [0.24, 0.32, 0.42, SHELL_ALPHA]) for n, size, pos in [
        ("Back", (HALL - 2, 6, 0.3), (0, FLOOR_Y + 3, h - 0.7)),
        ("Left", (0.3, 6, HALL - 2), (-h + 0.7, FLOOR_Y + 3, 0)),
        ("Right", (0.3, 6, HALL - 2), (h - 0.7, FLOOR_Y + 3, 0))]]
    columns = []
    for k in range(11):
        d = -h + 7 + 14 * k
        columns.append(part("ColumnBack%d" % k, "box", (1.6, HALL_HEIGHT, 1.6), (d, y, h - 1), STEEL))
        columns.append(part("ColumnLeft%d" % k, "box", (1.6, HALL_HEIGHT, 1.6), (-h + 1, y, d), STEEL))
        columns.append(part("ColumnRight%d" % k, "box", (1.6, HALL_HEIGHT, 1.6), (h - 1, y, d), STEEL))
    # Roof trusses across the hall, and the high windows along the side walls.
    trusses = [part("Truss%d" % k, "box", (HALL, 1.4, 1.0), (0, FLOOR_Y + HALL_HEIGHT - 3, -h + 10 + 20 * k), STEEL)
               for k in range(7)]
    windows = [part("Window%s%d" % (side, k), "box", (0.3, 4, 10), (sx * (h - 0.6), FLOOR_Y + HALL_HEIGHT - 10,
                                                                     -h + 14 + 22 * k),
                    [0.72, 0.84, 0.95, 1], emissive=True)
               for k in range(6) for side, sx in (("L", -1), ("R", 1))]
    return obj("Walls", children=shell + dado + columns + trusses + windows)


def hangar_door():
    """The big sliding door across the front wall: panels, a daylight gap and a striped sill."""
    h = HALL / 2
    panels = [part("Panel%d" % k, "box", (11.6, 34, 0.8), (-h + 6 + 11.67 * k, FLOOR_Y + 17, -h), DOOR)
              for k in range(12)]
    band = [part("WindowBand", "box", (HALL - 2, 3, 0.3), (0, FLOOR_Y + 28, -h + 0.5), [0.75, 0.86, 0.97, 1],
                 emissive=True)]
    header = [part("Header", "box", (HALL, HALL_HEIGHT - 34, 1), (0, FLOOR_Y + 34 + (HALL_HEIGHT - 34) / 2, -h), WALL)]
    sill = [part("Sill", "box", (HALL - 2, 1.2, 0.3), (0, FLOOR_Y + 0.6, -h + 0.6), SAFETY_YELLOW)]
    stripes = [part("Stripe%d" % k, "box", (2.6, 1.22, 0.32), (-h + 4 + 11 * k, FLOOR_Y + 0.6, -h + 0.6),
                    [0.08, 0.08, 0.08, 1]) for k in range(12)]
    return obj("Door", children=panels + band + header + sill + stripes)


def lamps():
    """Six lamps under the roof; the renderer lights with up to eight point lights."""
    out = []
    for k, (x, z) in enumerate([(-24, -24), (24, -24), (-24, 24), (24, 24), (0, -40), (0, 40)]):
        out.append(obj("Lamp%d" % k, pos=(x, FLOOR_Y + HALL_HEIGHT - 6, z), comps=[
            mesh("box", (6, 0.4, 1.6), [1.0, 0.96, 0.86, 1], emissive=True),
            {"type": "Light", "fields": {"kind": 1, "color": [1.0, 0.95, 0.85, 1], "intensity": 0.75, "range": 70}}]))
    return obj("Lamps", children=out)


def props():
    """What stands about in a working hangar: crates, drums, a tool cabinet, a tug, a ladder."""
    out = []
    crate = [0.55, 0.4, 0.24, 1]
    for k, (x, z, stack) in enumerate([(-52, -40, 3), (-56, -34, 2), (50, 44, 2), (55, 38, 1), (-48, 50, 2)]):
        for s in range(stack):
            out.append(part("Crate%d_%d" % (k, s), "box", (3, 3, 3), (x + 0.3 * s, FLOOR_Y + 1.5 + 3 * s, z), crate,
                            rot=(0, 8 * s, 0)))
    for k, (x, z) in enumerate([(44, -50), (46, -47.5), (48.5, -50), (46.5, -52.5)]):
        out.append(part("Drum%d" % k, "cylinder", (1.8, 2.6, 1.8), (x, FLOOR_Y + 1.3, z),
                        [0.2, 0.5, 0.3, 1] if k % 2 == 0 else [0.14, 0.36, 0.62, 1]))
    out.append(obj("ToolCabinet", pos=(-66, FLOOR_Y, -6), children=[
        part("Body", "box", (2, 5, 10), (0, 2.5, 0), [0.78, 0.14, 0.12, 1]),
        part("Drawers", "box", (0.1, 3.6, 9), (1.05, 2.4, 0), [0.55, 0.1, 0.08, 1])]))
    out.append(obj("Tug", pos=(30, FLOOR_Y, 30), rot=(0, -35, 0), children=[
        part("Body", "box", (3, 1.6, 5), (0, 1.3, 0), SAFETY_YELLOW),
        part("Cab", "box", (2.6, 1.4, 1.8), (0, 2.8, -1.2), [0.2, 0.22, 0.26, 1]),
        part("WheelFL", "cylinder", (1.2, 0.6, 1.2), (-1.6, 0.6, 1.5), [0.08, 0.08, 0.08, 1], rot=(0, 0, 90)),
        part("WheelFR", "cylinder", (1.2, 0.6, 1.2), (1.6, 0.6, 1.5), [0.08, 0.08, 0.08, 1], rot=(0, 0, 90)),
        part("WheelRL", "cylinder", (1.2, 0.6, 1.2), (-1.6, 0.6, -1.5), [0.08, 0.08, 0.08, 1], rot=(0, 0, 90)),
        part("WheelRR", "cylinder", (1.2, 0.6, 1.2), (1.6, 0.6, -1.5), [0.08, 0.08, 0.08, 1], rot=(0, 0, 90))]))
    out.append(obj("Ladder", pos=(-20, FLOOR_Y, 36), rot=(0, 20, 0), children=[
        part("SideL", "box", (0.2, 9, 0.2), (-0.8, 4.5, 0), [0.8, 0.8, 0.82, 1], rot=(12, 0, 0)),
        part("SideR", "box", (0.2, 9, 0.2), (0.8, 4.5, 0), [0.8, 0.8, 0.82, 1], rot=(12, 0, 0)),
        part("Base", "box", (2.2, 0.3, 2.4), (0, 0.15, -0.4), [0.3, 0.32, 0.36, 1])]))
    return obj("Props", children=out)


def hangar():
    return obj("Hangar", children=[floor(), stand(), walls(), hangar_door(), lamps(), props()])


# The orbit camera looks at its pivot and then lifts its gaze by a fixed tilt; the pivot stands
# this far under the stand so that the lifted gaze comes back to the plane, which then shows in
# the middle of the screen, clear of the banner under it, for every plane's camera distance.
PIVOT_DROP = 5.0


def orbit_camera():
    """The pivot under the stand and the camera circling the stand, starting ahead of the
    plane's left wing and a little above it, so the plane shows three quarters from the front.
    The camera keeps its distance from the stand (the world origin), not from the pivot."""
    direction = (-0.62, 0.3, 0.72)
    return obj("CameraPivot", pos=(0, -PIVOT_DROP, 0), comps=[{"type": "CameraRotation", "fields": {
        "mainCamera": ref("CameraPivot/HangarCamera", "Camera"),
        "joystick": ref("Canvas/DragArea", "Joystick"),
        "childCamera": ref("CameraPivot/HangarCamera")}}],
        children=[obj("HangarCamera", pos=(direction[0] * 20, direction[1] * 20 + PIVOT_DROP, direction[2] * 20),
                      tag="MainCamera",
                      comps=[{"type": "Camera", "fields": {"fieldOfView": 50, "nearClip": 0.2, "farClip": 600}}])])


# ---------------------------------------------------------------- interface

PANEL = (0.05, 0.07, 0.12, 0.82)
COIN_TEXT = [1.0, 0.88, 0.3, 1]
CASH_TEXT = [0.45, 0.95, 0.5, 1]
NOTE_TEXT = CASH_TEXT  # good news reads in the cash's green


def text_color(o, colour):
    for c in o["components"]:
        if c["type"] == "Text":
            c["fields"]["color"] = colour
    return o


def currency_bar():
    items = [
        currency_icon("CoinIcon", [0, 0.5], [40, 0], True),
        text_color(label("Coins", [0, 0.5], [76, 0], "0", size=(270, 60), font=38, pivot=[0, 0.5]), COIN_TEXT),
        currency_icon("CashIcon", [0, 0.5], [380, 0], False),
        text_color(label("Cash", [0, 0.5], [416, 0], "0", size=(220, 60), font=38, pivot=[0, 0.5]), CASH_TEXT),
        label("ExpCaption", [0, 0.5], [660, 0], "XP", size=(60, 60), font=30, pivot=[0, 0.5]),
        label("Exp", [0, 0.5], [716, 0], "0", size=(150, 60), font=38, pivot=[0, 0.5]),
        label("LevelCaption", [0, 0.5], [880, 0], "Level", size=(100, 60), font=30, pivot=[0, 0.5]),
        label("Level", [0, 0.5], [984, 0], "0", size=(90, 60), font=38, pivot=[0, 0.5]),
    ]
    return panel("Currency", [1, 1], [-20, -20], [1090, 84], items, color=PANEL)


def main_screen():
    return [
        button("GameStart", [1, 0], [-40, 40], "Play", on_click=ui("OnCareerStart"), size=(440, 150), color=PRIMARY),
        button("Hangar", [1, 0], [-40, 220], "Hangar", on_click=ui("OnHangarSelect"), size=(440, 110)),
        button("Market", [1, 0], [-40, 350], "Plane Market", on_click=ui("OnShopSelect"), size=(440, 110)),
        button("WachAdds", [0, 0], [40, 40], "Watch a video: +15,000 coins", on_click=ui("OnWatchAdsDaily"),
               size=(520, 110), color=AD_OFFER),
    ]


# Each dial's range: the plane parameters' authoring ranges.
DIALS = [("seats", "Seats", 500), ("enginePower", "Engine", 20), ("fuelCapacity", "Fuel", 2000),
         ("fuelConsumption", "Burn", 500), ("cargoCarryCapacity", "Cargo", 500)]
DIAL = 150


def dial(name, caption, top, at):
    here = "Canvas/Stats/" + name
    disc = lambda n, size, colour: obj(n, comps=[rect([0.5, 1], [0, 0], [size, size], pivot=[0.5, 1]), {
        "type": "Image", "fields": {"color": colour, "filled": True, "raycastTarget": False}}])
    ring_back = disc("Track", DIAL, [1, 1, 1, 0.12])
    fill = disc("Fill", DIAL, [0.25, 0.65, 1.0, 1])
    hole = obj("Hole", comps=[rect([0.5, 1], [0, -18], [DIAL - 36, DIAL - 36], pivot=[0.5, 1]), {
        "type": "Image", "fields": {"color": [0.07, 0.09, 0.14, 1], "filled": True, "raycastTarget": False}}])
    value = label("Value", [0.5, 1], [0, -(DIAL / 2) + 24], "0", size=(DIAL - 40, 48), font=32, align=0)
    cap = label("Caption", [0.5, 1], [0, -DIAL - 4], caption, size=(DIAL + 20, 40), font=26, align=0)
    return obj(name, comps=[rect([0, 1], at, [DIAL, DIAL + 44], pivot=[0, 1]), {
        "type": "RadialFill", "fields": {
            "fillImage": ref(here + "/Fill", "Image"), "displayText": ref(here + "/Value", "Text"),
            "maxValue": top, "minValue": 0}}], children=[ring_back, fill, hole, value, cap])


def stat_panel():
    stars = [obj("Star%d" % k, comps=[rect([0, 1], [30 + 52 * (k - 1), -96], [46, 46], pivot=[0, 1]), {
        "type": "Image", "fields": {"color": [1.0, 0.82, 0.2, 1], "sprite": STAR_FULL, "raycastTarget": False}}])
        for k in range(1, 6)]
    spots = [[25, -206], [175, -206], [325, -206], [100, -416], [250, -416]]
    dials = [dial(n, cap, top, spots[k]) for k, (n, cap, top) in enumerate(DIALS)]
    # A little below the middle: its top clears the Settings button over it at the top left.
    return panel("Stats", [0, 0.5], [30, -40], [500, 650], [
        label("Name", [0, 1], [30, -24], "", size=(440, 64), font=50, pivot=[0, 1]),
        *stars,
        label("bonusReward", [0, 1], [30, -150], "Reward bonus: +0%", size=(440, 46), font=28, pivot=[0, 1]),
    ] + dials, active=False, color=PANEL)


def navigation():
    # Select belongs to the hangar's paging: it goes when the views hide the navigation.
    select = button("Select", [1, 0], [-40, 40], "Select", on_click=ui("OnPlaneSelect"), size=(360, 150),
                    color=PRIMARY, active=False)
    # Over Select after a buy: the plane is yours, and what comes next.
    note_text = text_color(label("Text", [0.5, 0.5], [0, 0], "", size=(560, 110), font=32, align=0), NOTE_TEXT)
    note = panel("BoughtNote", [1, 0], [-40, 210], [600, 130], [note_text], active=False, color=PANEL)
    return panel("Navigation", None, None, None, [
        # Beside the plane, level with the panels' middle: right of the stat panel, left of the buy panel.
        button("Prev", [0, 0.5], [560, 0], "<  Prev", on_click=viewer("OnPrevNavButton"), size=(170, 110)),
        button("Next", [1, 0.5], [-520, 0], "Next  >", on_click=viewer("OnNextNavButton"), size=(170, 110)),
        select,
        note,
    ], active=False)


def buy_panel():
    holder = obj("CoinsOrCashBuyButtonHolder", comps=[rect([0.5, 0], [0, 30], [420, 120], pivot=[0.5, 0])], children=[
        button("BuyWithCoins", [0, 0.5], [0, 0], "Buy for coins", on_click=ui("OnPlaneBuyWithCoins"), size=(200, 110),
               color=PRIMARY),
        button("BuyWithCash", [1, 0.5], [0, 0], "Buy for cash", on_click=ui("OnPlaneBuyWithCash"), size=(200, 110),
               color=PRIMARY),
    ])
    return panel("Buy", [1, 0.5], [-30, 0], [460, 430], [
        label("Title", [0.5, 1], [0, -24], "Buy this plane", size=(420, 60), font=44, align=0),
        currency_icon("CoinIcon", [0, 1], [70, -140], True),
        text_color(label("costCoin", [0, 1], [110, -112], "0", size=(320, 60), font=46, pivot=[0, 1]), COIN_TEXT),
        currency_icon("CashIcon", [0, 1], [70, -220], False),
        text_color(label("costCash", [0, 1], [110, -192], "0", size=(320, 60), font=46, pivot=[0, 1]), CASH_TEXT),
        holder,
    ], active=False, color=PANEL)


def modal(name, size, children, active=False, color=DIALOG):
    card = panel("Card", [0.5, 0.5], [0, 0], size, children, color=color)
    return panel(name, None, None, None, [card], active=active, color=BACKDROP, modal=True)


def pop_up():
    content = label("PopUpContent", [0.5, 1], [0, -40], "", size=(1000, 220), font=44, align=0)
    # Under the message, shown only for a price above the balance: the amount missing.
    detail = label("PopUpDetail", [0.5, 1], [0, -270], "", size=(1000, 100), font=30, align=0)
    detail["active"] = False
    ok = button("PopUpButton", [0.5, 0], [0, 40], "OK", size=(420, 130), color=PRIMARY)
    ok["children"][0]["name"] = "PopUpButtonText"
    return modal("PopUpPanel", [1100, 560], [content, detail, ok])


def career_pop_up():
    def choice(name, x, title, hint, clicks, colour):
        b = button(name, [0.5, 0.5], [x, -40], title, on_click=clicks, size=(500, 230), color=colour)
        b["children"][0]["components"][0]["fields"]["anchoredPosition"] = [0, 30]
        b["children"][0]["components"][1]["fields"]["fontSize"] = 42
        b["children"].append(label("Hint", [0.5, 0.5], [0, -50], hint, size=(460, 80), font=26, align=0))
        return b
    return modal("CareerPopUp", [1160, 500], [
        label("Title", [0.5, 1], [0, -30], "Choose your career", size=(1000, 70), font=54, align=0),
        choice("OpenWorld", -270, "Open world", "Fly jobs between cities",
               ui("OnCareerPopUpSelection", True) + ui("CheckMissionState"), PRIMARY),
        choice("Levels", 270, "Level missions", "Twenty courses through goal rings",
               ui("OnCareerPopUpSelection", False), BUTTON[:3] + [0.95]),
    ])


def open_world_window():
    return modal("Map", [1000, 480], [
        label("Title", [0.5, 1], [0, -30], "Open world career", size=(900, 70), font=54, align=0),
        label("Hint", [0.5, 1], [0, -110], "Carry passengers and cargo from city to city", size=(900, 50), font=30,
              align=0),
        button("Career", [0.5, 0], [0, 60], "Choose a city", on_click=ui("OnWorldMapButton"), size=(460, 140),
               color=PRIMARY),
        button("Continue", [0.5, 0], [-240, 60], "Continue job", on_click=ui("OnContinueCareer"), size=(440, 140),
               color=PRIMARY, active=False),
        button("WorldMapButton", [0.5, 0], [240, 60], "Start elsewhere", on_click=ui("OnWorldMapButton"),
               size=(440, 140), active=False),
    ])


# The rows are the mission list's template (tools/make_mission_rows.py): 330 x 150, four
# to a line, five lines.
ROW = (330, 150)
ROW_GAP = 16
ROW_COLUMNS = 4
MISSION_ROW = "MenuPrefabs/MissionRow"


def missions_window():
    # The mission list builds its rows under List.
    cols, rows = ROW_COLUMNS, 5
    size = [cols * ROW[0] + (cols - 1) * ROW_GAP, rows * ROW[1] + (rows - 1) * ROW_GAP]
    return panel("MissionsWindow", None, None, None, [
        label("Title", [0.5, 1], [0, -30], "Level missions", size=(900, 70), font=56, align=0),
        obj("List", comps=[rect([0.5, 0.5], [0, -40], size), {"type": "LayoutGroup", "fields": {
            "vertical": False, "spacing": ROW_GAP, "padding": [0, 0], "columns": cols}}]),
    ], active=False, color=(0.05, 0.08, 0.13, 0.97), modal=True)


# The map: the flight scene's cities (x 0..8000, z -400..4200) at 0.13 canvas units per world
# unit round the centre of the land, so the cities span 1040 by 600 and the land fits a 4:3 canvas.
MAP_SCALE = 0.13
MAP_CENTRE = (4000, 1900)


def city_button(name, x, z):
    at = [r((x - MAP_CENTRE[0]) * MAP_SCALE), r((z - MAP_CENTRE[1]) * MAP_SCALE)]
    b = button("City" + name, [0.5, 0.5], at, name, on_click=ui("OnCitySelection", name), size=(230, 96),
               color=[0.08, 0.1, 0.16, 0.85])
    caption = b["children"][0]["components"]
    caption[0]["fields"]["anchoredPosition"] = [0, -18]
    caption[1]["fields"]["fontSize"] = 30
    b["children"].insert(0, obj("Marker", comps=[rect([0.5, 1], [0, -10], [26, 26], pivot=[0.5, 1]), {
        "type": "Image", "fields": {"color": [1, 0.8, 0.2, 1], "filled": True, "raycastTarget": False}}]))
    return b


def world_map():
    land = obj("Land", comps=[rect([0.5, 0.5], [0, -30], [1300, 800]), {
        "type": "Image", "fields": {"color": [0.32, 0.46, 0.3, 1], "raycastTarget": False}}], children=[
        obj("Lake%d" % k, comps=[rect([0.5, 0.5], at, size), {
            "type": "Image", "fields": {"color": [0.16, 0.34, 0.52, 1], "raycastTarget": False}}])
        for k, (at, size) in enumerate([([-250, 80], [180, 90]), ([300, 20], [140, 150]), ([-180, 360], [160, 50])])] + [
        city_button(name, x, z) for name, x, z, _ in CITIES])
    return panel("WorldMap", None, None, None, [
        label("Title", [0.5, 1], [0, -30], "Pick a city to fly from", size=(800, 70), font=54, align=0),
        land,
    ], active=False, color=(0.09, 0.2, 0.32, 1), modal=True)


def loading_screen():
    return panel("LoadingScreen", None, None, None, [
        label("Title", [0.5, 0.5], [0, 40], "Loading...", size=(900, 90), font=64, align=0),
        label("Hint", [0.5, 0.5], [0, -50], "Your plane is rolling out of the hangar", size=(1000, 60), font=34,
              align=0),
    ], active=False, color=(0.04, 0.06, 0.1, 1), modal=True)


MENU_SETTINGS = "Canvas/Settings"


def settings_button():
    """Under the views' Back button at the top left, above the stat panel's top edge; the career
    windows are drawn over it and cover it."""
    return button("SettingsButton", [0, 1], [20, -130], "Settings", on_click=settings_open(MENU_SETTINGS),
                  size=(220, 80))


def back_button():
    return button("Back", [0, 1], [20, -20], "Back", on_click=ui("OnBack"), size=(220, 100), active=False)


def controller():
    c = "Canvas/"
    fields = {
        "plane": ref(VIEWER),
        "Hangar": ref(c + "Hangar"), "Market": ref(c + "Market"), "GameStart": ref(c + "GameStart"),
        "WachAdds": ref(c + "WachAdds"), "Currency": ref(c + "Currency"), "Stats": ref(c + "Stats"),
        "Navigation": ref(c + "Navigation"), "Back": ref(c + "Back"), "Select": ref(c + "Navigation/Select"),
        "Buy": ref(c + "Buy"), "CoinsOrCashBuyButtonHolder": ref(c + "Buy/CoinsOrCashBuyButtonHolder"),
        "PopUpPanel": ref(c + "PopUpPanel"),
        "PopUpButton": ref(c + "PopUpPanel/Card/PopUpButton", "Button"),
        "PopUpContent": ref(c + "PopUpPanel/Card/PopUpContent", "Text"),
        "PopUpButtonText": ref(c + "PopUpPanel/Card/PopUpButton/PopUpButtonText", "Text"),
        "PopUpDetail": ref(c + "PopUpPanel/Card/PopUpDetail", "Text"),
        "BoughtNote": ref(c + "Navigation/BoughtNote"),
        "BoughtNoteText": ref(c + "Navigation/BoughtNote/Text", "Text"),
        "playerCoin": ref(c + "Currency/Coins", "Text"), "playerCash": ref(c + "Currency/Cash", "Text"),
        "playerExp": ref(c + "Currency/Exp", "Text"), "playerLevel": ref(c + "Currency/Level", "Text"),
        "costCash": ref(c + "Buy/costCash", "Text"), "costCoin": ref(c + "Buy/costCoin", "Text"),
        "bonusReward": ref(c + "Stats/bonusReward", "Text"), "Name": ref(c + "Stats/Name", "Text"),
        "stars": [ref(c + "Stats/Star%d" % k) for k in range(1, 6)],
        "currencyManager": ref(MENU, "CurrencyManager"),
        "Map": ref(c + "Map"), "WorldMap": ref(c + "WorldMap"),
        "WorldMapButton": ref(c + "Map/Card/WorldMapButton"), "Career": ref(c + "Map/Card/Career"),
        "Continue": ref(c + "Map/Card/Continue"), "LoadingScreen": ref(c + "LoadingScreen"),
        "MissionsWindow": ref(c + "MissionsWindow"), "CareerPopUp": ref(c + "CareerPopUp"),
    }
    for name, _, _ in DIALS:
        fields[name] = ref(c + "Stats/" + name, "RadialFill")
    fields["missionHandler"] = ref(MENU, "MissionHandler")
    return obj("Menu", comps=[
        {"type": "MissionHandler", "fields": {
            "missionContentPrefab": {"template": MISSION_ROW},
            "missionContent": ref("Canvas/MissionsWindow/List")}},
        {"type": "UIHandler", "fields": fields},
        {"type": "UserParameters", "fields": {"uiHandler": ref(MENU, "UIHandler")}},
        {"type": "CurrencyManager", "fields": {"userCurrency": ref(MENU, "UserParameters")}}])


def canvas():
    drag = obj("DragArea", comps=[stretch(), {"type": "Joystick", "fields": {"radius": 260, "floating": True}}])
    # Drawing order: later children on top. The drag area takes only the touches nothing else
    # takes; Back stays pressable over the career windows; the pop-up and the loading screen
    # cover everything.
    return obj("Canvas", layer="UI", children=[
        with_lobby(controller()), drag, currency_bar()] + with_lobby_entry(main_screen()) + [
        settings_button(), stat_panel(), navigation(), buy_panel(), career_pop_up(), open_world_window(),
        missions_window(), world_map(), back_button(), make_lobby_content.lobby(), settings_window(MENU_SETTINGS),
        pop_up(), loading_screen()])


def with_lobby(menu):
    """The menu controller knows the lobby's panel (and leaves it to the lobby's controller)."""
    for c in menu["components"]:
        if c["type"] == "UIHandler":
            c["fields"]["MultiplayerPanel"] = ref(make_lobby_content.ROOT)
    return menu


def with_lobby_entry(buttons):
    for b in buttons:
        if b["name"] == "Market":
            b["children"].append(make_lobby_content.entry())
    return buttons


def menu_scene():
    return {"scene": {"objects": [
        obj(VIEWER, scale=[STAND_SCALE] * 3, comps=[{"type": "PlaneAssembler", "fields": {
            "uiHandler": ref(MENU, "UIHandler"),
            "cameraRotation": ref("CameraPivot", "CameraRotation")}}]),
        # Softer than the open sky's: the hall's lamps add to it on the plane's top.
        obj("Sun", rot=(58, -40, 0), comps=[{"type": "Light", "fields": {"kind": 0, "intensity": 0.65}}]),
        hangar(),
        orbit_camera(),
        canvas(),
        obj("Ads", comps=[{"type": "AdManager"}]),
    ]}}


def main():
    import argparse
    import make_flight_content
    parser = argparse.ArgumentParser(description="Writes the menu scene.")
    parser.add_argument("--out", type=pathlib.Path, default=make_flight_content.DEFAULT_OUT,
                        help="the content folder to write into (default: assets/)")
    args = parser.parse_args()
    write("scenes/Menu", menu_scene(), args.out)


if __name__ == "__main__":
    main()
