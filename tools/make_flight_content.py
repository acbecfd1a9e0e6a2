#!/usr/bin/env python3
"""Writes the flight scene (scenes/Flight) and the world templates it streams in: the city
model "City", the fast-travel goal rings "Cities/Prefabs/Goals", the level courses
"Missions/Mission1".."Mission5" and the terrain details "Terrains/<tile>". What is only drawn
(the landscape, woods, airports, the city's other buildings) comes from flight_scenery.py.

World scale: planes are a few units long and fly at about 30 units a second at full
throttle; neighbouring cities lie 3,400 to 4,200 units apart, one to three minutes of flight.
Layers go by their names in assets/config/layers.json: "Plane", "Asphalt" (the ground probe),
"Obstacles", "Landing" (landing surfaces) and "UI"; obj() refuses a name that file lacks.
"""
import argparse
import json
import math
import pathlib
import sys

sys.dont_write_bytecode = True  # the tools folder stays free of caches
from scene_objects import obj, r  # noqa: E402  the object helper flight_scenery shares
import flight_scenery as scenery  # noqa: E402

DEFAULT_OUT = pathlib.Path(__file__).resolve().parent.parent / "assets"

CITIES = [  # name, x, z, runway heading (degrees)
    ("Alderport", 0, 0, 0),
    ("Brinmoor", 3500, 800, 90),
    ("Caskwell", 6800, -400, 0),
    ("Duneholt", 1200, 3800, 180),
    ("Emberly", 4600, 4200, 90),
    ("Fernhollow", 8000, 3600, 270),
]
TILE = 2000
TILES_X = range(-1, 5)  # x from -2000 to 10000
TILES_Z = range(-1, 3)  # z from -2000 to 6000
LEVEL_SPAWN = (-1200, 60, 4800)
RUNWAY_LENGTH = 400
RUNWAY_WIDTH = 24
RUNWAY_TOP = 0.1
# Along the runway from its middle: a flight starts 170 units before it; a landing rolls into
# the delivery point past the middle. The job station stands off the runway on an apron at its
# left side, level with the start, so a take-off roll passes it by and a player taxis into it:
# a left turn off the start and a short roll.
DELIVERY_AT = 100
APRON_AT = -150          # along the runway, the apron's middle
APRON_SIZE = (56, 60)    # across, along; it meets the runway's left edge
APRON_SIDE = -(RUNWAY_WIDTH / 2 + APRON_SIZE[0] / 2)
JOB_STATION_SIDE = APRON_SIDE - 2
# Leaving this square around a city offers fast travel.
FAST_TRAVEL_ZONE = 1200


def write(path, doc, out=DEFAULT_OUT):
    f = out / (path + ".json")
    f.parent.mkdir(parents=True, exist_ok=True)
    f.write_text(json.dumps(doc, indent=1) + "\n")


def box(size, trigger=False, center=None):
    f = {"size": [r(v) for v in size]}
    if trigger:
        f["isTrigger"] = True
    if center:
        f["center"] = center
    return {"type": "BoxCollider", "fields": f}


def mesh(primitive, size, color, emissive=False, center=None):
    f = {"primitive": primitive, "size": [r(v) for v in size], "color": color}
    if emissive:
        f["emissive"] = True
    if center:
        f["center"] = center
    return {"type": "MeshRenderer", "fields": f}


def ref(path, component=None):
    d = {"ref": path}
    if component:
        d["component"] = component
    return d


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


# ---------------------------------------------------------------- world

def city_object(name, x, z, heading):
    h = math.radians(heading)
    fwd = (math.sin(h), math.cos(h))
    right = (math.cos(h), -math.sin(h))

    def along(d, side=0.0, y=0.0):
        return (x + fwd[0] * d + right[0] * side, y, z + fwd[1] * d + right[1] * side)

    start = along(-RUNWAY_LENGTH / 2 + 30, 0, 0.85)
    anchors = [
        obj("WorldPosition", pos=(x, 0, z), rot=(0, heading, 0)),
        obj("SpawnPosition", pos=start, rot=(0, heading, 0)),
        obj("FlightSpawnPosition", pos=along(RUNWAY_LENGTH, 0, 80), rot=(0, heading, 0)),
        obj("FastTravelPosition", pos=along(-900, 0, 60), rot=(0, heading, 0)),
        obj("JobStation", pos=along(APRON_AT, JOB_STATION_SIDE, RUNWAY_TOP)),
        obj("DestinationMarker", pos=along(DELIVERY_AT, 0, RUNWAY_TOP)),
    ]
    runway = obj("Runway", pos=(x, -0.4, z), rot=(0, heading, 0), layer="Landing",
                 comps=[box((RUNWAY_WIDTH, 1, RUNWAY_LENGTH)), mesh("box", (RUNWAY_WIDTH, 1, RUNWAY_LENGTH), [0.22, 0.23, 0.25])],
                 children=[obj("Surface", pos=(0, 0.35, 0), layer="Asphalt",
                               comps=[box((RUNWAY_WIDTH, 0.1, RUNWAY_LENGTH))])] +
                 scenery.runway_paint(RUNWAY_LENGTH, RUNWAY_WIDTH, heading))
    apron = obj("Apron", pos=along(APRON_AT, APRON_SIDE, -0.4), rot=(0, heading, 0), layer="Landing",
                comps=[box((APRON_SIZE[0], 1, APRON_SIZE[1])), mesh("box", (APRON_SIZE[0], 1, APRON_SIZE[1]), [0.26, 0.27, 0.29])],
                children=[obj("Surface", pos=(0, 0.35, 0), layer="Asphalt",
                              comps=[box((APRON_SIZE[0], 0.1, APRON_SIZE[1]))])])
    masts = [obj("Mast%d" % i, pos=along(side_d, side, 40), layer="Obstacles",
                 comps=[box((4, 80, 4)), mesh("cylinder", (4, 80, 4), [0.85, 0.2, 0.15])],
                 children=[obj("Beacon", pos=(0, 41, 0), comps=[mesh("sphere", (3, 3, 3), [1, 0.2, 0.1], emissive=True)])])
             for i, (side_d, side) in enumerate([(RUNWAY_LENGTH, 160), (-RUNWAY_LENGTH, -150), (0, -260)])]
    hangar = obj("Hangar", pos=along(-60, 70, 8), rot=(0, heading, 0),
                 comps=[box((40, 16, 30)), {"type": "DamageControl"}, mesh("box", (40, 16, 30), [0.72, 0.75, 0.8])])
    fast_travel = obj("FastTravelZone", comps=[
        box((FAST_TRAVEL_ZONE, 500, FAST_TRAVEL_ZONE), trigger=True, center=[x, 200, z]), {"type": "TriggerNewLevel"}])
    return obj(name, comps=[
        {"type": "City", "fields": {
            "CityName": name,
            "worldPosition": ref("Cities/%s/WorldPosition" % name),
            "spawnPosition": ref("Cities/%s/SpawnPosition" % name),
            "flightSpawnPosition": ref("Cities/%s/FlightSpawnPosition" % name),
            "fastTravelPosition": ref("Cities/%s/FastTravelPosition" % name),
            "jobStation": ref("Cities/%s/JobStation" % name),
            "destinationMarker": ref("Cities/%s/DestinationMarker" % name),
            "minimapPosition": [r(x / 20.0), r(z / 20.0), 0]}},
        box((1600, 600, 1600), trigger=True, center=[x, 150, z])],
        children=anchors + [runway, apron, hangar, fast_travel] + masts + [scenery.airport(x, z, heading, RUNWAY_WIDTH)])


def tile_name(i, j):
    return "Tile_%d_%d" % (i, j)


def ground():
    tiles = []
    for i in TILES_X:
        for j in TILES_Z:
            cx, cz = i * TILE + TILE / 2, j * TILE + TILE / 2
            # Drawn by the landscape, as one surface over every tile.
            tiles.append(obj(tile_name(i, j), pos=(cx, -1, cz), tag="Ground", comps=[box((TILE, 2, TILE))]))
    return obj("Ground", children=tiles)


