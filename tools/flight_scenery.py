"""The flight world's scenery, for make_flight_content.py: the landscape (hills over the hill
colliders, lakes, the sea past the land), the woods, each city's airport (taxiway, apron,
terminal, tower, hangars, runway markings and lights) and the buildings of the city model.

Everything here is drawn only: no collider, no trigger, no layer. The solid parts of the
world (ground tiles, hills, runways, masts, the hangar, the city's blocks) are made by
make_flight_content.py and keep their places and sizes; the scenery is laid out round them.
"""
import math

from scene_objects import obj, r  # one object helper for every generator


def shape(primitive, size, color, emissive=False, center=None):
    f = {"primitive": primitive, "size": [r(v) for v in size], "color": [r(c) for c in color]}
    if emissive:
        f["emissive"] = True
    if center:
        f["center"] = center
    return {"type": "MeshRenderer", "fields": f}


def building(size, roof="flat", facade=(0.74, 0.71, 0.65), roof_color=(0.36, 0.34, 0.33), floor=3.5, lit=0.12):
    return {"type": "Building", "fields": {
        "size": [r(v) for v in size], "roof": roof, "facade": [r(c) for c in facade] + [1],
        "roofColor": [r(c) for c in roof_color] + [1], "floorHeight": floor, "litWindows": lit}}


def unit(i, salt):
    """A number in 0..1 of its own for i, the same on every run."""
    h = (i * 2654435761 + salt * 40503 + 12345) & 0xffffffff
    h ^= h >> 15
    h = (h * 2246822519) & 0xffffffff
    h ^= h >> 13
    return (h & 0xffff) / 65535.0


# ---------------------------------------------------------------- landscape

LAKES = [(2200, -1200, 260), (5600, 3000, 220), (-800, 2200, 300), (8600, 600, 240), (3000, 5400, 200)]
CITY_CLEARING = 650  # round each city: mown grass, no crops
WOODS_CLEAR = 1000  # and no woods, the city's streets reaching 900 out
HILL_REACH = 130 + 260  # a hill's footprint half-width and its skirt


def landscape(tiles_min, tiles_max, hills, cities, lakes=LAKES, hill_half_width=130, hill_skirt=260):
    """The surface over the ground tiles, reaching a little past them before the coast."""
    margin = 400
    cx, cz = (tiles_min[0] + tiles_max[0]) / 2, (tiles_min[1] + tiles_max[1]) / 2
    size = (tiles_max[0] - tiles_min[0] + 2 * margin, tiles_max[1] - tiles_min[1] + 2 * margin)
    return obj("Landscape", comps=[{"type": "Landscape", "fields": {
        "center": [cx, cz], "size": list(size), "shore": 500, "cellSize": 60,
        "hills": [[x, z, h] for x, z, h in hills], "hillHalfWidth": hill_half_width, "hillSkirt": hill_skirt,
        "lakes": [list(lake) for lake in lakes],
        "clearings": [[x, z, CITY_CLEARING] for _, x, z, _ in cities]}}])


def runway_corridor(px, pz, cities, half_width):
    """True when a point lies under a runway's line, out to 2,500 beyond its ends."""
    for _, x, z, heading in cities:
        h = math.radians(heading)
        along = (px - x) * math.sin(h) + (pz - z) * math.cos(h)
        across = (px - x) * math.cos(h) - (pz - z) * math.sin(h)
        if abs(along) < 2700 and abs(across) < half_width:
            return True
    return False


def clear_of_everything(x, z, radius, cities, hills, extra=0, lakes=LAKES):
    if any(math.hypot(x - cx, z - cz) < WOODS_CLEAR + radius + extra for _, cx, cz, _ in cities):
        return False
    if any(math.hypot(x - hx, z - hz) < HILL_REACH * 1.2 + radius for hx, hz, _ in hills):
        return False
    if any(math.hypot(x - lx, z - lz) < lr * 1.3 + radius + 40 for lx, lz, lr in lakes):
        return False
    return not runway_corridor(x, z, cities, 300 + radius)


