#!/usr/bin/env python3
"""Writes the plane catalogue's content: for every plane a parameter asset
(Properties/<name>-Engine), an engine template (airplanes/engines/<name>-Engine), a
graphics template (airplanes/graphics/<name>-Graphics) and the model it shows
(models/planes/<name>.gltf, .bin and .png, made by make_plane_models.py).

The numbers live here, in one table, so the catalogue stays consistent; run it again after
changing them. The templates carry the structure the game relies on: a rigid body, Stats and the gear
animators' setup on the engine root, the centre-of-mass marker as its third child,
"WheelColliders" with one object per wheel, the five named body colliders with their crash
detectors, two gear animators, the lights, a ground sensor that streams terrain detail, and
a graphics root whose second child is hidden wherever the plane is shown.
"""
import argparse
import json
import pathlib
import sys

sys.dont_write_bytecode = True  # the tools folder stays free of caches
from content_layers import layer_number  # noqa: E402
import make_plane_models  # noqa: E402

DEFAULT_OUT = pathlib.Path(__file__).resolve().parent.parent / "assets"
PLANE_LAYER = layer_number("Plane")
SENSOR_LAYER = layer_number("Sensor")  # the ground sensor's trigger

# name, seats, enginePower, fuelCapacity, fuelConsumption, cargo, rating, coinPrice, cashPrice, size
PLANES = [
    ("Wrenlet",      12,  5,  300.0, 100.0,  30, 1,   45000,  2500, 10.0),
    ("HillHopper",   40,  7,  550.0, 150.0,  60, 2,   95000,  4800, 13.0),
    ("Bluewing",     90, 10,  800.0, 190.0, 110, 2,  160000,  8000, 16.0),
    ("CoastRunner", 150, 11, 1000.0, 240.0, 170, 3,  260000, 13000, 20.0),
    ("Tidecrest",   210, 13, 1250.0, 290.0, 230, 3,  390000, 19500, 24.0),
    ("CargoMule",     0, 15, 1500.0, 380.0, 500, 4,  540000, 27000, 27.0),
    ("Farwander",   340, 17, 1800.0, 430.0, 340, 4,  760000, 38000, 30.0),
    ("GrandKestrel",500, 20, 2000.0, 500.0, 450, 5, 1200000, 60000, 36.0),
]


def write(path, doc, out=DEFAULT_OUT):
    f = out / (path + ".json")
    f.parent.mkdir(parents=True, exist_ok=True)
    f.write_text(json.dumps(doc, indent=2) + "\n")


def parameters(p):
    name, seats, power, fuel, cons, cargo, rating, coin, cash, size = p
    return {"type": "PlaneParameters", "fields": {
        "seatCapacity": seats, "enginePower": power, "fuelCapacity": fuel,
        "fuelConsumption": cons, "cargoCapacity": cargo, "rating": rating,
        "coinPrice": coin, "cashPrice": cash, "hangarCameraOffset": size}}