HILLS = [(1800, 1600, 120), (5200, 1900, 160), (2900, 2600, 90), (7400, 1500, 140), (600, 5600, 110)]
TILES_MIN = (TILES_X[0] * TILE, TILES_Z[0] * TILE)
TILES_MAX = ((TILES_X[-1] + 1) * TILE, (TILES_Z[-1] + 1) * TILE)


def hills():
    """The hills' colliders; the landscape draws each hill over its collider."""
    return obj("Hills", children=[
        obj("Hill%d" % k, pos=(x, hgt / 2, z), layer="Obstacles", comps=[box((260, hgt, 260))])
        for k, (x, z, hgt) in enumerate(HILLS)])


def scenery_objects():
    return obj("Scenery", children=[scenery.landscape(TILES_MIN, TILES_MAX, HILLS, CITIES),
                                    scenery.woods(TILES_MIN, TILES_MAX, HILLS, CITIES)])


# ---------------------------------------------------------------- HUD

def rect(anchor, pos, size, pivot=None):
    return {"type": "UIRect", "fields": {"anchorMin": anchor, "anchorMax": anchor,
                                         "pivot": pivot or anchor, "anchoredPosition": pos, "sizeDelta": size}}


def stretch():
    """A rectangle that fills its parent: on the canvas, the whole screen at any aspect."""
    return {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                         "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}}


def label(name, anchor, pos, text, size=(320, 56), font=36, align=1, pivot=None):
    return obj(name, comps=[rect(anchor, pos, list(size), pivot=pivot),
                            {"type": "Text", "fields": {"text": text, "fontSize": font, "alignment": align}}])


BUTTON = [0.1, 0.12, 0.18, 0.75]
PRIMARY = [0.16, 0.42, 0.78, 0.95]  # the dialog's main choice
AD_OFFER = [0.8, 0.5, 0.08, 0.95]   # a choice that plays an advertisement


def button(name, anchor, pos, caption, on_click=None, down=None, up=None, size=(150, 110), active=True,
           color=None):
    fields = {}
    if on_click:
        fields["onClick"] = on_click
    if down:
        fields["onPointerDown"] = down
    if up:
        fields["onPointerUp"] = up
    o = obj(name, comps=[rect(anchor, pos, list(size)), {"type": "Image", "fields": {"color": color or BUTTON}},
                         {"type": "Button", "fields": fields}],
            children=[label("Caption", [0.5, 0.5], [0, 0], caption, size=size, font=30, align=0)])
    if not active:
        o["active"] = False
    return o


def panel(name, anchor, pos, size, children, active=True, color=(0, 0, 0, 0), modal=False):
    """A panel of size at anchor; size None stretches it over its parent. A modal panel's
    background takes the touches that miss its buttons, so nothing behind it is pressed."""
    placement = stretch() if size is None else rect(anchor, pos, list(size))
    o = obj(name, comps=[placement, {"type": "Image", "fields": {"color": list(color), "raycastTarget": modal}}],
            children=children)
    if not active:
        o["active"] = False
    return o


BACKDROP = (0, 0, 0, 0.45)


def dialog(name, size, children, color, active=False):
    """A dialog: its card of size in the middle, over a dimmed screen that takes every touch
    the card's buttons do not, so nothing behind a dialog is pressed. Content is under Card."""
    card = panel("Card", [0.5, 0.5], [0, 0], size, children, color=color)
    return panel(name, None, None, None, [card], active=active, color=BACKDROP, modal=True)


FC = "Plane"
UI = "Canvas/HUD"


def fc(method, arg=None):
    return [call(FC, "FlightController", method, arg)]


def ui(method, arg=None):
    return [call(UI, "InGameUIHandler", method, arg)]


# What the held attitude buttons send; the keys send the same (KeyboardFlight's kRoll, kPitch
# and kYaw). At full throttle 1.5 turns the nose about 19 degrees a second in pitch or roll.
HOLD_ROLL = 1.5
HOLD_PITCH = 1.5
HOLD_YAW = 1.0


def pilot(method, arg=None):
    return [call(FC, "PilotInput", method, arg)]


# The held attitude buttons of the buttons scheme: name, place, caption, handler and value.
ATTITUDE_BUTTONS = [
    ("RollLeft", [40, 150], "Roll L", "OnLeftRoll", HOLD_ROLL),
    ("RollRight", [360, 150], "Roll R", "OnRightRoll", -HOLD_ROLL),
    ("PitchDown", [200, 280], "Nose Dn", "OnFrontPitch", HOLD_PITCH),
    ("PitchUp", [200, 20], "Nose Up", "OnBackPitch", -HOLD_PITCH),
    ("YawLeft", [560, 20], "Yaw L", "OnLeftYaw", -HOLD_YAW),
    ("YawRight", [720, 20], "Yaw R", "OnRightYaw", HOLD_YAW),
]
# The stick pitches and rolls; the joystick scheme has the yaw buttons beside it, in the buttons
# scheme's places, to steer on the ground.
YAW_BUTTONS = [b for b in ATTITUDE_BUTTONS if b[0].startswith("Yaw")]


def hold(name, pos, caption, method, value):
    """A held attitude button. Pitch and roll pass the plane's PilotInput (the pilot's options and
    the trim); yaw goes straight to the flight model."""
    send = pilot if method in ("OnLeftRoll", "OnRightRoll", "OnFrontPitch", "OnBackPitch") else fc
    return button(name, [0, 0], pos, caption, down=send(method, value), up=send(method, 0.0))


def trim_control(send=pilot):
    """The pitch trim: nose down and nose up, the setting shown between them. Under the controls of
    both schemes, right of the roll buttons and above the yaw buttons, left of the systems' buttons
    on a 4:3 screen. send makes a button's calls."""
    return panel("Trim", [0, 0], [560, 150], [380, 110], [
        button("TrimDown", [0, 0], [0, 0], "Dn", on_click=send("OnTrimNoseDown"), size=(100, 110)),
        label("TrimSetting", [0, 0], [100, 27], "Trim 0", size=(180, 56), font=30, align=0),
        button("TrimUp", [0, 0], [280, 0], "Up", on_click=send("OnTrimNoseUp"), size=(100, 110)),
    ], color=(0, 0, 0, 0.35))


DIALOG = (0.05, 0.07, 0.12, 0.94)
COIN = [1.0, 0.9215686, 0.01568628, 1.0]
CASH = [0.0, 1.0, 0.0, 1.0]


def currency_icon(name, anchor, pos, coin, active=True):
    colour = [0.95, 0.78, 0.1, 1] if coin else [0.15, 0.7, 0.25, 1]
    o = obj(name, comps=[rect(anchor, pos, [52, 52], pivot=[0.5, 0.5]), {"type": "Image", "fields": {"color": colour}}],
            children=[label("Sign", [0.5, 0.5], [0, 0], "C" if coin else "$", size=(52, 52), font=34, align=0)])
    if not active:
        o["active"] = False
    return o


def job_row(n):
    """Row n (1..3) of the job board: one button over the whole row, choosing board row n - 1."""
    m = "m%d_" % n
    cells = [
        label(m + "Destination", [0, 0.5], [30, 0], "-", size=(380, 60), font=40),
        label(m + "Type", [0, 0.5], [420, 0], "-", size=(260, 60)),
        label(m + "Details", [0, 0.5], [690, 0], "0", size=(150, 60)),
        currency_icon(m + "CurrencyCoin", [0, 0.5], [880, 0], True),
        currency_icon(m + "CurrencyCash", [0, 0.5], [880, 0], False, active=False),
        label(m + "Reward", [0, 0.5], [920, 0], "0", size=(240, 60), font=40),
        label(m + "Exp", [0, 0.5], [1180, 0], "0", size=(130, 60)),
        label("XP", [0, 0.5], [1290, 0], "XP", size=(70, 60), font=28),
    ]
    return obj("Row%d" % n, comps=[rect([0.5, 1], [0, -134 - 150 * (n - 1)], [1400, 130], pivot=[0.5, 1]),
                                   {"type": "Image", "fields": {"color": [0.16, 0.2, 0.3, 0.95]}},
                                   {"type": "Button", "fields": {"onClick": ui("SelectMission", n - 1)}}],
               children=cells)


def job_board():
    header = [label(text, [0, 1], [x + 50, -84], text, size=(w, 44), font=26)
              for text, x, w in [("Destination", 30, 380), ("Job", 420, 260), ("Load", 690, 150),
                                 ("Reward", 880, 280), ("Experience", 1180, 200)]]
    # Low enough that its top edge clears the Pause button above it.
    return dialog("JobSelection", [1500, 740], [
        label("Title", [0.5, 1], [0, -14], "Job board", size=(1000, 64), font=52, align=0)] + header +
        [job_row(n) for n in (1, 2, 3)] + [
        button("Close", [0.5, 0], [0, 25], "Not now", on_click=ui("OnBack"), size=(360, 100))], DIALOG)


def job_reward():
    return dialog("Reward", [1000, 700], [
        label("Title", [0.5, 1], [0, -30], "Job delivered!", size=(900, 70), font=56, align=0),
        label("PayLabel", [0.5, 1], [-300, -150], "You earn", size=(300, 60), font=34),
        currency_icon("rewardCurrencyCoin", [0.5, 1], [40, -180], True),
        currency_icon("rewardCurrencyCash", [0.5, 1], [40, -180], False, active=False),
        label("rewardValue", [0.5, 1], [80, -150], "0", size=(400, 60), font=48, pivot=[0, 1]),
        label("ExpLabel", [0.5, 1], [-300, -240], "Experience", size=(300, 60), font=34),
        label("rewardExp", [0.5, 1], [80, -240], "0", size=(400, 60), font=48, pivot=[0, 1]),
        label("DoubleLabel", [0.5, 1], [-300, -330], "With an ad", size=(300, 60), font=34),
        currency_icon("rewardDoubleCurrencyCoin", [0.5, 1], [40, -360], True),
        currency_icon("rewardDoubleCurrencyCash", [0.5, 1], [40, -360], False, active=False),
        label("rewardDoubleValue", [0.5, 1], [80, -330], "0", size=(400, 60), font=48, pivot=[0, 1]),
        button("Take", [0.5, 0], [-230, 40], "Take", on_click=ui("OnRewardTake"), size=(400, 130), color=PRIMARY),
        button("Double", [0.5, 0], [230, 40], "Watch ad: x2", on_click=ui("OnWatchAdsDoubleReward"), size=(400, 130),
               color=AD_OFFER),
    ], DIALOG)


def fast_travel_offer():
    return dialog("FastTravel", [1000, 480], [
        label("Title", [0.5, 1], [0, -30], "Fast travel to your destination?", size=(940, 70), font=48, align=0),
        label("Hint", [0.5, 1], [0, -120], "Fly there now for 200 XP, or keep flying for 500 XP", size=(940, 50),
              font=30, align=0),
        # Fast travel plays an advertisement: it wears the colour of the game's video offers.
        button("Go", [0.5, 0], [-230, 50], "Fast travel", on_click=ui("OnFastTravelOptionSelection", True),
               size=(400, 130), color=AD_OFFER),
        button("Stay", [0.5, 0], [230, 50], "Keep flying", on_click=ui("OnFastTravelOptionSelection", False),
               size=(400, 130)),
    ], DIALOG)


def level_reward():
    """The level reward; its labels are found by child index: Body/Card/Rewards/CoinRow/CoinBadge/Value is
    0/0/0/0/0/0, .../ExpRow/ExpBadge/Value 0/0/0/2/0/0, Body/Card/DoubleOffer 0/0/2 and its button's
    caption 0/0/2/1/0."""
    def badge(name, text):
        return obj(name, comps=[rect([0, 0.5], [260, 0], [300, 70], pivot=[0, 0.5])],
                   children=[label("Value", [0, 0.5], [0, 0], text, size=(300, 70), font=48)])
    rewards = obj("Rewards", comps=[rect([0.5, 1], [0, -130], [800, 220], pivot=[0.5, 1])], children=[
        obj("CoinRow", comps=[rect([0, 1], [0, 0], [800, 80], pivot=[0, 1])], children=[
            badge("CoinBadge", "0"), label("Caption", [0, 0.5], [20, 0], "Coins", size=(220, 60), font=34)]),
        obj("Divider", comps=[rect([0, 1], [0, -95], [800, 4], pivot=[0, 1]),
                              {"type": "Image", "fields": {"color": [1, 1, 1, 0.2], "raycastTarget": False}}]),
        obj("ExpRow", comps=[rect([0, 1], [0, -110], [800, 80], pivot=[0, 1])], children=[
            badge("ExpBadge", "0"), label("Caption", [0, 0.5], [20, 0], "Experience", size=(220, 60), font=34)]),
    ])
    offer = obj("DoubleOffer", comps=[rect([0.5, 0], [0, 20], [800, 130], pivot=[0.5, 0])], children=[
        label("Caption", [0, 0.5], [0, 0], "Watch an ad for", size=(300, 60), font=34),
        button("Offer", [1, 0.5], [0, 0], "0", on_click=ui("TakeMissionDoubleReward"), size=(420, 120), color=AD_OFFER),
    ])
    card = obj("Card", comps=[rect([0.5, 1], [0, 0], [1000, 560], pivot=[0.5, 1])], children=[
        rewards, label("Title", [0.5, 1], [0, -30], "Mission complete!", size=(900, 70), font=56, align=0), offer])
    body = obj("Body", comps=[rect([0.5, 0.5], [0, 0], [1000, 720]),
                              {"type": "Image", "fields": {"color": list(DIALOG), "raycastTarget": False}}], children=[
        card,
        obj("Buttons", comps=[rect([0.5, 0], [0, 30], [1000, 130], pivot=[0.5, 0])], children=[
            button("Take", [0.5, 0.5], [-230, 0], "Take", on_click=ui("TakeMissionReward"), size=(400, 120),
                   color=PRIMARY),
            button("Next", [0.5, 0.5], [230, 0], "Next mission", on_click=ui("NextMission"), size=(400, 120))])])
    return panel("MissionReward", None, None, None, [body], active=False, color=BACKDROP, modal=True)


COUNTDOWN = "Canvas/HUD/LevelGoals/Countdown"
LEVEL_TIME_LIMIT = 120  # seconds to fly a level course, about twice what a straight run takes


def countdown():
    """The level's time limit beside the goal counter: a dial of the share left and mm:ss. It runs
    only while the goal counter is shown, so only in a level mission, and stops with it at the finish.
    It holds while the first flight's choice of controls or its hints are up."""
    dial = obj("Dial", comps=[rect([0, 0.5], [0, 0], [60, 60], pivot=[0, 0.5]),
                              {"type": "Image", "fields": {"color": [1.0, 0.8, 0.15, 1], "filled": True,
                                                           "raycastTarget": False}}])
    time_left = label("TimeLeft", [0, 0.5], [74, 0], "%ds" % LEVEL_TIME_LIMIT, size=(150, 70), font=44, pivot=[0, 0.5])
    return obj("Countdown", comps=[rect([1, 0.5], [-20, 0], [230, 70], pivot=[1, 0.5]), {"type": "CountdownExample",
               "fields": {"LevelFailWindow": ref("Canvas/HUD/LevelFail"),
                          "countdownCircleTimer": ref(COUNTDOWN + "/Dial", "Image"),
                          "countdownText": ref(COUNTDOWN + "/TimeLeft", "Text"),
                          "startTime": LEVEL_TIME_LIMIT,
                          "holdWhileShown": [ref(UI + "/InputSelectionWindow"), ref(UI + "/FirstFlightHints")]}}],
               children=[dial, time_left])


def answered_only_by_its_buttons(window):
    """A prompt that keeps the back inputs: they neither close it nor pause the flight behind it."""
    window["components"].append(closes_on_back([]))
    return window


def level_fail():
    """The window the countdown puts up when the time runs out: the game stands still until the
    pilot flies the same mission again."""
    return answered_only_by_its_buttons(dialog("LevelFail", [900, 420], [
        label("Title", [0.5, 1], [0, -30], "Time is up!", size=(800, 70), font=56, align=0),
        label("Hint", [0.5, 1], [0, -115], "Fly through every ring before the clock runs out", size=(840, 50),
              font=30, align=0),
        button("Retry", [0.5, 0], [0, 50], "Try again", on_click=[call(COUNTDOWN, "CountdownExample", "TimeoutRestart")],
               size=(400, 130), color=PRIMARY),
    ], (0.25, 0.05, 0.05, 0.92)))


STORE_PAGE = "https://play.google.com/store/apps/details?id=com.kestrova.game"
STAR_FULL = "ui/star_full"
STAR_EMPTY = "ui/star_empty"


def rate_us():
    """The rating prompt the career shows after the first paid job: five stars, rate or not now."""
    here = "Canvas/HUD/RateUs"
    card = here + "/Card"

    def star(k):
        o = button("Star%d" % k, [0.5, 0.5], [-260 + 130 * (k - 1), 20], "", size=(110, 110),
                   on_click=[call(here, "RateUsMenu", "RateStar", k), call(here, "RateUsMenu", "Highlight", k)])
        image = o["components"][1]["fields"]
        image["color"] = [1.0, 0.82, 0.2, 1]
        image["sprite"] = STAR_EMPTY
        o.pop("children")
        return o
    menu = {"type": "RateUsMenu", "fields": {
        "googlePlayLink": STORE_PAGE,
        "yesButton": ref(card + "/Yes", "Button"),
        "noButton": ref(card + "/No", "Button"),
        "stars": [ref(card + "/Star%d" % k) for k in range(1, 6)],
        "star_full": STAR_FULL,
        "star_null": STAR_EMPTY}}
    o = dialog("RateUs", [900, 520], [
        label("Title", [0.5, 1], [0, -30], "Enjoying the flight?", size=(840, 70), font=52, align=0),
        label("Hint", [0.5, 1], [0, -105], "Tell us with a few stars", size=(840, 50), font=30, align=0)] +
        [star(k) for k in range(1, 6)] + [
        button("Yes", [0.5, 0], [-200, 40], "Rate", size=(340, 120), color=PRIMARY),
        button("No", [0.5, 0], [200, 40], "Not now", size=(340, 120))], DIALOG)
    o["components"].append(menu)
    return o


# The world map: cities from x 0..8000, z -400..4200 drawn 0.12 canvas units per world unit,
# centred on the canvas, so the map is 960 wide and fits a 4:3 screen (1440 wide) with its names.
MAP_SCALE = 0.12
MAP_CENTRE = (4000, 1900)


def city_on_map(k, name, x, z):
    at = [r((x - MAP_CENTRE[0]) * MAP_SCALE), r((z - MAP_CENTRE[1]) * MAP_SCALE)]
    dot = obj("Marker", comps=[rect([0.5, 0.5], [0, 0], [18, 18]),
                               {"type": "Image", "fields": {"color": [1, 0.8, 0.2, 1], "raycastTarget": False}}])
    name_label = label("Name", [0.5, 0.5], [0, -36], name, size=(260, 50), font=30, align=0)
    return obj("City%d" % k, comps=[rect([0.5, 0.5], at, [0, 0])], children=[dot, name_label])


SETTINGS = "Canvas/HUD/Settings"


def settings_open(path=SETTINGS):
    return [call(path, "SettingsPanel", "Open")]


def settings_window(path=SETTINGS, covered=(), extra=None):
    """The settings window at path: volume, inverted pitch, sensitivity and the control scheme, one
    row each with its value and the buttons that change it; the flight's and the menu's alike."""
    def go(method):
        return [call(path, "SettingsPanel", method)]

    def row(n, name, minus, plus=None):
        y = -120 - 125 * n
        kids = [label(name, [0.5, 1], [-150, y - 20], "-", size=(560, 70), font=40)]
        if plus is None:
            kids.append(button(name + "Change", [0.5, 1], [300, y], "Change", on_click=go(minus), size=(220, 110)))
        else:
            kids.append(button(name + "Down", [0.5, 1], [210, y], "-", on_click=go(minus), size=(110, 110)))
            kids.append(button(name + "Up", [0.5, 1], [350, y], "+", on_click=go(plus), size=(110, 110)))
        return kids
    card = (
        [label("Title", [0.5, 1], [0, -30], "Settings", size=(800, 70), font=56, align=0)] +
        row(0, "Volume", "OnVolumeDown", "OnVolumeUp") + row(1, "Invert", "OnInvertPitch") +
        row(2, "Sensitivity", "OnSensitivityDown", "OnSensitivityUp") + row(3, "Scheme", "OnControlScheme") +
        [button("Done", [0.5, 0], [0, 30], "Done", on_click=go("Close"), size=(400, 110), color=PRIMARY)])
    o = dialog(path.split("/")[-1], [1000, 780], card, DIALOG)
    fields = {"volumeText": ref(path + "/Card/Volume", "Text"),
              "invertText": ref(path + "/Card/Invert", "Text"),
              "sensitivityText": ref(path + "/Card/Sensitivity", "Text"),
              "schemeText": ref(path + "/Card/Scheme", "Text"),
              "covered": [ref(c) for c in covered]}
    fields.update(extra or {})
    o["components"].append({"type": "SettingsPanel", "fields": fields})
    o["components"].append(closes_on_back(go("Close")))
    return opaque_window(o)


def closes_on_back(calls, only_over_another_window=False):
    """The back inputs close this window, when it is the topmost open one, with these calls."""
    fields = {"onBack": calls}
    if only_over_another_window:
        fields["onlyOverAnotherWindow"] = True
    return {"type": "ClosesOnBack", "fields": fields}


def first_flight_hints():
    """The first flight's hints, filled for the chosen scheme by FirstFlightHints: a tap anywhere on
    the window closes it, as does its button."""
    dismiss = ui_hints("Dismiss")
    o = dialog("FirstFlightHints", [1500, 720], [
        label("Title", [0.5, 1], [0, -25], "Your first flight", size=(1200, 70), font=52, align=0),
        label("Body", [0.5, 1], [0, -110], "", size=(1400, 440), font=36, pivot=[0.5, 1]),
        button("GotIt", [0.5, 0], [0, 30], "Got it", on_click=dismiss, size=(400, 110), color=PRIMARY),
    ], DIALOG)
    o["components"].append({"type": "Button", "fields": {"onClick": dismiss}})
    return o


def ui_hints(method):
    return [call(UI, "FirstFlightHints", method)]


# ---------------------------------------------------------------- HUD feedback

CAPTION = [0.72, 0.82, 0.95, 1]  # the small captions beside readouts and balances
SYSTEMS = UI + "/Controls/Systems/"
WINDOW_BUTTON = [0.1, 0.14, 0.2, 1.0]  # BUTTON on a window's card: opaque, a shade lighter than the card
MAP_BUTTON = [0.22, 0.32, 0.48, 1.0]   # a button on the world map's dark blue
SYSTEM_ON = [0.12, 0.5, 0.26, 0.95]     # a system button whose system is on (gear down)


def caption(name, anchor, pos, text, size, font=26):
    o = label(name, anchor, pos, text, size=size, font=font)
    o["components"][1]["fields"]["color"] = CAPTION
    return o


def readout_panel():
    """The flight readouts, each after its caption: height and distance are both in feet."""
    rows = [("Power", "Power", "0 %"), ("Speed", "Speed", "0 mph"), ("Ground", "Height", "0 ft"),
            ("Distance", "Distance", "0 ft")]
    children = []
    for k, (name, text, value) in enumerate(rows):
        children.append(caption(name + "Caption", [0, 1], [10, -10 - 60 * k], text, (130, 56)))
        children.append(label(name, [0, 1], [150, -10 - 60 * k], value, size=(250, 56)))
    readouts = panel("Panel", [0, 1], [20, -20], [410, 260], children, color=(0, 0, 0, 0.35))
    # A level mission hides the distance row (CAREER_ONLY): the background ends under the height.
    readouts["components"].append({"type": "FitsShownRows"})
    return readouts


def info_panel():
    """The destination after its caption, the balances after their coin and cash signs. Short
    enough to end above the minimap below the banner's strip. Without a job a note on where the
    jobs are stands in the destination's place."""
    info = panel("Info", [1, 1], [-20, -20], [420, 176], [
        caption("DestinationCaption", [0, 1], [10, -8], "Fly to", (100, 52)),
        label("Destination", [1, 1], [-10, -8], "None", size=(300, 52)),
        caption("NoJob", [0.5, 1], [0, -8], NO_JOB, (400, 52), font=28),
        currency_icon("CoinIcon", [0, 1], [40, -88], True),
        label("Coins", [1, 1], [-10, -62], "0", size=(340, 52)),
        currency_icon("CashIcon", [0, 1], [40, -142], False),
        label("Cash", [1, 1], [-10, -116], "0", size=(340, 52)),
    ], color=(0, 0, 0, 0.35))
    info["children"][2]["components"][1]["fields"]["alignment"] = 0
    # Once the station is flown into and its board closed without a job, the note opens the board.
    info["children"][2]["components"].append({"type": "Button", "fields": {"onClick": ui("PromptMissions"),
                                                                          "interactable": False}})
    info["components"].append({"type": "DestinationLine", "fields": {
        "destination": ref(UI + "/Info/Destination", "Text"), "caption": ref(UI + "/Info/DestinationCaption"),
        "noJob": ref(UI + "/Info/NoJob"),
        "withDestination": [ref(UI + "/Panel/DistanceCaption"), ref(UI + "/Panel/Distance")],
        "jobSystem": ref("Career", "JobSystem"), "toStation": NO_JOB, "toBoard": NO_JOB_BOARD}})
    return info


NO_JOB = "No job: fly into the blue gate"
NO_JOB_BOARD = "No job: tap here for the board"


def system_button(name, pos, text, method, send=fc):
    """A system's button with a word for its state under the caption, which moves up for it."""
    o = button(name, [0, 0], pos, text, on_click=send(method))
    placement = o["children"][0]["components"][0]["fields"]
    placement["anchoredPosition"], placement["sizeDelta"] = [0, 16], [150, 70]
    o["children"].append(label("State", [0.5, 0], [0, 6], "", size=(140, 34), font=22, align=0, pivot=[0.5, 0]))
    return o


def joystick_input(yaw_buttons):
    """The joystick scheme's controls: the stick at the bottom left, the yaw buttons beside it. The
    stick's disc is dark, so its light ring and knob show over the runway's white markings too."""
    return panel("JoystickInput", [0, 0], [0, 0], [900, 520], [
        obj("Stick", comps=[rect([0, 0], [260, 260], [300, 300], pivot=[0.5, 0.5]),
                            {"type": "Image", "fields": {"color": [0.05, 0.07, 0.12, 0.45]}},
                            {"type": "Joystick", "fields": {"radius": 130}}]),
    ] + yaw_buttons, active=False)


def scheme_hints():
    """Under the two choices of the controls' window, what each gives: the card is 420 high, its
    buttons 140 high at 40 below its middle."""
    return [label("JoystickHint", [0.5, 0.5], [-220, -150], "Drag a stick to steer", size=(380, 50), font=26, align=0),
            label("KeysHint", [0.5, 0.5], [220, -150], "Hold a button for each move", size=(380, 50), font=26,
                  align=0)]


def level_up_notice():
    """The level-up's notice at the top, under the Pause and Map buttons, the size of a level
    mission's ring count. Drawn over the dialog that paid it; it takes no touches."""
    body = label("Text", [0.5, 0.5], [0, 0], "", size=(500, 76), font=28, align=0)
    text_colour = [1.0, 0.88, 0.3, 1]
    body["components"][1]["fields"]["color"] = text_colour
    holder = panel("LevelUp", None, None, None, [
        panel("Notice", [0.5, 1], [0, -150], [520, 80], [body], active=False, color=(0.05, 0.07, 0.12, 1))])
    holder["components"].append({"type": "LevelUpNotice", "fields": {
        "notice": ref("Canvas/HUD/LevelUp/Notice"), "text": ref("Canvas/HUD/LevelUp/Notice/Text", "Text"),
        "bank": ref("Managers", "CurrencyManager")}})
    return holder


def system_buttons(send=fc, flight=True):
    """Two rows of two beside the throttle (a row of four would run into the yaw buttons on a
    4:3 screen, whose canvas is only 1440 wide); gear, brakes and lights lit while on. send makes
    a button's calls; without flight the states are shown once a plane is handed to them."""
    systems = panel("Systems", [1, 0], [-180, 20], [310, 230], [
        system_button("Gear", [0, 120], "Gear", "OnWheelsOpen", send),
        system_button("Brakes", [160, 120], "Brakes", "BrakesEnabled", send),
        system_button("Lights", [0, 0], "Lights", "OnLightsEnable", send),
        button("Camera", [0, 0], [160, 0], "Camera", on_click=send("OnCamerapositionChange")),
    ])
    fields = {"flight": ref(FC, "FlightController")} if flight else {}
    fields.update({"onColor": SYSTEM_ON, "offColor": BUTTON})
    for name in ("Gear", "Brakes", "Lights"):
        fields[name.lower()] = ref(SYSTEMS + name, "Image")
        fields[name.lower() + "State"] = ref(SYSTEMS + name + "/State", "Text")
    systems["components"].append({"type": "SystemButtonStates", "fields": fields})
    return systems


def covering_window(card, below, over_flight=BACKDROP):
    """Turns a window's card into a window over the whole screen: a backdrop opaque, taking every
    touch the card does not, while one of the windows below is open, so none of theirs shows
    through or is pressed. Over the flight alone it has the colour over_flight, and takes the
    touches only when that colour can be seen. The card keeps its content, under Card."""
    name, active = card["name"], card.pop("active", True)
    card["name"] = "Card"
    window = panel(name, None, None, None, [card], active=active, color=over_flight, modal=over_flight[3] > 0)
    window["components"].append({"type": "WindowCover", "fields": {
        "below": [ref(UI + "/" + b) for b in below], "dimmed": list(over_flight),
        "touchesOverFlight": over_flight[3] > 0}})
    return window


# The windows of the HUD that open over the flight or over each other.
WINDOWS = ["JobSelection", "Reward", "FastTravel", "MissionReward", "RateUs", "LevelFail", "Failure", "PausePanel",
           "LevelsPausePanel", "InputSelectionWindow", "FirstFlightHints"]
DIALOGS_UNDER_PAUSE = ["JobSelection", "Reward", "FastTravel", "MissionReward", "RateUs", "LevelFail"]


def opaque_window(window):
    """A window's card and buttons drawn opaque, so they read clearly over any picture; its
    backdrop keeps its dimming, the dividers their faintness."""
    def walk(o):
        for c in o.get("components", []):
            f = c.get("fields", {})
            if c["type"] == "Image" and len(f.get("color", [])) == 4 and f["color"][3] >= 0.7:
                f["color"] = list(WINDOW_BUTTON) if list(f["color"]) == BUTTON else list(f["color"][:3]) + [1.0]
        for child in o.get("children", []):
            walk(child)
    for child in window.get("children", []):
        walk(child)
    return window


def opaque_windows(hud_obj):
    """Cards and buttons of every window of the HUD drawn opaque (opaque_window)."""
    for window in hud_obj["children"]:
        if window["name"] in WINDOWS:
            opaque_window(window)


def world_map_view():
    return {"type": "WorldMapView", "fields": {
        "hud": ref(UI, "InGameUIHandler"), "flight": ref(FC, "FlightController"),
        "route": ref("MinimapRoute", "MinimapLine"), "mapScale": MAP_SCALE, "mapCentre": list(MAP_CENTRE)}}


# What only the career uses, hidden in a level mission: a level starts in the air and ends in the
# air, with no job, no destination and no landing.
CAREER_ONLY = ["Seatbelt", "Controls/Systems/Gear", "Controls/Systems/Brakes", "Panel/DistanceCaption",
               "Panel/Distance"]


def hud():
    readouts = readout_panel()
    info = info_panel()
    keys = panel("ButtonInput", [0, 0], [0, 0], [900, 420], [hold(*b) for b in ATTITUDE_BUTTONS], active=False)
    joystick = joystick_input([hold(*b) for b in YAW_BUTTONS])
    throttle = obj("Throttle", comps=[rect([1, 0], [-60, 60], [90, 520], pivot=[1, 0]),
                                      {"type": "Slider", "fields": {"minValue": 0, "maxValue": 2.5, "value": 0}}])
    systems = system_buttons()
    # The map button goes with the flight controls: hidden while paused and on the map itself.
    map_button = button("Map", [0.5, 1], [70, -20], "Map", on_click=ui("OnWorldMapEnable"), size=(130, 110))
    controls = panel("Controls", None, None, None, [keys, joystick, throttle, systems, map_button, trim_control()])
    selection = covering_window(panel("InputSelectionWindow", [0.5, 0.5], [0, 0], [900, 420], [
        label("Title", [0.5, 1], [0, -30], "Choose your controls", size=(800, 60), font=44, align=0),
        button("UseJoystick", [0.5, 0.5], [-220, -40], "Joystick", on_click=ui("OnInputType", True), size=(360, 140)),
        button("UseKeys", [0.5, 0.5], [220, -40], "Buttons", on_click=ui("OnInputType", False), size=(360, 140)),
    ] + scheme_hints(), active=False, color=(0.05, 0.07, 0.12, 0.98)), ["PausePanel", "LevelsPausePanel"],
        over_flight=(0, 0, 0, 0))
    # Over the pause menu back returns to it; the first flight's choice has to be made.
    selection["components"].append(closes_on_back(ui("CloseInputSelectionWindow"), only_over_another_window=True))
    failure = answered_only_by_its_buttons(dialog("Failure", [900, 460], [
        label("Title", [0.5, 1], [0, -30], "You crashed!", size=(800, 70), font=56, align=0),
        button("Restart", [0.5, 0.5], [-220, -60], "Restart", on_click=ui("OnRestart", False), size=(360, 140)),
        button("Continue", [0.5, 0.5], [220, -60], "Continue", on_click=ui("OnRestart", True), size=(360, 140),
               color=PRIMARY),
    ], (0.25, 0.05, 0.05, 0.92)))
    world_map = panel("WorldMap", None, None, None, [
        label("Title", [0.5, 1], [0, -40], "World map", size=(800, 70), font=56, align=0)] + [
        city_on_map(k, name, x, z) for k, (name, x, z, _) in enumerate(CITIES)],
        active=False, color=(0.05, 0.12, 0.2, 1))
    world_map["components"] += [world_map_view(), closes_on_back(ui("OnWorldMapResume"))]
    pause_panel = covering_window(panel("PausePanel", [0.5, 0.5], [0, 0], [700, 720], [
        label("Title", [0.5, 1], [0, -30], "Paused", size=(600, 70), font=56, align=0),
        button("Resume", [0.5, 0.5], [0, 150], "Resume", on_click=ui("OnResume"), size=(420, 110)),
        button("Controls", [0.5, 0.5], [0, 25], "Controls", on_click=ui("OpenInputSelectionWindow"), size=(420, 110)),
        button("Settings", [0.5, 0.5], [0, -100], "Settings", on_click=settings_open(), size=(420, 110)),
        button("Garage", [0.5, 0.5], [0, -225], "Garage", on_click=fc("OnGarageReturn"), size=(420, 110)),
    ], active=False, color=(0.05, 0.07, 0.12, 0.92)), DIALOGS_UNDER_PAUSE)
    pause_panel["components"].append(closes_on_back(ui("OnResume")))
    levels_pause = covering_window(panel("LevelsPausePanel", [0.5, 0.5], [0, 0], [700, 600], [
        label("Title", [0.5, 1], [0, -30], "Paused", size=(600, 70), font=56, align=0),
        button("Resume", [0.5, 0.5], [0, 90], "Resume", on_click=ui("OnResume"), size=(420, 110)),
        button("Settings", [0.5, 0.5], [0, -35], "Settings", on_click=settings_open(), size=(420, 110)),
        button("Garage", [0.5, 0.5], [0, -160], "Garage", on_click=fc("OnGarageReturn"), size=(420, 110)),
    ], active=False, color=(0.05, 0.07, 0.12, 0.92)), DIALOGS_UNDER_PAUSE)
    levels_pause["components"].append(closes_on_back(ui("OnResume")))
    # The ring count and clock at the left under the readouts, below where the career's seatbelt
    # bonus sits: a level's rings lie ahead near the horizon, high in the picture under Pause and
    # Map, and a counter there would hide the course.
    goals = panel("LevelGoals", [0, 1], [20, -400], [520, 80], [
        label("CurrentGoals", [0, 0.5], [20, 0], "0 / 8", size=(240, 70), font=44, pivot=[0, 0.5]),
        countdown()], active=False, color=(0, 0, 0, 0.35))
    pause = button("Pause", [0.5, 1], [-70, -20], "Pause", on_click=ui("OnPause"), size=(130, 110))
    back = button("Back", [0, 1], [20, -20], "Back", on_click=ui("OnWorldMapResume"), size=(180, 110), active=False,
                  color=MAP_BUTTON)

    seatbelt = button("Seatbelt", [0, 1], [20, -300], "Seatbelts on: +125 XP", on_click=ui("OnSeatbeltExpReward"),
                      size=(360, 80))
    hud_path = "Canvas/HUD/"
    rows = {}
    for n in (1, 2, 3):
        for part in ("Destination", "Type", "Details", "Reward", "Exp"):
            rows["m%d_%s" % (n, part)] = ref(hud_path + "JobSelection/Card/Row%d/m%d_%s" % (n, n, part), "Text")
        for part in ("CurrencyCoin", "CurrencyCash"):
            rows["m%d_%s" % (n, part)] = ref(hud_path + "JobSelection/Card/Row%d/m%d_%s" % (n, n, part))
    reward_fields = {name: ref(hud_path + "Reward/Card/" + name, "Text")
                     for name in ("rewardValue", "rewardDoubleValue", "rewardExp")}
    reward_fields.update({name: ref(hud_path + "Reward/Card/" + name) for name in (
        "rewardCurrencyCoin", "rewardCurrencyCash", "rewardDoubleCurrencyCoin", "rewardDoubleCurrencyCash")})

    handler = {"type": "InGameUIHandler", "fields": {
        "jobSystem": ref("Career", "JobSystem"),
        "levelHandler": ref("Plane", "LevelHandler"),
        "Controls": ref("Canvas/HUD/Controls"),
        "JobSelection": ref(hud_path + "JobSelection"),
        "Reward": ref(hud_path + "Reward"),
        "MissionReward": ref(hud_path + "MissionReward"),
        "FastTravel": ref(hud_path + "FastTravel"),
        "Failure": ref("Canvas/HUD/Failure"),
        "InputSelectionWindow": ref("Canvas/HUD/InputSelectionWindow"),
        "ButtonInput": ref("Canvas/HUD/Controls/ButtonInput"),
        "JoystickInput": ref("Canvas/HUD/Controls/JoystickInput"),
        "WorldMap": ref("Canvas/HUD/WorldMap"),
        "Pause": ref("Canvas/HUD/Pause"),
        "Back": ref("Canvas/HUD/Back"),
        "Panel": ref("Canvas/HUD/Panel"),
        "PausePanel": ref("Canvas/HUD/PausePanel"),
        "LevelsPausePanel": ref("Canvas/HUD/LevelsPausePanel"),
        "LevelGoals": ref("Canvas/HUD/LevelGoals"),
        # The plane waits under the crash prompt (time stands still there anyway in a solo flight).
        "holdFlightWhileShown": [ref(hud_path + "Failure")],
        "careerOnly": [ref(hud_path + piece) for piece in CAREER_ONLY],
        "destination": ref("Canvas/HUD/Info/Destination", "Text"),
        "Ground": ref("Canvas/HUD/Panel/Ground", "Text"),
        "Distance": ref("Canvas/HUD/Panel/Distance", "Text"),
        "Power": ref("Canvas/HUD/Panel/Power", "Text"),
        "Speed": ref("Canvas/HUD/Panel/Speed", "Text"),
        "CurrentGoals": ref("Canvas/HUD/LevelGoals/CurrentGoals", "Text"),
        "currentCoin": ref("Canvas/HUD/Info/Coins", "Text"),
        "currentCash": ref("Canvas/HUD/Info/Cash", "Text"),
        "seatbeltText": ref(hud_path + "Seatbelt")}}
    hints_component = {"type": "FirstFlightHints", "fields": {
        "hud": ref("Canvas/HUD", "InGameUIHandler"),
        "window": ref(hud_path + "FirstFlightHints"),
        "body": ref(hud_path + "FirstFlightHints/Card/Body", "Text")}}
    handler["fields"].update(rows)
    handler["fields"].update(reward_fields)
    hud_obj = obj("HUD", comps=[handler, hints_component], children=[
        # Later children draw on top: pausing works over the career's dialogs, and the controls'
        # choice opens from the pause panel.
        readouts, info, controls, pause, goals, seatbelt, world_map, back, job_board(), job_reward(),
        fast_travel_offer(), level_reward(), rate_us(), level_fail(), pause_panel, levels_pause, failure,
        selection, first_flight_hints(), level_up_notice(), settings_window(
            SETTINGS, covered=[hud_path + "PausePanel", hud_path + "LevelsPausePanel"],
            extra={"hud": ref("Canvas/HUD", "InGameUIHandler"), "pilot": ref("Plane", "PilotInput")})])
    opaque_windows(hud_obj)
    # The top banner's strip is kept from the first frame: the HUD does not jump when it comes.
    return obj("Canvas", layer="UI", comps=[{"type": "BannerSpace", "fields": {"height": 64}}], children=[hud_obj])


# ---------------------------------------------------------------- plane, cameras, managers

def plane():
    positions = [((-2, 0.8, -4), (10, 25, 0)), ((5, 1, 0), (5, -90, 0)), ((0, 1.2, 6), (8, 180, 0)),
                 ((0, 6, -1), (80, 0, 0))]
    fixed = obj("FixedCameras", comps=[{"type": "GamePlaneOffset", "fields": {
        "cameraPosition": ref("Plane/FixedCameras/CameraPosition"),
        "positions": [ref("Plane/FixedCameras/Pos%d" % i) for i in range(4)]}}],
        children=[obj("CameraPosition", pos=positions[0][0], rot=positions[0][1],
                      comps=[{"type": "Camera", "fields": {"depth": 1}}])] +
        [obj("Pos%d" % i, pos=p, rot=rt) for i, (p, rt) in enumerate(positions)])
    # The minimap sits between the throttle and the Info panel, which a top banner pushes down.
    minimap = obj("MinimapCamera", pos=(0, 600, 0), rot=(90, 0, 0), comps=[
        {"type": "Camera", "fields": {"orthographic": True, "orthographicSize": 500, "depth": 2,
                                       "viewportMin": [0.76, 0.545], "viewportMax": [0.96, 0.74]}},
        {"type": "CameraStabilization"}, {"type": "MinimapMarker"},
        {"type": "MinimapDestinationArrow", "fields": {"route": ref("MinimapRoute", "MinimapLine")}}])
    return obj("Plane", layer="Plane", comps=[{"type": "LevelHandler", "fields": {
        "nextScene": 0,
        "controller": ref("Plane", "FlightController"),
        "jobSysytem": ref("Career", "JobSystem"),
        "cityHandler": ref("Cities", "CityHandler"),
        "sphereCollider": ref("Plane", "SphereCollider")}},
        {"type": "SphereCollider", "fields": {"radius": 4, "isTrigger": True}}, {"type": "FlightController", "fields": {
        "speed": 12, "speedLimit": 0.75, "yawConstant": 20,
        "uIHandler": ref("Canvas/HUD", "InGameUIHandler"),
        "lineRenderer": ref("GuideLine", "WorldLine"),
        "stickInput": ref("Canvas/HUD/Controls/JoystickInput/Stick", "Joystick"),
        "slider": ref("Canvas/HUD/Controls/Throttle", "Slider"),
        "camController": ref("Plane/FixedCameras", "GamePlaneOffset"),
        "CVC": ref("FollowCamera", "VirtualCameraRig")}},
        {"type": "PilotInput", "fields": {
            "flight": ref("Plane", "FlightController"),
            "trimText": ref("Canvas/HUD/Controls/Trim/TrimSetting", "Text")}}],
        children=[fixed, minimap])


def templates():
    return obj("Templates", active=False, children=[
        obj("DragPoint", pos=(0, 0, 10)),
        obj("Safety", layer="Plane", comps=[{"type": "SphereCollider", "fields": {"radius": 0.25}}]),
    ])


def managers():
    return obj("Managers", comps=[
        {"type": "AdManager"},
        {"type": "UserParameters"},
        {"type": "CurrencyManager", "fields": {"userCurrency": ref("Managers", "UserParameters")}},
        {"type": "PlaneLoader", "fields": {
            "plane": ref("Plane"),
            "dragPoint": ref("Templates/DragPoint"),
            "FC": ref("Plane", "FlightController"),
            "CVC": ref("FollowCamera", "VirtualCameraRig"),
            "camPositioning": ref("Plane/FixedCameras", "GamePlaneOffset"),
            "cityHandler": ref("Cities", "CityHandler"),
            "safety": ref("Templates/Safety"),
            "missionTypeSpawnPosition": ref("LevelSpawn")}}])


def flight_scene():
    cities = obj("Cities", comps=[{"type": "CityHandler", "fields": {
        "Cities": [ref("Cities/" + c[0], "City") for c in CITIES]}}],
        children=[city_object(*c) for c in CITIES])
    return {"scene": {"objects": [
        obj("Sun", rot=(50, -30, 0), comps=[{"type": "Light", "fields": {"kind": 0, "intensity": 1.1}}]),
        cities,
        ground(),
        hills(),
        scenery_objects(),
        # A level mission's course is built under the spawn point; the pointer shows its next goal,
        # and in a career flight the job station while one stands.
        obj("LevelSpawn", pos=LEVEL_SPAWN, comps=[{"type": "NextGoalPointer", "fields": {
            "views": [ref("FollowCamera", "Camera"), ref("Plane/FixedCameras/CameraPosition", "Camera")],
            "jobSystem": ref("Career", "JobSystem")}}]),
        obj("GuideLine", comps=[{"type": "WorldLine", "enabled": False, "fields": {"width": 2}}]),
        obj("MinimapRoute", scale=[20, 1, 20], comps=[{"type": "MinimapLine", "fields": {"thickness": 5}}]),
        templates(),
        obj("FollowCamera", tag="MainCamera", comps=[
            {"type": "Camera", "fields": {"fieldOfView": 60}},
            {"type": "VirtualCameraRig", "fields": {"followOffset": [0, 1.33, -4], "damping": 0.15,
                                                    "cutDistance": 150}}]),
        plane(),
        obj("Keyboard", comps=[{"type": "KeyboardFlight", "fields": {
            "flight": ref("Plane", "FlightController"),
            "pilot": ref("Plane", "PilotInput")}}]),
        obj("Career", comps=[
            {"type": "JobSystem", "fields": {
                "currencyManager": ref("Managers", "CurrencyManager"),
                "rateUs": ref("Canvas/HUD/RateUs"),
                "levelHandler": ref("Plane", "LevelHandler"),
                "uIHandler": ref("Canvas/HUD", "InGameUIHandler"),
                "lineRenderer": ref("GuideLine", "WorldLine"),
                "cityHandler": ref("Cities", "CityHandler")}},
            {"type": "MinimapSetup", "fields": {
                "jobSystem": ref("Career", "JobSystem"),
                "cityHandler": ref("Cities", "CityHandler"),
                "lineRenderer": ref("MinimapRoute", "MinimapLine")}}]),
        hud(),
        managers(),
    ]}}


# ---------------------------------------------------------------- streamed templates

def ring(name, pos, rot=(0, 0, 0)):
    gold = [1.0, 0.8, 0.15]
    frame = [obj("Top", pos=(0, 15, 0), comps=[mesh("box", (32, 2, 2), gold, emissive=True)]),
             obj("Bottom", pos=(0, -15, 0), comps=[mesh("box", (32, 2, 2), gold, emissive=True)]),
             obj("Left", pos=(-15, 0, 0), comps=[mesh("box", (2, 32, 2), gold, emissive=True)]),
             obj("Right", pos=(15, 0, 0), comps=[mesh("box", (2, 32, 2), gold, emissive=True)])]
    return obj(name, pos=pos, rot=rot, comps=[box((30, 30, 4), trigger=True), {"type": "DisableOnEnter"}],
               children=frame)


def job_marker(name, trigger, colour):
    """A pad across the runway with four posts, a frame and a tall beam seen from far away; rolling or
    flying low through it is what counts. Round in plan, as the template keeps its own rotation."""
    half = 15
    posts = [obj("Post%d" % k, pos=(sx * half, 7, sz * half), comps=[mesh("cylinder", (1.4, 14, 1.4), colour, emissive=True)])
             for k, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])]
    frame = [obj("Frame%d" % k, pos=p, comps=[mesh("box", sz, colour, emissive=True)])
             for k, (p, sz) in enumerate([((0, 14, -half), (31, 1, 1)), ((0, 14, half), (31, 1, 1)),
                                          ((-half, 14, 0), (1, 1, 31)), ((half, 14, 0), (1, 1, 31))])]
    return {"template": obj(name, comps=[box((2 * half, 16, 2 * half), trigger=True, center=[0, 8, 0]), {"type": trigger}],
                            children=[obj("Pad", pos=(0, 0.05, 0), comps=[mesh("cylinder", (2 * half, 0.1, 2 * half), colour)]),
                                      obj("Beam", pos=(0, 90, 0), comps=[mesh("cylinder", (3, 180, 3), colour, emissive=True)]),
                                      obj("Crown", pos=(0, 182, 0), comps=[mesh("sphere", (9, 9, 9), colour, emissive=True)])] +
                            posts + frame)}


