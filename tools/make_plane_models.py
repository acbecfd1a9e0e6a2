#!/usr/bin/env python3
"""Writes the eight planes' models: for every plane a glTF 2.0 file
(models/planes/<name>.gltf with its <name>.bin) and its livery (<name>.png).

Every model is built here from a short table of its type: a lofted fuselage with nose and
tail cones, wings with thickness, sweep and dihedral, the engines (jets or propellers), fin
and stabilisers, gear legs and wheels, and the lamps. Windows and the livery are painted on
the texture. The parts that move are nodes of their own, their vertices around their hinge
and the node placed at the hinge, so the game can turn them:
  Body, Lamps            fixed
  Elevator, Rudder       turn about x and y at the tail's trailing edges
  AileronLeft/Right      turn about x at the wings' trailing edges
  NoseGear, MainGear*    fold about their tops (x for the nose leg, z for the main legs)
  Propeller*             spin about z

Units: the fuselage is 1.0 long (z -0.5..0.5, nose at +z), the size the plane's graphics
template is authored at. The game's frame has x to the right; glTF's has x to the left, so
x is mirrored on writing. The output is the same byte for byte on every run.
"""
import argparse
import json
import math
import pathlib
import struct
import sys
import zlib

sys.dont_write_bytecode = True

DEFAULT_OUT = pathlib.Path(__file__).resolve().parent.parent / "assets"
MODEL_FOLDER = "models/planes"

# Where the wheels stand (the engine template's wheel colliders, in the same units).
NOSE_WHEEL_Z = 0.3
MAIN_WHEEL_X, MAIN_WHEEL_Z = 0.12, -0.05
WHEEL_Y = -0.21
WHEEL_R = 0.04

# ---------------------------------------------------------------------------- the texture
TEX_W, TEX_H = 512, 512
BAND_H = 128  # the fuselage's unwrapped skin: u nose to tail, v once around from the top
CELL = 32     # the palette below it: flat colours in cells of this size
# The fin's painted sides (the tail colour and the emblem), under the palette's cells.
EMBLEM_X, EMBLEM_Y, EMBLEM_W, EMBLEM_H = 256, 160, 192, 96
# The wings' and the stabilisers' painted skins in the lower half: u root to tip; v the upper
# surface from the leading edge (top row) to the trailing edge (middle row), then the lower
# surface from the trailing edge back to the leading edge (bottom row), so the skin runs on
# round the aerofoil without a break.
SKIN_Y, SKIN_H = 256, 256
WING_X, WING_W = 0, 384
STAB_X, STAB_W = 384, 128

PALETTE = ["body", "trim", "trim2", "wing", "metal", "dark", "tyre", "hub", "glass", "red", "green",
           "white", "engine", "prop", "spinner", "tail", "belly", "surface"]

# How glossy each colour's skin is (the texture's alpha; the sun's glint scales with it): bare
# metal and glass shine, paint less, rubber hardly.
GLOSS = {"body": 0.5, "trim": 0.5, "trim2": 0.5, "wing": 0.75, "metal": 0.85, "dark": 0.3, "tyre": 0.05,
         "hub": 0.7, "glass": 1.0, "red": 0.5, "green": 0.5, "white": 0.5, "engine": 0.7, "prop": 0.2,
         "spinner": 0.8, "tail": 0.5, "belly": 0.5, "surface": 0.65}