def engine_template(p):
    """The plane's physical parts, sized from its camera size h: length L = h / 9."""
    name, size = p[0], p[9]
    L = size / 9.0
    r = lambda v: round(v, 3)

    def box(obj_name, pos, dims, detect=True):
        comps = [{"type": "BoxCollider", "fields": {"size": [r(d) for d in dims]}}]
        if detect:
            comps.append({"type": "CollisionDetection"})
        return {"name": obj_name, "layer": PLANE_LAYER, "position": [r(v) for v in pos], "components": comps}

    def wheel(obj_name, pos):
        return {"name": obj_name, "layer": PLANE_LAYER, "position": [r(v) for v in pos],
                "components": [{"type": "WheelCollider", "fields": {
                    "radius": r(0.04 * L), "suspensionDistance": r(0.02 * L)}}]}

    def light(obj_name, pos, color):
        return {"name": obj_name, "layer": PLANE_LAYER, "position": [r(v) for v in pos],
                "components": [{"type": "Light", "enabled": False,
                                "fields": {"kind": 1, "color": color, "range": r(3 * L)}}]}

    gear_y = -0.2 * L
    return {"template": {
        "name": name + "-Engine",
        "layer": PLANE_LAYER,
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 1500, "drag": 0.5, "angularDrag": 4}},
            {"type": "Stats"},
            {"type": "AnimatorSetup"},
        ],
        "children": [
            {"name": "Body", "layer": PLANE_LAYER, "children": [
                box("BodyCollider1", [0, 0, 0.33 * L], [0.12 * L, 0.12 * L, 0.34 * L]),
                box("BodyCollider2", [0, 0, 0], [0.12 * L, 0.12 * L, 0.33 * L]),
                box("BodyCollider3", [0, 0.02 * L, -0.33 * L], [0.1 * L, 0.12 * L, 0.34 * L]),
            ]},
            {"name": "Wings", "layer": PLANE_LAYER, "children": [
                box("WingRight", [0.25 * L, 0, 0.02 * L], [0.38 * L, 0.03 * L, 0.15 * L]),
                box("WingLeft", [-0.25 * L, 0, 0.02 * L], [0.38 * L, 0.03 * L, 0.15 * L]),
            ]},
            {"name": "CenterOfMass", "position": [0.0, 0.0, 0.0]},
            {"name": "WheelColliders", "layer": PLANE_LAYER, "children": [
                wheel("NoseWheel", [0, gear_y, 0.3 * L]),
                wheel("LeftWheel", [-0.12 * L, gear_y, -0.05 * L]),
                wheel("RightWheel", [0.12 * L, gear_y, -0.05 * L]),
            ]},
            {"name": "Gear", "layer": PLANE_LAYER, "children": [
                {"name": "FrontGear", "layer": PLANE_LAYER, "components": [{"type": "Animator", "fields": {"state": "Opened"}}]},
                {"name": "MainGear", "layer": PLANE_LAYER, "components": [{"type": "Animator", "fields": {"state": "Opened"}}]},
            ]},
            {"name": "Lights", "layer": PLANE_LAYER, "children": [
                light("NavLightLeft", [-0.44 * L, 0, 0], [1, 0.1, 0.1]),
                light("NavLightRight", [0.44 * L, 0, 0], [0.1, 1, 0.1]),
                light("LandingLight", [0, -0.05 * L, 0.45 * L], [1, 1, 0.9]),
            ]},
            {"name": "GroundSensor", "layer": SENSOR_LAYER, "components": [
                {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 1500}},
                {"type": "DynamicGroundEnable"},
            ]},
        ]}}


def graphics_template(name, parts):
    """The visible model: the plane's glTF file, one object per part at the part's node (its
    hinge), animated by PlaneAnimation. The flight scales the graphics to 0.1 under the
    engine object, so the model is authored ten times the flight size (the model's unit, its
    length, is M); the root's own scale (0.3) sets its size on the hangar stand, about half
    the camera distance there."""
    size = dict((p[0], p[9]) for p in PLANES)[name]
    M = 10.0 * size / 9.0
    mesh = make_plane_models.MODEL_FOLDER + "/" + name + ".gltf"
    r = lambda v: round(v, 5)

    def part(part_name, hinge):
        fields = {"mesh": mesh, "meshNode": part_name, "color": [1, 1, 1, 1]}
        o = {"name": part_name, "components": [{"type": "MeshRenderer", "fields": fields}]}
        if any(hinge):
            o["position"] = [r(v) for v in hinge]
        return o

    model = {"name": "Model", "scale": r(M), "children": [part(n, h) for n, h in parts]}
    shadow = {"name": "StandShadow", "position": [0, r(-0.12 * M), 0], "components": [{"type": "MeshRenderer", "fields": {
        "primitive": "plane", "size": [r(1.1 * M), 0, r(1.1 * M)], "color": [0, 0, 0, 0.35]}}]}
    return {"template": {
        "name": name + "-Graphics",
        "scale": 0.3,
        "components": [{"type": "PlaneAnimation"}],
        "children": [model, shadow]}}


def main():
    parser = argparse.ArgumentParser(description="Writes the plane catalogue's content.")
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT,
                        help="the content folder to write into (default: the repository's assets/)")
    out = parser.parse_args().out
    for p in PLANES:
        write("Properties/" + p[0] + "-Engine", parameters(p), out)
        write("airplanes/engines/" + p[0] + "-Engine", engine_template(p), out)
        parts = make_plane_models.write_plane(p[0], out)
        write("airplanes/graphics/" + p[0] + "-Graphics", graphics_template(p[0], parts), out)


if __name__ == "__main__":
    main()