def city_model():
    """Blocks in a ring round the city, three to each quarter and none within 30 degrees of
    the x or z axis: every runway runs along one of them, and its take-off and landing paths
    stay clear of buildings whatever its heading. Round them, drawn only, more buildings."""
    blocks = []
    footprints = []
    for k in range(12):
        a = (k // 3) * 90.0 + 30.0 + (k % 3) * 15.0
        d = 300 + (k % 3) * 90
        hgt = 30 + (k * 37) % 70
        x, z = r(math.cos(math.radians(a)) * d), r(math.sin(math.radians(a)) * d)
        look = scenery.block_look(k)
        footprints.append((x, z, 25))
        blocks.append(obj("Block%d" % k, pos=(x, hgt / 2, z), layer="Obstacles",
                          comps=[box((50, hgt, 50)), scenery.building((50, hgt, 50), look["roof"], look["facade"],
                                                                      (0.4, 0.4, 0.41), look["floor"], look["lit"])]))
    return {"template": obj("City", children=blocks + scenery.city_buildings(footprints))}


def goals():
    return {"template": obj("Goals", children=[
        ring("Ring%d" % k, (0, 60 + 10 * k, -700 + 120 * k)) for k in range(4)])}


COURSE_RINGS = 8
RING_SPACING = 160


def ring_position(n, k):
    """Ring k (0..7) of course n, from the level spawn point."""
    x = math.sin((k + n) * 0.9) * 60 * n / 2
    y = 10 * math.sin(k * 0.7 + n) + 4 * n
    return r(x), r(y), RING_SPACING * (k + 1)


def finish_gate(n):
    """The course's finish one ring spacing past the last ring, in line with it: a green gate wide
    enough to fly through without aiming, whose trigger completes the mission."""
    x, y, z = ring_position(n, COURSE_RINGS - 1)
    green = [0.3, 1.0, 0.45]
    half = 25
    frame = [obj("Top", pos=(0, half, 0), comps=[mesh("box", (2 * half + 2, 3, 3), green, emissive=True)]),
             obj("Left", pos=(-half, 0, 0), comps=[mesh("box", (3, 2 * half + 2, 3), green, emissive=True)]),
             obj("Right", pos=(half, 0, 0), comps=[mesh("box", (3, 2 * half + 2, 3), green, emissive=True)]),
             obj("Banner", pos=(0, half + 6, 0), comps=[mesh("box", (2 * half, 8, 1), [1, 1, 1], emissive=True)])]
    return obj("Finish", pos=(x, y, z + RING_SPACING),
               comps=[box((2 * half, 2 * half, 6), trigger=True), {"type": "MissionComplete"}], children=frame)


def course(n):
    rings = [ring("Goal%d" % (k + 1), ring_position(n, k)) for k in range(COURSE_RINGS)]
    return {"template": obj("Mission%d" % n, children=rings + [finish_gate(n)])}


FIELD_SIZE = (300, 220)
FIELD_CLEARANCE = 40  # kept between a field and a runway's edge


def runway_bounds(x, z, heading, margin):
    """A runway's footprint (headings are multiples of 90) as x0, x1, z0, z1, grown by margin."""
    # The apron at the left of the runway's start lies within its length and this width.
    along, across = RUNWAY_LENGTH / 2 + margin, RUNWAY_WIDTH / 2 + APRON_SIZE[0] + margin
    hx, hz = (along, across) if heading % 180 == 90 else (across, along)
    return x - hx, x + hx, z - hz, z + hz


CROPS = [[0.6, 0.55, 0.3], [0.34, 0.48, 0.2], [0.44, 0.35, 0.24], [0.38, 0.5, 0.24]]


def terrain(i, j):
    """Fields on a tile, but none on a runway (a field lies above the ground and would cover
    it), a lake or a hill; and a few copses."""
    cx, cz = i * TILE + TILE / 2, j * TILE + TILE / 2
    runways = [runway_bounds(x, z, heading, FIELD_CLEARANCE) for _, x, z, heading in CITIES]
    fields = []
    for k in range(4):
        fx, fz = -600 + 400 * k, -300 + 200 * ((k + i + j) % 3)
        wx0, wx1 = cx + fx - FIELD_SIZE[0] / 2, cx + fx + FIELD_SIZE[0] / 2
        wz0, wz1 = cz + fz - FIELD_SIZE[1] / 2, cz + fz + FIELD_SIZE[1] / 2
        if any(wx0 < x1 and x0 < wx1 and wz0 < z1 and z0 < wz1 for x0, x1, z0, z1 in runways):
            continue
        if not scenery.clear_for_field(wx0, wx1, wz0, wz1, HILLS):
            continue
        fields.append(obj("Field%d" % k, pos=(r(fx), 1.05, r(fz)),
                          comps=[mesh("plane", (FIELD_SIZE[0], 0, FIELD_SIZE[1]), CROPS[(k + i) % 4])]))
    copses = [obj("Copse%d" % n, pos=(r(x), 1, r(z)), comps=[{"type": "Forest", "fields": {
        "radius": r(radius), "count": int(radius * 1.2), "seed": seed, "treeHeight": 12, "conifers": 0.3}}])
        for n, ((x, z), radius, seed) in enumerate(scenery.copses(cx, cz, TILE, HILLS, CITIES, (i + 2) * 10 + j + 2))]
    return {"template": obj("Detail", children=fields + copses)}


def main():
    parser = argparse.ArgumentParser(description="Writes the flight scene and the world templates.")
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT,
                        help="the content folder to write into (default: the repository's assets/)")
    out = parser.parse_args().out
    write("scenes/Flight", flight_scene(), out)
    write("City", city_model(), out)
    write("JobPrefabs/JobStation", job_marker("JobStation", "MissionTrigger", [0.2, 0.8, 1.0]), out)
    write("JobPrefabs/Destination", job_marker("Destination", "MissionCompleteTrigger", [0.35, 1.0, 0.4]), out)
    write("Cities/Prefabs/Goals", goals(), out)
    for n in range(1, 6):
        write("Missions/Mission%d" % n, course(n), out)
    for i in TILES_X:
        for j in TILES_Z:
            write("Terrains/" + tile_name(i, j), terrain(i, j), out)


if __name__ == "__main__":
    main()