def cell_uv(name):
    k = PALETTE.index(name)
    col, row = k % (TEX_W // CELL), k // (TEX_W // CELL)
    return ((col + 0.5) * CELL / TEX_W, (BAND_H + (row + 0.5) * CELL) / TEX_H)


# ---------------------------------------------------------------------------- plane types
# R fuselage radius; hump: extra height over the front upper deck; nose/tail: cone lengths as
# shares of the length; up: how far the tail cone rises (shares of R); wing: high or low, the
# root's leading edge z, half-span, root chord, taper, sweep and dihedral (degrees),
# thickness; engines: kind and places; tail: "T" or "low"; cabin: window rows or none.
TYPES = {
    "Wrenlet": dict(R=0.062, drop=0.04, nose=0.16, tail=0.42, up=0.55, wing="high", wz=0.14, span=0.47,
                    chord=0.16, taper=0.9, sweep=0, dihedral=1.5, thick=0.14, struts=True,
                    engines=[("nose", 0, 0, 0)], blades=2, prop=0.085, tailk="low", fin=0.17, finc=0.14,
                    stab=0.17, stabc=0.09, cabin="few", winglets=False, mains=1, fairing=True),
    "HillHopper": dict(R=0.058, drop=0.05, nose=0.12, tail=0.3, up=0.6, wing="high", wz=0.12, span=0.48,
                       chord=0.12, taper=0.6, sweep=2, dihedral=1, thick=0.15, struts=False,
                       engines=[("prop", 0.16, 0.0, 0.2)], blades=4, prop=0.07, tailk="T", fin=0.16,
                       finc=0.15, stab=0.16, stabc=0.075, cabin="rows", winglets=False, mains=1,
                       fairing=True),
    "Bluewing": dict(R=0.055, drop=0.07, nose=0.11, tail=0.26, up=0.45, wing="low", wz=0.1, span=0.45,
                     chord=0.15, taper=0.35, sweep=26, dihedral=4, thick=0.11, struts=False,
                     engines=[("rear", 0.105, 0.03, -0.22)], blades=0, prop=0, tailk="T", fin=0.15,
                     finc=0.16, stab=0.15, stabc=0.08, cabin="rows", winglets=True, mains=1, fairing=False),
    "CoastRunner": dict(R=0.06, drop=0.07, nose=0.1, tail=0.24, up=0.5, wing="low", wz=0.12, span=0.46,
                        chord=0.2, taper=0.3, sweep=27, dihedral=5, thick=0.11, struts=False,
                        engines=[("jet", 0.15, -0.06, 0.16)], blades=0, prop=0, tailk="low", fin=0.16,
                        finc=0.17, stab=0.16, stabc=0.09, cabin="rows", winglets=True, mains=1,
                        fairing=True),
    "Tidecrest": dict(R=0.052, drop=0.07, nose=0.09, tail=0.22, up=0.5, wing="low", wz=0.12, span=0.46,
                      chord=0.18, taper=0.3, sweep=28, dihedral=5, thick=0.1, struts=False,
                      engines=[("jet", 0.14, -0.055, 0.15), ("tail", 0.0, 0.0, -0.3)], blades=0, prop=0,
                      tailk="low", fin=0.15, finc=0.17, stab=0.15, stabc=0.08, cabin="rows", winglets=False,
                      mains=2, fairing=True),
    "CargoMule": dict(R=0.072, drop=0.05, nose=0.12, tail=0.32, up=0.85, wing="high", wz=0.11, span=0.47,
                      chord=0.14, taper=0.55, sweep=3, dihedral=-1, thick=0.15, struts=False,
                      engines=[("prop", 0.14, 0.0, 0.18), ("prop", 0.3, 0.0, 0.15)], blades=4, prop=0.06,
                      tailk="low", fin=0.19, finc=0.18, stab=0.18, stabc=0.1, cabin="none",
                      winglets=False, mains=2, fairing=True, sponsons=True),
    "Farwander": dict(R=0.078, drop=0.06, nose=0.1, tail=0.22, up=0.4, wing="low", wz=0.12, span=0.48,
                      chord=0.22, taper=0.25, sweep=30, dihedral=5, thick=0.1, struts=False,
                      engines=[("jet", 0.17, -0.085, 0.19)], blades=0, prop=0, tailk="low", fin=0.17,
                      finc=0.19, stab=0.18, stabc=0.1, cabin="double", winglets=False, mains=2,
                      fairing=True, bigfan=True),
    "GrandKestrel": dict(R=0.075, drop=0.06, nose=0.11, tail=0.22, up=0.4, wing="low", wz=0.1, span=0.48,
                         chord=0.22, taper=0.25, sweep=36, dihedral=5, thick=0.1, struts=False,
                         engines=[("jet", 0.15, -0.07, 0.16), ("jet", 0.3, -0.045, 0.05)], blades=0, prop=0,
                         tailk="low", fin=0.18, finc=0.19, stab=0.18, stabc=0.1, cabin="double",
                         winglets=True, mains=2, fairing=True, hump=0.55),
}

# body, trim, second trim, tail, belly (None: the body's colour), in 0..1.
LIVERIES = {
    "Wrenlet": ((0.94, 0.94, 0.91), (0.85, 0.22, 0.18), (0.2, 0.22, 0.3), (0.85, 0.22, 0.18), None),
    "HillHopper": ((0.96, 0.86, 0.3), (0.18, 0.28, 0.6), (0.95, 0.95, 0.95), (0.18, 0.28, 0.6), None),
    "Bluewing": ((0.93, 0.95, 0.98), (0.14, 0.4, 0.86), (0.08, 0.2, 0.5), (0.14, 0.4, 0.86), (0.72, 0.76, 0.8)),
    "CoastRunner": ((0.92, 0.96, 0.96), (0.08, 0.6, 0.55), (0.98, 0.75, 0.2), (0.08, 0.6, 0.55),
                    (0.7, 0.74, 0.76)),
    "Tidecrest": ((0.96, 0.96, 0.96), (0.55, 0.2, 0.62), (0.95, 0.5, 0.2), (0.55, 0.2, 0.62), (0.55, 0.2, 0.62)),
    "CargoMule": ((0.52, 0.56, 0.5), (0.96, 0.6, 0.1), (0.3, 0.32, 0.3), (0.42, 0.46, 0.4), (0.44, 0.47, 0.42)),
    "Farwander": ((0.97, 0.97, 0.97), (0.82, 0.1, 0.15), (0.2, 0.2, 0.25), (0.82, 0.1, 0.15), (0.6, 0.64, 0.7)),
    "GrandKestrel": ((0.18, 0.23, 0.34), (0.92, 0.76, 0.3), (0.95, 0.95, 0.95), (0.92, 0.76, 0.3),
                     (0.8, 0.82, 0.86)),
}

FIXED_COLOURS = {"wing": (0.78, 0.8, 0.82), "metal": (0.62, 0.64, 0.66), "dark": (0.1, 0.11, 0.13),
                 "tyre": (0.08, 0.08, 0.08), "hub": (0.7, 0.7, 0.72), "glass": (0.12, 0.17, 0.26),
                 "red": (1.0, 0.12, 0.1), "green": (0.1, 1.0, 0.25), "white": (1.0, 1.0, 0.95),
                 "prop": (0.12, 0.12, 0.12)}


# ---------------------------------------------------------------------------- geometry
def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    n = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if n < 1e-12 else (a[0] / n, a[1] / n, a[2] / n)


class Mesh:
    """Triangles with a normal and a texture coordinate per vertex, in the game's frame,
    each triangle facing away from the inside point it was made with."""

    def __init__(self):
        self.p, self.n, self.uv, self.tris = [], [], [], []

    def vertex(self, p, n, uv):
        self.p.append(p)
        self.n.append(norm(n))
        self.uv.append(uv)
        return len(self.p) - 1

    def triangle(self, a, b, c, inside):
        pa, pb, pc = self.p[a], self.p[b], self.p[c]
        face = cross(sub(pb, pa), sub(pc, pa))
        centre = scale(add(add(pa, pb), pc), 1.0 / 3.0)
        if dot(face, sub(centre, inside)) < 0:
            b, c = c, b
        self.tris.append((a, b, c))

    def extend(self, other):
        base = len(self.p)
        self.p += other.p
        self.n += other.n
        self.uv += other.uv
        self.tris += [(a + base, b + base, c + base) for a, b, c in other.tris]

    def moved(self, offset):
        m = Mesh()
        m.p = [add(p, offset) for p in self.p]
        m.n, m.uv, m.tris = list(self.n), list(self.uv), list(self.tris)
        return m


def grid(rings, insides, uvs, closed):
    """A surface through rings of points (each ring around its inside point), smooth normals
    from the faces around each vertex; closed: the last point of a ring meets the first."""
    m = Mesh()
    rows, cols = len(rings), len(rings[0])
    acc = [[(0.0, 0.0, 0.0)] * cols for _ in range(rows)]
    span = cols if closed else cols - 1
    faces = []
    for i in range(rows - 1):
        for j in range(span):
            j2 = (j + 1) % cols
            quad = [(i, j), (i + 1, j), (i + 1, j2), (i, j2)]
            inside = scale(add(insides[i], insides[i + 1]), 0.5)
            for tri in ((quad[0], quad[1], quad[2]), (quad[0], quad[2], quad[3])):
                pa, pb, pc = (rings[r][c] for r, c in tri)
                face = cross(sub(pb, pa), sub(pc, pa))
                centre = scale(add(add(pa, pb), pc), 1.0 / 3.0)
                if dot(face, sub(centre, inside)) < 0:
                    face = scale(face, -1)
                for r, c in tri:
                    acc[r][c] = add(acc[r][c], face)
                faces.append((tri, inside))
    index = {}
    for i in range(rows):
        for j in range(cols):
            index[(i, j)] = m.vertex(rings[i][j], acc[i][j], uvs[i][j])
    if closed:  # the seam carries its own texture coordinates: one more column, same normals
        for i in range(rows):
            u, v = uvs[i][cols]
            index[(i, cols)] = m.vertex(rings[i][0], acc[i][0], (u, v))
    for tri, inside in faces:
        ids = []
        for r, c in tri:
            if closed and c == 0 and any(cc == cols - 1 for _, cc in tri):
                ids.append(index[(r, cols)])
            else:
                ids.append(index[(r, c)])
        m.triangle(ids[0], ids[1], ids[2], inside)
    return m


def cap(m, ring_ids, centre, normal, uv, inside):
    """A flat fan closing a ring."""
    c = m.vertex(centre, normal, uv)
    ids = [m.vertex(m.p[k], normal, uv) for k in ring_ids]
    for a, b in zip(ids, ids[1:] + ids[:1]):
        m.triangle(c, a, b, inside)


def revolve(sections, colour, segments=16, flat_ends=True):
    """A body of revolution along z: sections of (z, radius) around the axis at x, y = 0."""
    rings, insides, uvs = [], [], []
    uv = cell_uv(colour)
    for z, r in sections:
        ring = []
        for k in range(segments):
            a = 2 * math.pi * k / segments
            ring.append((r * math.sin(a), r * math.cos(a), z))
        rings.append(ring)
        insides.append((0.0, 0.0, z))
        uvs.append([uv] * (segments + 1))
    m = grid(rings, insides, uvs, True)
    if flat_ends:
        for end, sign in ((0, 1), (len(sections) - 1, -1)):
            z, r = sections[end]
            if r > 1e-4:
                ids = list(range(end * segments, end * segments + segments))
                outward = (0.0, 0.0, 1.0 if sections[end][0] > sections[-1 - end][0] else -1.0)
                cap(m, ids, (0.0, 0.0, z), outward, uv, (0.0, 0.0, z - outward[2] * 0.01))
    return m


def box(centre, size, colour):
    m = Mesh()
    uv = cell_uv(colour)
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    for axis in range(3):
        for sign in (-1, 1):
            n = [0.0, 0.0, 0.0]
            n[axis] = float(sign)
            u_axis, v_axis = [a for a in range(3) if a != axis]
            corners = []
            for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = sign * (hx, hy, hz)[axis]
                p[u_axis] = su * (hx, hy, hz)[u_axis]
                p[v_axis] = sv * (hx, hy, hz)[v_axis]
                corners.append(m.vertex(add(centre, tuple(p)), tuple(n), uv))
            m.triangle(corners[0], corners[1], corners[2], centre)
            m.triangle(corners[0], corners[2], corners[3], centre)
    return m


def strut(a, b, width, colour):
    """A thin bar from a to b, square in section."""
    d = norm(sub(b, a))
    side = norm(cross(d, (0.0, 0.0, 1.0) if abs(d[2]) < 0.9 else (1.0, 0.0, 0.0)))
    up = norm(cross(side, d))
    rings, insides, uvs = [], [], []
    uv = cell_uv(colour)
    for p in (a, b):
        ring = []
        for sx, sy in ((1, 1), (-1, 1), (-1, -1), (1, -1)):
            ring.append(add(p, add(scale(side, sx * width / 2), scale(up, sy * width / 2))))
        rings.append(ring)
        insides.append(p)
        uvs.append([uv] * 5)
    return grid(rings, insides, uvs, True)


def wheel(centre, radius, width, segments=14):
    """A tyre with a hub, turning about x."""
    m = Mesh()
    rings, insides, uvs = [], [], []
    tyre = cell_uv("tyre")
    for x in (-width / 2, width / 2):
        ring = [add(centre, (x, radius * math.cos(2 * math.pi * k / segments),
                             radius * math.sin(2 * math.pi * k / segments))) for k in range(segments)]
        rings.append(ring)
        insides.append(add(centre, (x, 0.0, 0.0)))
        uvs.append([tyre] * (segments + 1))
    m.extend(grid(rings, insides, uvs, True))
    hub = cell_uv("hub")
    for i, sign in ((0, -1), (1, 1)):
        ids = list(range(i * segments, i * segments + segments))
        cap(m, ids, add(centre, (sign * width / 2, 0.0, 0.0)), (float(sign), 0.0, 0.0), hub,
            add(centre, (-sign * width, 0.0, 0.0)))
    return m


# A symmetric aerofoil: chord share, half thickness (share of the thickness).
AEROFOIL = [(0.0, 0.0), (0.03, 0.52), (0.1, 0.82), (0.25, 1.0), (0.45, 0.93), (0.65, 0.7), (0.85, 0.38),
            (1.0, 0.05)]


def surface(root_le, span_vec, root_chord, tip_chord, sweep, thick, thick_dir, colour, tip_colour=None,
            sections=2, uv_of=None, skin=None):
    """A lifting surface: aerofoil sections from the root's leading edge along span_vec, the
    leading edge moving back (-z) by sweep at the tip, thick a share of the chord along
    thick_dir. The tip is closed; the root is left open (it meets the body). uv_of, if given,
    maps a point to its texture coordinate (a painted surface); skin, if given, maps a point's
    span share, chord share and side (True: upper) to it; else it is the colour's cell."""
    profile = [(c, t) for c, t in AEROFOIL] + [(c, -t) for c, t in reversed(AEROFOIL[1:-1])]
    rings, insides, uvs = [], [], []
    for i in range(sections):
        s = i / (sections - 1)
        le = add(add(root_le, scale(span_vec, s)), (0.0, 0.0, -sweep * s))
        chord = root_chord + (tip_chord - root_chord) * s
        ring = [add(add(le, (0.0, 0.0, -c * chord)), scale(thick_dir, t * thick * chord * 0.5))
                for c, t in profile]
        rings.append(ring)
        insides.append(add(le, (0.0, 0.0, -0.4 * chord)))
        if uv_of:
            uvs.append([uv_of(p) for p in ring] + [uv_of(ring[0])])
        elif skin:
            upper = len(AEROFOIL)
            uvs.append([skin(s, c, k < upper) for k, (c, _) in enumerate(profile)] + [skin(s, 0.0, False)])
        else:
            uvs.append([cell_uv(colour)] * (len(profile) + 1))
    m = grid(rings, insides, uvs, True)
    n = len(profile)
    last = (sections - 1) * n
    tip_centre = scale(add(rings[-1][0], rings[-1][4]), 0.5)
    cap(m, list(range(last, last + n)), tip_centre, norm(span_vec), cell_uv(tip_colour or colour),
        sub(tip_centre, scale(norm(span_vec), 0.01)))
    return m


def trailing_edge_point(root_le, span_vec, root_chord, tip_chord, sweep, s):
    le = add(add(root_le, scale(span_vec, s)), (0.0, 0.0, -sweep * s))
    chord = root_chord + (tip_chord - root_chord) * s
    return add(le, (0.0, 0.0, -chord)), chord


def flap(hinge_a, hinge_b, chord_a, chord_b, thick, thick_dir, colour):
    """A control surface behind its hinge line, from a to b, tapering to its trailing edge."""
    m = Mesh()
    rings, insides, uvs = [], [], []
    uv = cell_uv(colour)
    for p, c in ((hinge_a, chord_a), (hinge_b, chord_b)):
        t = scale(thick_dir, thick * 0.5)
        ring = [add(p, t), add(p, (0.0, 0.0, -c)), sub(p, t)]
        rings.append(ring)
        insides.append(add(p, (0.0, 0.0, -c * 0.3)))
        uvs.append([uv] * 4)
    m.extend(grid(rings, insides, uvs, True))
    for i, (p, c) in enumerate(((hinge_a, chord_a), (hinge_b, chord_b))):
        out = norm(sub(p, hinge_b if i == 0 else hinge_a))
        cap(m, [i * 3, i * 3 + 1, i * 3 + 2], add(p, (0.0, 0.0, -c * 0.3)), out, uv,
            sub(add(p, (0.0, 0.0, -c * 0.3)), scale(out, 0.01)))
    return m


# ---------------------------------------------------------------------------- the fuselage
def fuselage_shape(t, design):
    """Half width, upper and lower half heights and centre height at t (0 nose .. 1 tail)."""
    R, nose, tail = design["R"], design["nose"], design["tail"]
    cy = -design["drop"]
    if t < nose:
        s = t / nose
        r = R * math.sqrt(max(0.0, 1.0 - (1.0 - s) ** 2.2)) if s > 0 else 0.0
        cy -= 0.25 * R * (1.0 - s) ** 2
    elif t > 1.0 - tail:
        s = (t - (1.0 - tail)) / tail
        r = R * (1.0 - 0.86 * s ** 1.15)
        cy += design["up"] * R * s ** 1.4
    else:
        r = R
    top = r
    hump = design.get("hump", 0.0)
    if hump and t < 0.42:
        s = min(1.0, t / 0.12) if t < 0.12 else max(0.0, (0.42 - t) / 0.14) if t > 0.28 else 1.0
        top = r * (1.0 + hump * (math.sin(min(s, 1.0) * math.pi / 2) if t < 0.12 else min(s, 1.0)))
    bottom = r * (1.08 if design["R"] > 0.07 else 1.0)
    return r, top, bottom, cy


def fuselage(design):
    stations = []
    n_nose, n_mid, n_tail = 12, 10, 14
    for k in range(n_nose):
        stations.append(design["nose"] * (k / n_nose) ** 1.6)
    for k in range(n_mid):
        stations.append(design["nose"] + (1 - design["nose"] - design["tail"]) * k / n_mid)
    for k in range(n_tail + 1):
        stations.append(1 - design["tail"] + design["tail"] * k / n_tail)
    segments = 24
    rings, insides, uvs = [], [], []
    for t in stations:
        w, top, bottom, cy = fuselage_shape(t, design)
        w, top, bottom = max(w, 0.002), max(top, 0.002), max(bottom, 0.002)
        z = 0.5 - t
        ring, uv = [], []
        for k in range(segments):
            a = 2 * math.pi * k / segments
            h = top if math.cos(a) > 0 else bottom
            ring.append((w * math.sin(a), cy + h * math.cos(a), z))
        for k in range(segments + 1):
            uv.append((min(max(t, 0.001), 0.999), (k / segments) * BAND_H / TEX_H))
        rings.append(ring)
        insides.append((0.0, cy, z))
        uvs.append(uv)
    m = grid(rings, insides, uvs, True)
    z_end = 0.5 - stations[-1]
    ids = list(range((len(stations) - 1) * segments, len(stations) * segments))
    _, _, _, cy = fuselage_shape(1.0, design)
    cap(m, ids, (0.0, cy, z_end), (0.0, 0.0, -1.0), cell_uv("tail"), (0.0, cy, z_end + 0.01))
    return m


def body_surface_y(design, z, upper):
    t = 0.5 - z
    _, top, bottom, cy = fuselage_shape(min(max(t, 0.0), 1.0), design)
    return cy + top if upper else cy - bottom


# ---------------------------------------------------------------------------- the parts
def wing_geometry(design, side):
    R = design["R"]
    if design["wing"] == "high":
        y = body_surface_y(design, design["wz"], True) - 0.15 * R
    else:
        y = body_surface_y(design, design["wz"], False) + 0.3 * R
    root_le = (side * R * 0.6, y, design["wz"])
    semi = design["span"] - R * 0.6
    dihedral = math.radians(design["dihedral"])
    span_vec = (side * semi * math.cos(dihedral), semi * math.sin(dihedral), 0.0)
    root_chord = design["chord"]
    tip_chord = root_chord * design["taper"]
    sweep = semi * math.tan(math.radians(design["sweep"]))
    return root_le, span_vec, root_chord, tip_chord, sweep


def wings(design, parts):
    body = parts["Body"]
    lamps = parts["Lamps"]
    for side, name in ((-1, "AileronLeft"), (1, "AileronRight")):
        root_le, span_vec, rc, tc, sweep = wing_geometry(design, side)
        # The wing, and its last tenth in the livery's trim.
        mid_le = add(add(root_le, scale(span_vec, 0.9)), (0.0, 0.0, -sweep * 0.9))
        mid_c = rc + (tc - rc) * 0.9
        body.extend(surface(root_le, scale(span_vec, 0.9), rc, mid_c, sweep * 0.9, design["thick"], (0.0, 1.0, 0.0),
                            "wing", skin=skin_uv(WING_X, WING_W)))
        body.extend(surface(mid_le, scale(span_vec, 0.1), mid_c, tc, sweep * 0.1, design["thick"], (0.0, 1.0, 0.0),
                            "trim"))
        # The aileron behind the outer trailing edge, its hinge at the middle of its span.
        a, ca = trailing_edge_point(root_le, span_vec, rc, tc, sweep, 0.55)
        b, cb = trailing_edge_point(root_le, span_vec, rc, tc, sweep, 0.94)
        hinge = scale(add(a, b), 0.5)
        parts[name] = (hinge, flap(sub(a, hinge), sub(b, hinge), ca * 0.22, cb * 0.22,
                                   design["thick"] * 0.35 * ca, (0.0, 1.0, 0.0), "surface"))
        # Flaps inboard (fixed), a shade darker.
        a, ca = trailing_edge_point(root_le, span_vec, rc, tc, sweep, 0.08)
        b, cb = trailing_edge_point(root_le, span_vec, rc, tc, sweep, 0.53)
        body.extend(flap(a, b, ca * 0.18, cb * 0.18, design["thick"] * 0.35 * ca, (0.0, 1.0, 0.0), "metal"))
        tip, _ = trailing_edge_point(root_le, span_vec, rc, tc, sweep, 1.0)
        tip_le = add(add(root_le, span_vec), (0.0, 0.0, -sweep))
        if design["winglets"]:
            body.extend(surface(add(tip_le, (0.0, 0.0, -tc * 0.15)), (side * 0.004, 0.05, 0.0), tc * 0.8,
                                tc * 0.35, 0.03, 0.08, (1.0, 0.0, 0.0), "trim"))
        lamp = add(tip_le, (side * 0.004, 0.0, -tc * 0.25))
        lamps.extend(box(lamp, (0.01, 0.008, 0.02), "red" if side < 0 else "green"))
        if design["struts"]:
            a = (side * design["R"] * 0.85, body_surface_y(design, design["wz"] - 0.05, False) + 0.02,
                 design["wz"] - 0.05)
            b = add(add(root_le, scale(span_vec, 0.6)), (0.0, -0.005, -rc * 0.45))
            body.extend(strut(a, b, 0.009, "wing"))


def fin_geometry(design):
    """The fin's root leading edge, its height vector, root and tip chords and sweep."""
    fin_le_z = -0.5 + design["finc"] + 0.03
    fin_root_y = body_surface_y(design, fin_le_z - design["finc"] * 0.5, True) - 0.01
    fin_sweep = design["fin"] * math.tan(math.radians(38 if design["sweep"] > 10 else 28))
    fin_tip_c = design["finc"] * (0.75 if design["tailk"] == "T" else 0.5)
    return (0.0, fin_root_y, fin_le_z), (0.0, design["fin"], 0.0), design["finc"], fin_tip_c, fin_sweep


def fin_reach(design):
    """How far back of the fin's root leading edge its skin reaches, and how high."""
    _, fin_vec, root_c, tip_c, sweep = fin_geometry(design)
    return max(root_c, sweep + tip_c), fin_vec[1]


def fin_uv(design):
    """The fin's sides painted from the emblem's square of the texture: a point's distance
    back of the fin's root leading edge and its height over the root, in proportion."""
    fin_le, _, _, _, _ = fin_geometry(design)
    reach, height = fin_reach(design)

    def uv(p):
        a = min(max((fin_le[2] - p[2]) / reach, 0.0), 1.0)
        b = min(max((p[1] - fin_le[1]) / height, 0.0), 1.0)
        return ((EMBLEM_X + 0.5 + a * (EMBLEM_W - 1)) / TEX_W, (EMBLEM_Y + 0.5 + (1.0 - b) * (EMBLEM_H - 1)) / TEX_H)
    return uv


def skin_uv(x0, width, s0=0.0, s1=1.0):
    """A lifting surface's place on its painted skin (WING_X or STAB_X), its span shares 0..1
    standing for s0..s1 of the skin's root to tip."""
    def uv(s, c, upper):
        a = s0 + (s1 - s0) * s
        k = c * 0.5 if upper else 1.0 - c * 0.5
        return ((x0 + 0.5 + a * (width - 1)) / TEX_W, (SKIN_Y + 0.5 + k * (SKIN_H - 1)) / TEX_H)
    return uv


def tail(design, parts):
    body = parts["Body"]
    R = design["R"]
    fin_le, fin_vec, _, fin_tip_c, fin_sweep = fin_geometry(design)
    body.extend(surface(fin_le, fin_vec, design["finc"], fin_tip_c, fin_sweep, 0.11, (1.0, 0.0, 0.0), "tail",
                        uv_of=fin_uv(design)))
    # The rudder behind the fin's trailing edge; its hinge at the middle of its height.
    a, ca = trailing_edge_point(fin_le, fin_vec, design["finc"], fin_tip_c, fin_sweep, 0.08)
    b, cb = trailing_edge_point(fin_le, fin_vec, design["finc"], fin_tip_c, fin_sweep, 0.9)
    hinge = scale(add(a, b), 0.5)
    parts["Rudder"] = (hinge, flap(sub(a, hinge), sub(b, hinge), ca * 0.28, cb * 0.28, 0.006, (1.0, 0.0, 0.0),
                                   "tail"))
    # Stabilisers: on the fin's top (T-tail) or on the tail cone.
    if design["tailk"] == "T":
        stab_le = add(add(fin_le, fin_vec), (0.0, -0.004, -fin_sweep + 0.01))
        stab_y = stab_le[1]
        stab_z = stab_le[2]
    else:
        stab_z = -0.5 + design["stabc"] + 0.015
        stab_y = body_surface_y(design, stab_z - 0.03, True) - R * 0.35
    semi = design["stab"]
    sweep = semi * math.tan(math.radians(min(design["sweep"] + 6, 38)))
    chord_tip = design["stabc"] * 0.5
    hinges = []
    for side in (-1, 1):
        le = (side * 0.004, stab_y, stab_z)
        vec = (side * semi, semi * math.tan(math.radians(3 if design["tailk"] != "T" else 0)), 0.0)
        body.extend(surface(le, vec, design["stabc"], chord_tip, sweep, 0.1, (0.0, 1.0, 0.0), "wing",
                            skin=skin_uv(STAB_X, STAB_W)))
        hinges.append(trailing_edge_point(le, vec, design["stabc"], chord_tip, sweep, 0.08))
        hinges.append(trailing_edge_point(le, vec, design["stabc"], chord_tip, sweep, 0.92))
    # One elevator across both sides, turning about the line through its inner ends.
    hinge = scale(add(hinges[0][0], hinges[2][0]), 0.5)
    elevator = Mesh()
    for (a, ca), (b, cb) in ((hinges[0], hinges[1]), (hinges[2], hinges[3])):
        elevator.extend(flap(sub(a, hinge), sub(b, hinge), ca * 0.3, cb * 0.3, 0.005, (0.0, 1.0, 0.0), "surface"))
    parts["Elevator"] = (hinge, elevator)
    parts["Lamps"].extend(box((0.0, body_surface_y(design, -0.49, True) - 0.004, -0.497), (0.008, 0.008, 0.006),
                              "white"))


def bands(sections, colours):
    """A body of revolution along -z (sections of (distance back, radius)) painted in bands:
    colours[i] paints from section i to section i + 1. Open at both ends."""
    m = Mesh()
    for i, colour in enumerate(colours):
        m.extend(revolve([(-zz, rr) for zz, rr in sections[i:i + 2]], colour, flat_ends=False))
    return m


def turbofan(r, length):
    """A jet engine's nacelle with its front at the origin, reaching back along -z: a polished
    intake lip, a dark duct down to the fan and its spinner, the fan cowl in the livery's engine
    colour, the bypass nozzle's dark ring, the grey core cowl and the exhaust plug."""
    duct = r * 0.55  # how deep the fan sits behind the lip
    cowl_end = length * 0.66
    core_end = length * 0.93
    m = bands([(0.0, r * 0.8), (r * 0.06, r * 0.95), (r * 0.18, r)], ["metal", "metal"])
    m.extend(bands([(r * 0.18, r), (length * 0.42, r * 0.99), (cowl_end, r * 0.86)], ["engine", "engine"]))
    m.extend(bands([(0.0, r * 0.8), (duct, r * 0.78), (duct + 0.0005, 0.0005)], ["dark", "dark"]))
    m.extend(revolve([(-duct, r * 0.3), (-duct * 0.6, r * 0.2), (-duct * 0.3, 0.001)], "spinner", flat_ends=False))
    m.extend(bands([(cowl_end, r * 0.86), (cowl_end + 0.0005, r * 0.66)], ["dark"]))
    m.extend(bands([(cowl_end, r * 0.66), (core_end, r * 0.46)], ["metal"]))
    m.extend(bands([(core_end, r * 0.46), (core_end + 0.0005, r * 0.34), (length * 1.1, 0.002)], ["dark", "dark"]))
    return m


def pylon(bottom_front, height, top_front_z, chord, thick, colour):
    """An upright aerofoil from bottom_front (its leading edge's foot on the nacelle) up by
    height to the wing, its leading edge sloping back to top_front_z, just behind the wing's
    leading edge, so no plate stands out ahead of the wing; its trailing edge stays put."""
    sweep = bottom_front[2] - top_front_z
    return surface(bottom_front, (0.0, height, 0.0), chord, max(chord - sweep, chord * 0.3), sweep, thick,
                   (1.0, 0.0, 0.0), colour)


def jet(design, parts, x, y, z, side):
    """An engine under the wing (or on the rear fuselage) with its pylon."""
    r = design["R"] * (0.62 if design.get("bigfan") else 0.5)
    if design.get("bigfan"):
        r = 0.05
    length = r * 4.2
    centre = (x, y, z + length * 0.35)
    parts["Body"].extend(turbofan(r, length).moved(centre))
    if design["engines"][0][0] == "rear":
        # A stub wing from the fuselage's side to the nacelle.
        root = (side * design["R"] * 0.6, y, z + length * 0.2)
        span = (x - side * r * 0.7 - root[0], 0.0, 0.0)
        parts["Body"].extend(surface(root, span, length * 0.6, length * 0.5, length * 0.08, 0.16, (0.0, 1.0, 0.0),
                                     "engine"))
    else:
        root_le, span_vec, rc, tc, sweep = wing_geometry(design, side)
        s = (abs(x) - abs(root_le[0])) / abs(span_vec[0])
        wing_y = root_le[1] + span_vec[1] * s
        wing_le_z = root_le[2] - sweep * s
        front = min(z + length * 0.15, wing_le_z + length * 0.3)
        parts["Body"].extend(pylon((x, y + r * 0.8, front), wing_y - y - r * 0.8 + 0.006,
                                   min(front, wing_le_z - 0.004), length * 0.6, 0.13, "wing"))


def tail_engine(design, parts, z):
    """A third engine on top of the rear fuselage, under the fin, its intake ahead of it."""
    r = design["R"] * 0.42
    length = r * 4.6
    y = body_surface_y(design, z - length * 0.4, True) + r * 0.55
    parts["Body"].extend(turbofan(r, length).moved((0.0, y, z)))


def turboprop(design, parts, x, y, z, side, index):
    """A nacelle hung under (or set into) the wing, reaching from the propeller to behind the
    trailing edge, with the air intake's dark scoop under the spinner."""
    r = design["R"] * 0.42
    root_le, span_vec, rc, tc, sweep = wing_geometry(design, side)
    s = (abs(x) - abs(root_le[0])) / abs(span_vec[0])
    wing_y = root_le[1] + span_vec[1] * s
    wing_le = root_le[2] - sweep * s
    ny = wing_y - r * 0.55 if design["wing"] == "high" else wing_y
    front = wing_le + 0.06
    sections = [(front, r * 0.75), (front - 0.02, r), (wing_le - rc * 0.6, r * 0.9), (wing_le - rc * 1.1, r * 0.3)]
    parts["Body"].extend(revolve([(zz, rr) for zz, rr in sections], "engine").moved((x, ny, 0.0)))
    parts["Body"].extend(box((x, ny - r * 0.72, front - 0.016), (r * 0.8, r * 0.4, 0.012), "dark"))
    propeller(design, parts, (x, ny, front + 0.004), "Propeller%d" % index)


def propeller(design, parts, hub, name):
    m = Mesh()
    spinner = revolve([(0.0, 0.018 if design["prop"] < 0.08 else 0.02), (0.02, 0.012), (0.034, 0.001)], "spinner")
    m.extend(spinner)
    blades = design["blades"]
    for k in range(blades):
        a = 2 * math.pi * k / blades + math.pi / blades
        d = (math.sin(a), math.cos(a), 0.0)
        tip = scale(d, design["prop"])
        root = scale(d, 0.012)
        side = norm(cross(d, (0.0, 0.0, 1.0)))
        twist = add(scale(side, 0.0085), (0.0, 0.0, 0.002))
        rings = [[add(root, twist), add(root, (0.0, 0.0, 0.003)), sub(root, twist)],
                 [add(tip, scale(twist, 0.6)), add(tip, (0.0, 0.0, 0.002)), sub(tip, scale(twist, 0.6))]]
        uv = cell_uv("prop")
        # Each ring around its own middle, so every face is wound outwards.
        middles = [scale(add(add(r[0], r[1]), r[2]), 1.0 / 3.0) for r in rings]
        m.extend(grid(rings, middles, [[uv] * 4, [uv] * 4], True))
    parts[name] = (hub, m)


def engines(design, parts):
    index = 0
    for kind, x, y, z in design["engines"]:
        if kind == "tail":
            tail_engine(design, parts, z)
            continue
        if kind == "nose":
            # The engine in the nose: a cowling is the nose itself; the propeller in front.
            propeller(design, parts, (0.0, -design["drop"] - 0.01, 0.505), "Propeller0")
            continue
        for side in (-1, 1):
            if kind == "prop":
                turboprop(design, parts, side * x, y, z, side, index)
                index += 1
            else:
                yy = y if kind == "rear" else (
                    wing_geometry(design, side)[0][1] + y + design["R"] * 0.1)
                zz = z if kind == "rear" else design["wz"] + z * 0.35 - 0.02
                jet(design, parts, side * x, yy, zz, side)


def leg(top, bottom, wheels, spread, axle_back=0.0):
    """A gear leg from its top down to the axle, with its wheels, around the top."""
    m = Mesh()
    axle = add(bottom, (0.0, 0.0, axle_back))
    m.extend(strut(top, add(axle, (0.0, WHEEL_R * 0.3, 0.0)), 0.011, "metal"))
    for k in range(wheels):
        offset = (0.0, 0.0, 0.0) if wheels == 1 else (0.0, 0.0, (k - (wheels - 1) / 2) * spread)
        for xs in ((-0.016, 0.016) if wheels > 1 else (0.0,)):
            m.extend(wheel(add(add(axle, offset), (xs, 0.0, 0.0)), WHEEL_R, 0.022))
        if wheels > 1:
            m.extend(strut(add(axle, (0.0, 0.0, -spread * 0.6)), add(axle, (0.0, 0.0, spread * 0.6)), 0.008,
                           "metal"))
    return m.moved(scale(top, -1))


def gear(design, parts):
    R = design["R"]
    top = (0.0, body_surface_y(design, NOSE_WHEEL_Z, False) + 0.01, NOSE_WHEEL_Z + 0.01)
    bottom = (0.0, WHEEL_Y, NOSE_WHEEL_Z)
    m = Mesh()
    for xs in (-0.013, 0.013):
        m.extend(wheel(add(bottom, (xs, 0.0, 0.0)), WHEEL_R * 0.8, 0.02).moved(scale(top, -1)))
    m.extend(strut((0.0, 0.0, 0.0), sub(add(bottom, (0.0, WHEEL_R * 0.3, 0.0)), top), 0.01, "metal"))
    parts["NoseGear"] = (top, m)
    for side, name in ((-1, "MainGearLeft"), (1, "MainGearRight")):
        x = side * MAIN_WHEEL_X
        if design["wing"] == "low":
            root_le, span_vec, rc, tc, sweep = wing_geometry(design, side)
            s = (abs(x) - abs(root_le[0])) / abs(span_vec[0])
            top = (x, root_le[1] + span_vec[1] * s, MAIN_WHEEL_Z + 0.005)
        else:
            top = (side * R * 0.9, body_surface_y(design, MAIN_WHEEL_Z, False) + R * 0.25, MAIN_WHEEL_Z)
        parts[name] = (top, leg(top, (x, WHEEL_Y, MAIN_WHEEL_Z), design["mains"], 0.05))
    if design.get("fairing"):
        # The gear's bay fairing under the wing root (or the sponsons of a freighter).
        z0 = MAIN_WHEEL_Z + 0.02
        belly = body_surface_y(design, z0, False)
        if design.get("sponsons"):
            for side in (-1, 1):
                parts["Body"].extend(revolve([(0.1, 0.004), (0.07, R * 0.32), (-0.12, R * 0.32), (-0.16, 0.004)],
                                             "body").moved((side * R * 0.88, belly + R * 0.3, z0)))
        else:
            parts["Body"].extend(revolve([(0.14, 0.004), (0.09, R * 0.42), (-0.12, R * 0.42), (-0.18, 0.004)],
                                         "belly").moved((0.0, belly + R * 0.18, z0 + 0.05)))


def build(name):
    design = TYPES[name]
    parts = {"Body": Mesh(), "Lamps": Mesh()}
    parts["Body"].extend(fuselage(design))
    wings(design, parts)
    tail(design, parts)
    engines(design, parts)
    gear(design, parts)
    # Fixed parts have their node at the origin; moving ones at their hinge.
    out = []
    for part in ("Body", "Lamps"):
        out.append((part, (0.0, 0.0, 0.0), parts.pop(part)))
    for part in sorted(parts):
        hinge, mesh = parts[part]
        out.append((part, hinge, mesh))
    return out


# ---------------------------------------------------------------------------- the livery
def luminance(c):
    return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]