def woods(tiles_min, tiles_max, hills, cities, spacing=700, density=0.0014, lakes=LAKES):
    """Woods on a jittered grid over the land, none on a city, a hill, a lake or a runway's line."""
    found = []
    k = 0
    x = tiles_min[0] + spacing / 2
    while x < tiles_max[0]:
        z = tiles_min[1] + spacing / 2
        while z < tiles_max[1]:
            k += 1
            if unit(k, 1) < 0.72:
                wx = x + (unit(k, 2) - 0.5) * spacing * 0.6
                wz = z + (unit(k, 3) - 0.5) * spacing * 0.6
                radius = 130 + 150 * unit(k, 4)
                if clear_of_everything(wx, wz, radius, cities, hills, lakes=lakes):
                    count = int(density * math.pi * radius * radius)
                    found.append(obj("Wood%d" % len(found), pos=(wx, 0, wz), comps=[{"type": "Forest", "fields": {
                        "radius": r(radius), "count": count, "seed": k, "treeHeight": r(11 + 8 * unit(k, 5)),
                        "conifers": r(unit(k, 6))}}]))
            z += spacing
        x += spacing
    return obj("Woods", children=found)


def copses(cx, cz, tile, hills, cities, salt):
    """A few small stands of trees on a ground tile, streamed in with its detail."""
    found = []
    for k in range(6):
        x = cx + (unit(salt * 10 + k, 7) - 0.5) * tile * 0.9
        z = cz + (unit(salt * 10 + k, 8) - 0.5) * tile * 0.9
        radius = 35 + 30 * unit(salt * 10 + k, 9)
        if clear_of_everything(x, z, radius, cities, hills, extra=100):
            found.append(((x - cx, z - cz), radius, salt * 10 + k))
    return found


def clear_for_field(x0, x1, z0, z1, hills):
    """A field lies flat just above the ground, so it must keep off lakes and hills."""
    for lx, lz, lr in LAKES:
        if x0 - lr * 1.3 < lx < x1 + lr * 1.3 and z0 - lr * 1.3 < lz < z1 + lr * 1.3:
            return False
    for hx, hz, _ in hills:
        if x0 - HILL_REACH < hx < x1 + HILL_REACH and z0 - HILL_REACH < hz < z1 + HILL_REACH:
            return False
    return True


# ---------------------------------------------------------------- airport

ASPHALT = (0.25, 0.26, 0.27)
PAINT = (0.95, 0.95, 0.9)
TAXI_YELLOW = (0.9, 0.72, 0.12)
GREEN_LIGHT = (0.3, 1.0, 0.45)
WHITE_LIGHT = (1.0, 0.95, 0.8)
EDGE_LIGHT = (1.0, 0.85, 0.4)