def emblem_cover(x, y):
    """How much of the emblem covers a point of its own frame (radius 1, x back, y up): a
    disc with a crescent cut from its upper front, and a dot in the cut, like a bird's head
    over its wing."""
    disc = x * x + y * y < 1.0
    cut = (x + 0.38) ** 2 + (y - 0.34) ** 2 < 0.72 ** 2
    dot = (x + 0.12) ** 2 + (y - 0.4) ** 2 < 0.19 ** 2
    return (disc and not cut) or dot


def paint_fin(put, design, tail_colour, marks):
    """The fin's square: the tail colour with the emblem in the middle of the fin, in the
    colour of marks that stands out most from the tail."""
    emblem = max(marks, key=lambda c: abs(luminance(c) - luminance(tail_colour)))
    _, _, root_c, tip_c, sweep = fin_geometry(design)
    reach, height = fin_reach(design)
    centre_b = height * 0.48
    share = centre_b / height
    chord = root_c + (tip_c - root_c) * share
    centre_a = sweep * share + chord * 0.42
    radius = 0.3 * min(chord, height)
    taps = 3
    for py in range(EMBLEM_H):
        for px in range(EMBLEM_W):
            cover = 0
            for ty in range(taps):
                for tx in range(taps):
                    a = (px + (tx + 0.5) / taps - 0.5) / (EMBLEM_W - 1) * reach
                    b = (1.0 - (py + (ty + 0.5) / taps - 0.5) / (EMBLEM_H - 1)) * height
                    cover += emblem_cover((a - centre_a) / radius, (b - centre_b) / radius)
            k = cover / (taps * taps)
            put(EMBLEM_X + px, EMBLEM_Y + py, tuple(t + (e - t) * k for t, e in zip(tail_colour, emblem)))