# The segments of each digit as a seven-segment figure: a, b, c, d, e, f, g.
DIGITS = {"0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg", "6": "acdefg",
          "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def digit(name, ch, x, z, facing, scale=1.0):
    """A runway digit 3.6 wide and 9 long (times scale), read by a pilot coming in along facing
    (+1 or -1)."""
    w, h, t = 3.6 * scale, 9.0 * scale, 0.7 * scale
    segs = {"a": (0, h / 2, w, t), "g": (0, 0, w, t), "d": (0, -h / 2, w, t),
            "f": (-w / 2, h / 4, t, h / 2), "b": (w / 2, h / 4, t, h / 2),
            "e": (-w / 2, -h / 4, t, h / 2), "c": (w / 2, -h / 4, t, h / 2)}
    pieces = []
    for s in DIGITS[ch]:
        sx, sz, sw, sh = segs[s]
        pieces.append(obj(name + s, pos=(x + sx * facing, 0.51, z + sz * facing),
                           comps=[shape("box", (sw, 0.02, sh), PAINT)]))
    return pieces


def designator(heading):
    n = round(heading / 10) % 36
    return "%02d" % (36 if n == 0 else n)


def runway_paint(length, width, heading, approach_ends="SN"):
    """Everything drawn on and along a runway (in its own frame, its top at y 0.5): the centre
    line's stripes every 30, the edge lights every 40, and the markings at both ends."""
    stripes = [obj("Stripe%d" % k, pos=(0, 0.51, -length / 2 + 20 + k * 30),
                   comps=[shape("box", (0.8, 0.02, 12), PAINT)]) for k in range(int((length - 40) / 30) + 1)]
    edges = [obj("EdgeLight%d%s" % (k, side), pos=((width / 2 + 0.6) * (1 if side == "R" else -1), 0.7, -length / 2 + k * 40),
                 comps=[shape("sphere", (0.6, 0.6, 0.6), EDGE_LIGHT, emissive=True)])
             for k in range(int(length / 40) + 1) for side in ("L", "R")]
    return stripes + edges + runway_markings(length, width, heading, approach_ends)


def runway_markings(length, width, heading, approach_ends="SN"):
    """Paint on the runway (in its own frame, its top at y 0.5): threshold bars, numbers and
    aiming points at both ends, and lights across both thresholds; approach lights before the
    ends named in approach_ends ("S" is the end at -z, "N" the one at +z)."""
    half = length / 2
    out = []
    for end, facing, rwy in (("S", 1, designator(heading)), ("N", -1, designator(heading + 180))):
        z0 = -half * facing  # the threshold a landing over this end crosses
        for k in range(5):
            for sign in (-1, 1):
                out.append(obj("Bar%s%d%s" % (end, k, "LR"[sign > 0]), pos=(sign * (2.3 + 1.9 * k), 0.51, z0 + facing * 18),
                                comps=[shape("box", (1.2, 0.02, 28), PAINT)]))
        for i, ch in enumerate(rwy):
            out += digit("Num%s%d" % (end, i), ch, (i - 0.5) * 5.0 * facing, z0 + facing * 46, facing)
        for sign in (-1, 1):
            out.append(obj("Aim%s%s" % (end, "LR"[sign > 0]), pos=(sign * 5.5, 0.51, z0 + facing * 95),
                            comps=[shape("box", (3.5, 0.02, 36), PAINT)]))
        for k in range(9):
            out.append(obj("Threshold%s%d" % (end, k), pos=(-width / 2 + 1 + k * (width - 2) / 8, 0.75, z0 - facing * 0.8),
                            comps=[shape("sphere", (0.5, 0.5, 0.5), GREEN_LIGHT, emissive=True)]))
        if end not in approach_ends:
            continue  # something else lies before this end (an apron)
        # Approach lights: a line of lamps reaching out before the threshold, with a bar across.
        for k in range(1, 9):
            out.append(obj("Approach%s%d" % (end, k), pos=(0, 1.1, z0 - facing * 30 * k),
                            comps=[shape("sphere", (0.7, 0.7, 0.7), WHITE_LIGHT, emissive=True)]))
        for k, xs in enumerate((-12, -9, -6, 6, 9, 12)):
            out.append(obj("Crossbar%s%d" % (end, k), pos=(xs, 1.1, z0 - facing * 150),
                            comps=[shape("sphere", (0.7, 0.7, 0.7), WHITE_LIGHT, emissive=True)]))
    return out


def hangar_look(name, pos, size):
    """A hangar's curved roof and its doors, on a block of size at pos (the block's middle)."""
    w, h, d = size
    return [obj(name + "Roof", pos=(pos[0], pos[1] + h / 2, pos[2]), rot=(90, 0, 0),
                 comps=[shape("cylinder", (w, d, 9), (0.58, 0.62, 0.66))]),
            obj(name + "Doors", pos=(pos[0] - w / 2 - 0.05, pos[1] - 1.5, pos[2]),
                 comps=[shape("box", (0.1, h - 3, d - 4), (0.42, 0.45, 0.5))])]


def airport(x, z, heading, runway_width):
    """The airport beside the runway (on its right, in the runway's frame): a taxiway with its
    links, an apron before the terminal, the control tower and two more hangars beside the
    one the city already has; all flat on the ground or away from the runway's line."""
    edge = runway_width / 2
    taxi_x = 34
    items = [
        obj("Taxiway", pos=(taxi_x, 0.04, 0), comps=[shape("plane", (12, 0, 384), ASPHALT)]),
        obj("TaxiwayLine", pos=(taxi_x, 0.06, 0), comps=[shape("plane", (0.35, 0, 380), TAXI_YELLOW)]),
        obj("Apron", pos=(94, 0.04, 80), comps=[shape("plane", (100, 0, 190), (0.3, 0.31, 0.32))]),
        obj("Terminal", pos=(156, 7, 80), comps=[building((22, 14, 150), "glass", (0.82, 0.84, 0.86), (0.5, 0.5, 0.52), 4.5, 0.2)]),
        obj("TowerShaft", pos=(132, 14, -40), comps=[shape("cylinder", (5, 28, 5), (0.85, 0.85, 0.82))]),
        obj("TowerCab", pos=(132, 30, -40), comps=[shape("cylinder", (10, 4, 10), (0.2, 0.32, 0.38))]),
        obj("TowerRoof", pos=(132, 32.5, -40), comps=[shape("cylinder", (11, 1, 11), (0.9, 0.9, 0.88))]),
        obj("TowerBeacon", pos=(132, 33.5, -40), comps=[shape("sphere", (1, 1, 1), (1, 0.3, 0.2), emissive=True)]),
    ]
    for k, along in enumerate((-186, 0, 186)):
        items.append(obj("Link%d" % k, pos=((edge + taxi_x) / 2, 0.04, along),
                          comps=[shape("plane", (taxi_x - edge + 6, 0, 14), ASPHALT)]))
    items += hangar_look("Hangar0", (70, 8, -60), (40, 16, 30))  # over the city's own hangar
    for k, along in enumerate((-105, -150)):
        items.append(obj("Hangar%d" % (k + 1), pos=(70, 8, along), comps=[shape("box", (40, 16, 30), (0.72, 0.75, 0.8))]))
        items += hangar_look("Hangar%d" % (k + 1), (70, 8, along), (40, 16, 30))
    return obj("Airport", pos=(x, 0, z), rot=(0, heading, 0), children=items)


# ---------------------------------------------------------------- city model

FACADES = [(0.78, 0.74, 0.66), (0.62, 0.64, 0.68), (0.72, 0.62, 0.52), (0.86, 0.85, 0.8), (0.55, 0.5, 0.46),
           (0.68, 0.7, 0.62)]
ROOFS = [(0.62, 0.3, 0.22), (0.45, 0.28, 0.22), (0.36, 0.37, 0.4), (0.55, 0.36, 0.26)]


def block_look(k):
    """The look of the city's solid block k: tall ones of glass, the rest offices of stone."""
    facade = FACADES[k % len(FACADES)]
    roof = "glass" if k % 3 == 1 else "flat"
    return building_fields(roof, facade, k)


def building_fields(roof, facade, k):
    return {"roof": roof, "facade": facade, "floor": 3.6 if roof == "glass" else 3.3, "lit": r(0.06 + 0.12 * unit(k, 11))}


def city_sectors():
    """The quarters of a city's ring away from any runway's line: more than 31 degrees off both axes."""
    for q in range(4):
        yield q * 90.0 + 31.0, q * 90.0 + 59.0


def city_buildings(blocks):
    """Drawn-only buildings round the solid blocks (each (x, z, half-size)): mid-rise flats among
    the blocks, and houses with pitched roofs in streets further out."""
    out = []
    n = 0

    def free(x, z, half):
        return all(abs(x - bx) > bh + half + 6 or abs(z - bz) > bh + half + 6 for bx, bz, bh in blocks + placed)

    placed = []
    for a0, a1 in city_sectors():
        for ring, d in enumerate(range(250, 560, 55)):
            steps = 4
            for s in range(steps):
                n += 1
                a = math.radians(a0 + (a1 - a0) * (s + 0.5) / steps + (unit(n, 12) - 0.5) * 4)
                x, z = math.cos(a) * d, math.sin(a) * d
                w, dpt = 18 + 12 * unit(n, 13), 16 + 10 * unit(n, 14)
                if not free(x, z, max(w, dpt) / 2):
                    continue
                hgt = 12 + 30 * unit(n, 15) * (1 - ring / 7)
                placed.append((x, z, max(w, dpt) / 2))
                facade = FACADES[int(unit(n, 16) * len(FACADES)) % len(FACADES)]
                look = building((w, hgt, dpt), "flat", facade, (0.38, 0.37, 0.36), 3.1, r(0.05 + 0.15 * unit(n, 17)))
                out.append(obj("Flats%d" % len(out), pos=(x, hgt / 2, z), rot=(0, r(-math.degrees(a)), 0), comps=[look]))
        for d in range(600, 880, 34):
            steps = int((a1 - a0) / 2.6)
            for s in range(steps):
                n += 1
                if unit(n, 18) < 0.18:
                    continue  # a garden, a gap in the street
                a = math.radians(a0 + (a1 - a0) * (s + 0.5) / steps)
                x, z = math.cos(a) * d, math.sin(a) * d
                w, dpt, hgt = 9 + 4 * unit(n, 19), 8 + 3 * unit(n, 20), 5.5 + 3 * unit(n, 21)
                facade = [(0.88, 0.84, 0.74), (0.8, 0.7, 0.58), (0.92, 0.9, 0.86), (0.7, 0.62, 0.55)][int(unit(n, 22) * 4) % 4]
                look = building((w, hgt, dpt), "pitched", facade, ROOFS[int(unit(n, 23) * len(ROOFS)) % len(ROOFS)], 2.8,
                                r(0.05 * unit(n, 24)))
                out.append(obj("House%d" % len(out), pos=(x, hgt / 2, z), rot=(0, r(90 - math.degrees(a)), 0), comps=[look]))
    return out