# What is drawn on a painted skin, in shares of its chord (c) and span (a): the leading edge's
# bare metal, the spar lines, the ribs' seams, the spoiler panels (upper side, from a0 to a1),
# the anti-slip walkway by the root and the access panels underneath.
WING_DETAIL = dict(edge=0.07, spars=(0.14, 0.64), ribs=10, spoilers=(0.12, 0.62, 3), walkway=True, panels=3)
STAB_DETAIL = dict(edge=0.1, spars=(0.2,), ribs=4, spoilers=None, walkway=False, panels=0)
BARE_METAL = (0.8, 0.82, 0.85)


def skin_colour(paint, detail, a, c, upper):
    """The colour and gloss of a painted skin at span share a, chord share c, on its upper or
    lower side: the upper side a shade lighter than the paint, the lower a shade darker."""
    col = tuple(v * ((1.05 - 0.05 * c) if upper else 0.86) for v in paint)
    gloss = 0.75
    # The leading edge: polished bare metal, blending into the paint.
    e = detail["edge"]
    if c < e * 1.4:
        k = min(max((e * 1.4 - c) / (e * 0.5), 0.0), 1.0)
        col, gloss = tuple(p + (q - p) * k for p, q in zip(col, BARE_METAL)), 0.75 + 0.2 * k

    def seam(v):
        return tuple(x * v for x in col)
    half_row = 0.5 / (SKIN_H / 2)  # a line's half width, in chord shares
    if any(abs(c - sp) < half_row * 1.2 for sp in detail["spars"]):
        col = seam(0.8)
    front, back = detail["spars"][0], detail["spars"][-1]
    ribs = detail["ribs"]
    if front < c < back and abs(a * ribs - round(a * ribs)) < 0.02 * ribs / 10 and 0.02 < a < 0.98:
        col = seam(0.88)
    spoilers = detail["spoilers"]
    if upper and spoilers:
        a0, a1, count = spoilers
        inside = a0 <= a <= a1 and 0.7 <= c <= 0.9
        if inside:
            col = seam(0.95)
            share = (a - a0) / (a1 - a0) * count
            if abs(c - 0.7) < half_row * 1.2 or abs(c - 0.9) < half_row * 1.2 or \
                    abs(share - round(share)) < 0.012 * count:
                col = seam(0.74)
    if upper and detail["walkway"] and 0.015 < a < 0.07 and 0.2 < c < 0.62:
        col, gloss = (0.22, 0.23, 0.25), 0.1
    if not upper and detail["panels"]:
        for k in range(detail["panels"]):
            centre = (k + 0.6) / (detail["panels"] + 0.4)
            edge = max(abs(a - centre) / 0.05, abs(c - 0.4) / 0.1)
            if 0.92 < edge < 1.0:
                col = seam(0.85)
    # The hinge line where the flaps and the ailerons meet the wing.
    if c > 0.96:
        col = seam(0.7)
    return col, gloss


def paint_skin(put, x0, width, paint, detail):
    for py in range(SKIN_H):
        k = py / (SKIN_H - 1)
        upper = k <= 0.5
        c = k * 2.0 if upper else (1.0 - k) * 2.0
        for px in range(width):
            col, gloss = skin_colour(paint, detail, px / (width - 1), c, upper)
            put(x0 + px, SKIN_Y + py, col, gloss)


def engine_colour(name, trim, trim2):
    """The nacelles' paint: the second trim on the dark liveries, the trim on the propeller
    liners (so their nacelles stand out from the white wing), else a light grey."""
    if name in ("GrandKestrel", "CargoMule"):
        return trim2
    if TYPES[name]["blades"] and TYPES[name]["engines"][0][0] == "prop":
        return trim
    return (0.85, 0.86, 0.88)


def glass(colour, depth):
    """A window's pane at depth 0 (its top) to 1 (its foot): the sky's reflection at the top
    fading into the dark glass."""
    sky = (0.52, 0.62, 0.74)
    k = min(max(depth * 1.4, 0.0), 1.0)
    return tuple(a + (b - a) * k for a, b in zip(sky, colour))


def livery(name):
    design = TYPES[name]
    body, trim, trim2, tail_c, belly = LIVERIES[name]
    belly = belly or body
    colours = dict(FIXED_COLOURS, body=body, trim=trim, trim2=trim2, tail=tail_c, belly=belly,
                   engine=engine_colour(name, trim, trim2),
                   spinner=trim if design["blades"] else (0.5, 0.5, 0.5))
    if name == "Wrenlet":
        colours["wing"] = body
    colours["surface"] = tuple(v * 0.9 for v in colours["wing"])
    px = bytearray(TEX_W * TEX_H * 4)

    def put(x, y, c, gloss=0.5):
        i = (y * TEX_W + x) * 4
        px[i:i + 4] = bytes(max(0, min(255, int(round(v * 255)))) for v in (*c, gloss))

    for k, cname in enumerate(PALETTE):
        col, row = k % (TEX_W // CELL), k // (TEX_W // CELL)
        for y in range(BAND_H + row * CELL, BAND_H + (row + 1) * CELL):
            for x in range(col * CELL, (col + 1) * CELL):
                put(x, y, colours[cname], GLOSS[cname])

    paint_skin(put, WING_X, WING_W, colours["wing"], WING_DETAIL)
    paint_skin(put, STAB_X, STAB_W, colours["wing"], STAB_DETAIL)

    paint_fin(put, design, tail_c, (trim2, body, trim))

    cabin_from, cabin_to = design["nose"] + 0.05, 1.0 - design["tail"] + 0.06
    windows = design["cabin"]
    for y in range(BAND_H // 2):
        angle = (y + 0.5) / BAND_H * 360.0  # 0 top, 90 the right side, 180 the belly
        for x in range(TEX_W):
            t = (x + 0.5) / TEX_W
            c = body
            gloss = GLOSS["body"]
            if angle > 118:
                c = belly
            # The cheat line under the windows and a thin second one under it.
            if 98 <= angle < 104:
                c = trim
            elif 106 <= angle < 108:
                c = trim2
            # The tail's colour sweeps up over the rear fuselage.
            if t > 1.0 - design["tail"] * 0.9 and angle < 60 - (1.0 - t) * 120:
                c = tail_c
            # Panel seams.
            if x % 28 == 0 and 0.08 < t < 0.92:
                c = tuple(v * 0.92 for v in c)
            # Cabin windows.
            if windows != "none" and cabin_from < t < cabin_to:
                pitch = 7 if windows != "few" else 22
                w = 3 if windows != "few" else 14
                rows = [(78, 90)] if windows != "double" else [(76, 86)]
                if windows == "double" and design.get("hump") and t < 0.36:
                    rows.append((40, 48))
                for lo, hi in rows:
                    if lo <= angle < hi and (x % pitch) < w:
                        c = glass(colours["glass"], (angle - lo) / (hi - lo))
                        gloss = 1.0
            # Doors: outlines ahead of and behind the cabin.
            for door in (cabin_from - 0.02, cabin_to):
                dx = int(door * TEX_W)
                if (x in (dx, dx + 7)) and 66 <= angle < 96:
                    c = tuple(v * 0.75 for v in c)
            # The cockpit windows on the nose's upper sides.
            nose_t = design["nose"]
            if nose_t * 0.55 < t < nose_t * 1.02 and 34 <= angle < 66:
                frame = int((t - nose_t * 0.55) / (nose_t * 0.47) * 4)
                edge = abs((t - nose_t * 0.55) / (nose_t * 0.47) * 4 - round((t - nose_t * 0.55) /
                                                                              (nose_t * 0.47) * 4))
                if edge > 0.08 or frame == 0:
                    c = glass(colours["glass"], (angle - 34) / 32)
                    gloss = 1.0
            # A nose of a darker shade (the radome) on the jets.
            if design["blades"] == 0 and t < nose_t * 0.3:
                c = tuple(v * 0.86 for v in body)
            put(x, y, c, gloss)
            put(x, BAND_H - 1 - y, c, gloss)
    return px


def png(pixels, width, height):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + \
        chunk(b"IEND", b"")


# ---------------------------------------------------------------------------- glTF
def r5(v):
    return round(v, 5) + 0.0


def gltf(name, parts):
    """The glTF document and its binary buffer. x is mirrored into glTF's frame, which turns
    each triangle over: the order of two corners is swapped to keep it facing out."""
    blob = bytearray()
    views, accessors, meshes, nodes = [], [], [], []

    def view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    for part, hinge, mesh in parts:
        pos = [(-p[0], p[1], p[2]) for p in mesh.p]
        nrm = [(-n[0], n[1], n[2]) for n in mesh.n]
        data = b"".join(struct.pack("<3f", *p) for p in pos)
        lo = [r5(min(p[k] for p in pos)) for k in range(3)]
        hi = [r5(max(p[k] for p in pos)) for k in range(3)]
        # Bounds written rounded; widened by a hair so they still hold every point.
        lo = [v - 1e-5 for v in lo]
        hi = [v + 1e-5 for v in hi]
        accessors.append({"bufferView": view(data, 34962), "componentType": 5126, "count": len(pos),
                          "type": "VEC3", "min": [r5(v) for v in lo], "max": [r5(v) for v in hi]})
        accessors.append({"bufferView": view(b"".join(struct.pack("<3f", *n) for n in nrm), 34962),
                          "componentType": 5126, "count": len(nrm), "type": "VEC3"})
        accessors.append({"bufferView": view(b"".join(struct.pack("<2f", *uv) for uv in mesh.uv), 34962),
                          "componentType": 5126, "count": len(mesh.uv), "type": "VEC2"})
        idx = [i for a, b, c in mesh.tris for i in (a, c, b)]
        assert len(pos) < 65536, part
        accessors.append({"bufferView": view(struct.pack("<%dH" % len(idx), *idx), 34963),
                          "componentType": 5123, "count": len(idx), "type": "SCALAR"})
        a = len(accessors) - 4
        meshes.append({"name": part, "primitives": [{"attributes": {"POSITION": a, "NORMAL": a + 1,
                                                                      "TEXCOORD_0": a + 2},
                                                       "indices": a + 3, "material": 0}]})
        node = {"name": part, "mesh": len(meshes) - 1}
        if any(abs(v) > 0 for v in hinge):
            node["translation"] = [r5(-hinge[0]), r5(hinge[1]), r5(hinge[2])]
        nodes.append(node)

    doc = {
        "asset": {"version": "2.0", "generator": "Kestrova tools/make_plane_models.py"},
        "scene": 0,
        "scenes": [{"name": name, "nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": [{"name": name + "Livery", "pbrMetallicRoughness": {
            "baseColorTexture": {"index": 0}, "metallicFactor": 0.0, "roughnessFactor": 0.5}}],
        "textures": [{"source": 0, "sampler": 0}],
        "samplers": [{"magFilter": 9729, "minFilter": 9987, "wrapS": 33071, "wrapT": 33071}],
        "images": [{"uri": name + ".png"}],
        "buffers": [{"uri": name + ".bin", "byteLength": len(blob)}],
        "bufferViews": views,
        "accessors": accessors,
    }
    return json.dumps(doc, indent=1, sort_keys=False) + "\n", bytes(blob)


def write_plane(name, out):
    """Writes the plane's model and livery; returns its parts' names and hinges, in the
    game's frame, for the graphics template."""
    folder = out / MODEL_FOLDER
    folder.mkdir(parents=True, exist_ok=True)
    parts = build(name)
    text, blob = gltf(name, parts)
    (folder / (name + ".gltf")).write_text(text)
    (folder / (name + ".bin")).write_bytes(blob)
    (folder / (name + ".png")).write_bytes(png(livery(name), TEX_W, TEX_H))
    return [(part, tuple(round(v, 5) + 0.0 for v in hinge)) for part, hinge, _ in parts]


def main():
    parser = argparse.ArgumentParser(description="Writes the planes' models and liveries.")
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT,
                        help="the content folder to write into (default: the repository's assets/)")
    parser.add_argument("--only", help="write this plane only")
    args = parser.parse_args()
    for name in TYPES:
        if args.only and name != args.only:
            continue
        write_plane(name, args.out)


if __name__ == "__main__":
    main()
