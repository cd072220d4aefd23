#!/usr/bin/env python3
"""Writes the dressing of scene 1's world into three scene part files:

  scene1/base_dressing.json  "Base Dressing": the army base (fences on its walls, the motor pool,
                             barracks roofs and porches, the flagpole on the parade ground, the
                             water tower, tents and crates), the gate's guide columns and header,
                             the roads' kerbs, junction markings and signs, and the battlefield
                             entrance (sandbag walls, wire, tank traps, the bunker's roof and the
                             watchtower's platform)
  scene1/town_dressing.json  "Town Dressing": roofs, parapets, chimneys, rooftop tanks and shop
                             awnings on the town's buildings, and trees in the blocks' open
                             middles, read from scene1/town.json (which tools/career_town.py
                             writes), so that its blocks do not all look alike
  scene1/country.json        "Country": the trees and hills round the play areas, outside their
                             boundary walls

The menu (scene 0) shows the town from the air: it includes scene1/town.json with the town's
dressing and the country.

The player reaches the base, the roads and the battlefield entrance: everything drawn there
stands on a collider of its own. Roofs are out of reach and the country lies beyond the boundary
walls, so they are drawn only.

Run it from the repository root after changing it, and after tools/career_town.py has rewritten
the town: tools/scene1_dressing.py. Edit this tool, not its output.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes")

# The world of scene 1 (scene1/world.json): the main road along z at x = 0, 8 m wide, from the
# south boundary to the north one; the parade road west of it at z = 28; the base's walls.
ROAD_HALF = 4.0
MAIN_ROAD = (-51.0, 193.0)  # its ends along z
PARADE_Z, PARADE_X0 = 28.0, -22.0  # the parade road runs from x = -22 to the main road
BASE = (-30.0, 0.0, 30.0, 80.0)  # wall lines x0, z0, x1, z1
BOUNDS = (-40.0, -62.0, 40.0, 202.0)  # the play area's boundary walls
GATE_Z = 0.0
BAR_OPEN_Y = 4.3  # where the entry lifts the gate's bar (Campaign/Base Gate/Bar Open)
KERB = (0.3, 0.15)  # width, height: a wheel rolls over it, a foot steps on it


# ---- small builders ------------------------------------------------------------------------


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, position=None, components=None, children=None, rotation=None):
    o = {"name": name}
    if position is not None:
        o["position"] = r3(position)
    if rotation is not None:
        o["rotation"] = r3(rotation)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def shape(size, offset=(0, 0, 0), material="Concrete", mesh="Box", color=None, turn=None,
          shadows=True):
    f = {"size": r3(size), "material": material}
    if mesh != "Box":
        f["mesh"] = mesh
    if any(offset):
        f["offset"] = r3(offset)
    if turn:
        f["rotationOffset"] = r3(turn)
    if color:
        f["color"] = color
    if not shadows:
        f["castShadows"] = False
    return {"type": "MeshRenderer", "fields": f}


def collider(size, center=(0, 0, 0)):
    f = {"size": r3(size)}
    if any(center):
        f["center"] = r3(center)
    return {"type": "BoxCollider", "fields": f}


def solid(name, position, size, material, rotation=None, mesh="Box", color=None):
    """A box (or a shape in a box) standing on the ground at `position`, with its collider."""
    h = size[1]
    return obj(name, position, [shape(size, (0, h / 2, 0), material, mesh, color),
                                collider(size, (0, h / 2, 0))], rotation=rotation)


class Rng:
    """A small fixed random sequence, so that the output is the same every run."""

    def __init__(self, seed):
        self.s = seed

    def next(self):
        self.s = (self.s * 1103515245 + 12345) % (1 << 31)
        return self.s / float(1 << 31)

    def range(self, a, b):
        return a + (b - a) * self.next()


# ---- the base ------------------------------------------------------------------------------


def wall_fences():
    """Posts and wire along the tops of the base's walls: the walls read as a guarded fence."""
    x0, z0, x1, z1 = BASE
    runs = [  # (name, start, end) along the wall lines, the gaps of the gate and the north exit
        ("South West", (x0, z0), (-6.0, z0)), ("South East", (9.0, z0), (x1, z0)),
        ("North West", (x0, z1), (-6.0, z1)), ("North East", (6.0, z1), (x1, z1)),
        ("West", (x0, z0), (x0, z1)), ("East", (x1, z0), (x1, z1)),
    ]
    out = []
    for name, a, b in runs:
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        along_x = abs(b[0] - a[0]) > abs(b[1] - a[1])
        mid = ((a[0] + b[0]) / 2, 3.0, (a[1] + b[1]) / 2)
        posts = max(2, int(length // 8) + 1)
        comps = []
        for i in range(posts):
            t = -length / 2 + i * length / (posts - 1)
            p = (t, 0.45, 0) if along_x else (0, 0.45, t)
            comps.append(shape([0.08, 0.9, 0.08], p, "Metal", color=[0.35, 0.36, 0.37, 1]))
        for y in (0.55, 0.85):
            size = [length, 0.03, 0.03] if along_x else [0.03, 0.03, length]
            comps.append(shape(size, (0, y, 0), "Metal", color=[0.3, 0.3, 0.3, 1], shadows=False))
        # A coil of razor wire along the top.
        coil = [length, 0.35, 0.35] if along_x else [0.35, 0.35, length]
        comps.append(shape(coil, (0, 1.0, 0), "Wire", shadows=False))
        out.append(obj("Wall Fence " + name, mid, comps))
    return out


def chain_fence(name, a, b, height=2.2):
    """A chain-link fence from a to b (x, z): posts, a top rail, the mesh and its collider."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    angle = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))  # turn of +z towards the run
    mid = ((a[0] + b[0]) / 2, 0, (a[1] + b[1]) / 2)
    posts = max(2, int(length // 3) + 1)
    comps = [shape([0.04, height, length], (0, height / 2, 0), "ChainLink", shadows=False),
             shape([0.06, 0.06, length], (0, height, 0), "Metal")]
    for i in range(posts):
        t = -length / 2 + i * length / (posts - 1)
        comps.append(shape([0.09, height + 0.1, 0.09], (0, (height + 0.1) / 2, t), "Metal"))
    comps.append(collider([0.12, height, length], (0, height / 2, 0)))
    return obj(name, mid, comps, rotation=[0, angle, 0])


def army_truck(name, position, heading):
    """A parked lorry: cab, bonnet, canvas back and wheels; one collider round it."""
    return obj(name, position, [
        shape([2.4, 0.4, 7.6], (0, 0.75, 0), "Chassis"),
        shape([2.3, 1.7, 1.9], (0, 1.8, 2.7), "ArmyGreen"),
        shape([2.1, 0.6, 0.06], (0, 2.2, 3.66), "Glass"),
        shape([2.4, 1.9, 5.0], (0, 2.0, -1.2), "Canvas"),
        shape([2.4, 2.5, 1.6], (0, 2.95, -1.2), "Canvas", "Cylinder", turn=[90, 0, 0]),
    ] + [shape([1.0, 0.25, 1.0], (x, 0.5, z), "Tyre", "Cylinder", turn=[0, 0, 90])
         for x in (-1.05, 1.05) for z in (2.6, -1.6, -2.9)] + [
        collider([2.5, 3.4, 7.8], (0, 1.85, 0))], rotation=[0, heading, 0])


def motor_pool():
    # A fenced vehicle yard in the base's south-east corner, its open side on the main road.
    x0, z0, x1, z1 = 13.0, 6.0, 29.0, 30.0
    fences = [chain_fence("Fence South", (x0, z0), (x1, z0)),
              chain_fence("Fence North", (x0, z1), (x1, z1)),
              chain_fence("Fence West South", (x0, z0), (x0, 14.0)),
              chain_fence("Fence West North", (x0, 22.0), (x0, z1))]
    yard = obj("Hardstanding", ((x0 + x1) / 2, 0.012, (z0 + z1) / 2),
               [shape([x1 - x0, 0.02, z1 - z0], (0, 0, 0), "Gravel")])
    trucks = [army_truck("Parked Truck %d" % (i + 1), (18.0 + 5.0 * i, 0, 23.0), 180)
              for i in range(3)]
    shed = obj("Vehicle Shed", (21.0, 0, 10.0), [
        shape([14.0, 0.25, 6.0], (0, 4.4, 0), "RoofMetal"),
        shape([0.3, 4.3, 0.3], (-6.8, 2.15, -2.8), "Metal"),
        shape([0.3, 4.3, 0.3], (6.8, 2.15, -2.8), "Metal"),
        shape([14.0, 4.3, 0.2], (0, 2.15, 2.9), "RoofMetal"),
        collider([0.3, 4.3, 0.3], (-6.8, 2.15, -2.8)),
        collider([0.3, 4.3, 0.3], (6.8, 2.15, -2.8)),
        collider([14.0, 4.3, 0.2], (0, 2.15, 2.9)),
        collider([14.0, 0.25, 6.0], (0, 4.4, 0))])
    drums = [solid("Fuel Drum %d" % (i + 1), (27.2, 0, 12.5 + 1.0 * i), [0.8, 1.1, 0.8], "Metal",
                   mesh="Cylinder", color=[0.25, 0.35, 0.2, 1]) for i in range(4)]
    return obj("Motor Pool", children=fences + [yard, shed] + trucks + drums)


def barracks_dressing():
    """Pitched metal roofs, porches and steps on the barracks and the headquarters (the
    Building prefab in scene1/world.json, 8 x 6.4 x 8 m before its scale)."""
    houses = [  # name, position, turn, scale (from scene1/world.json)
        ("Barracks West", (-21, 0, 50), 90, (1.4, 1, 2)),
        ("Barracks East", (21, 0, 62), -90, (1.4, 1, 2)),
        ("Headquarters", (-21, 0, 68), 90, (1.6, 1.3, 1.6)),
    ]
    out = []
    for name, pos, turn, sc in houses:
        w, h, d = 8 * sc[0], 6.4 * sc[1], 8 * sc[2]
        roof = "Roof" if name == "Headquarters" else "RoofMetal"
        # These houses stand with their prefab fronts to the base's wall: the door and its porch
        # go on the side that faces the road (local +z).
        e = d / 2
        comps = [shape([w + 0.8, 2.4 if w > 10 else 2.0, d + 0.6], (0, h + 1.0, 0), roof, "Prism"),
                 shape([1.5, 2.3, 0.1], (0, 1.15, e + 0.05), "Planks", color=[0.35, 0.22, 0.15, 1]),
                 shape([3.4, 0.15, 1.8], (0, 2.9, e + 0.9), "RoofMetal"),
                 shape([0.15, 2.9, 0.15], (-1.6, 1.45, e + 1.7), "Planks"),
                 shape([0.15, 2.9, 0.15], (1.6, 1.45, e + 1.7), "Planks"),
                 shape([2.4, 0.3, 1.0], (0, 0.15, e + 0.5), "Concrete"),
                 collider([2.4, 0.3, 1.0], (0, 0.15, e + 0.5)),
                 collider([3.4, 0.15, 1.8], (0, 2.9, e + 0.9)),
                 collider([0.15, 2.9, 0.15], (-1.6, 1.45, e + 1.7)),
                 collider([0.15, 2.9, 0.15], (1.6, 1.45, e + 1.7))]
        out.append(obj(name + " Roof", pos, comps, rotation=[0, turn, 0]))
    return out


def parade_ground():
    # The flag the level's parade shot looks at, on a plinth at the head of the parade road.
    flag = obj("Flagpole", (-13.0, 0, 38.0), [
        shape([1.6, 0.4, 1.6], (0, 0.2, 0), "Concrete"),
        shape([0.16, 9.0, 0.16], (0, 4.5, 0), "Metal", "Cylinder", color=[0.85, 0.85, 0.85, 1]),
        shape([2.2, 1.3, 0.04], (1.15, 8.3, 0), "Flag", shadows=True),
        collider([1.6, 0.4, 1.6], (0, 0.2, 0)),
        collider([0.2, 9.0, 0.2], (0, 4.5, 0))])
    benches = [solid("Stand %d" % (i + 1), (-19.0 + 6.0 * i, 0, 36.5), [4.0, 0.5, 0.8], "Planks")
               for i in range(2)]
    return [flag] + benches


def base_grounds():
    rng = Rng(7)
    out = []
    # The water tower behind the headquarters.
    legs = [shape([0.3, 8.0, 0.3], (dx, 4.0, dz), "Metal") for dx in (-1.5, 1.5) for dz in (-1.5, 1.5)]
    out.append(obj("Water Tower", (-26.0, 0, 8.0), legs + [
        shape([4.0, 3.0, 4.0], (0, 9.5, 0), "Metal", "Cylinder", color=[0.6, 0.62, 0.58, 1]),
        shape([4.4, 1.0, 4.4], (0, 11.5, 0), "Metal", "Cone", color=[0.5, 0.52, 0.5, 1])] +
        [collider([0.3, 8.0, 0.3], (dx, 4.0, dz)) for dx in (-1.5, 1.5) for dz in (-1.5, 1.5)]))
    # Tents in a row west of the road, south of the parade ground.
    for i in range(3):
        out.append(obj("Tent %d" % (i + 1), (-24.0 + 6.5 * i, 0, 14.0), [
            shape([5.0, 2.8, 6.0], (0, 1.4, 0), "Canvas", "Prism"),
            collider([5.0, 2.2, 6.0], (0, 1.1, 0))]))
    # Stacked crates by the barracks east (clear of the walkers' route to the pick-up).
    for i, (x, z) in enumerate(((25.0, 44.0), (26.4, 44.0), (25.7, 45.4))):
        out.append(solid("Crate %d" % (i + 1), (x, 0, z), [1.3, 1.2, 1.3], "Planks"))
    out.append(solid("Crate 4", (25.7, 1.2, 44.0), [1.3, 1.2, 1.3], "Planks"))
    # Trees inside the walls, each with its trunk's collider.
    for i, (x, z) in enumerate(((-8.0, 60.0), (-8.0, 72.0), (26.0, 74.0), (10.0, 74.0),
                                (-27.0, 28.0), (26.0, 38.0))):
        out.append(tree("Base Tree %d" % (i + 1), x, z, rng, collide=True))
    # Floodlights at the parade ground and the gate.
    for i, (x, z) in enumerate(((-5.5, 22.0), (5.5, 4.0), (-5.5, 76.0))):
        out.append(obj("Floodlight %d" % (i + 1), (x, 0, z), [
            shape([0.2, 7.0, 0.2], (0, 3.5, 0), "Metal"),
            shape([1.2, 0.5, 0.4], (0, 7.1, 0), "Metal"),
            shape([1.0, 0.35, 0.05], (0, 7.05, -0.2), "Headlight"),
            collider([0.25, 7.0, 0.25], (0, 3.5, 0))]))
    return out


def gate():
    """The gate's frame: striped guide columns the bar rises between, up to where the entry lifts
    it (clear of the truck's canvas: the bar's collider reaches below it, so that the truck
    passes only once the bar is over its roof), lamps on their tops, and the stop line and speed
    hump before it. No beam across: the driving camera passes over the raised bar."""
    top = BAR_OPEN_Y + 0.7
    comps = []
    for x in (-5.0, 4.8):
        comps += [shape([0.35, top, 0.35], (x, top / 2, 0), "GateBar"),
                  collider([0.35, top, 0.35], (x, top / 2, 0)),
                  shape([0.45, 0.12, 0.45], (x, top + 0.06, 0), "Metal"),
                  shape([0.25, 0.3, 0.25], (x, top + 0.27, 0), "Beacon", "Cylinder")]
        # White bands on the columns.
        for y in range(1, int(top), 2):
            comps.append(shape([0.37, 0.5, 0.37], (x, y + 0.25, 0), "GatePost", shadows=False))
    frame = obj("Gate Frame", (0, 0, GATE_Z), comps)
    marks = obj("Gate Markings", (0, 0.075, GATE_Z - 3.0), [
        shape([2 * ROAD_HALF - 0.6, 0.01, 0.4], (0, 0, 0), "RoadPaint", shadows=False)])
    hump = obj("Speed Hump", (0, 0, GATE_Z - 14.0), [
        shape([2 * ROAD_HALF - 0.4, 0.08, 1.2], (0, 0.07, 0), "GateBar", color=[0.9, 0.75, 0.1, 1]),
        collider([2 * ROAD_HALF - 0.4, 0.08, 1.2], (0, 0.07, 0))])
    barriers = [solid("Barrier %d" % (i + 1), (x, 0, -9.0 + dz), [0.6, 0.9, 3.0], "Concrete")
                for i, (x, dz) in enumerate(((-6.2, 0), (-6.2, -4), (10.5, 0), (10.5, -4)))]
    return [frame, marks, hump] + barriers


# ---- roads ---------------------------------------------------------------------------------


def kerbs():
    out = []
    w, h = KERB
    x = ROAD_HALF + w / 2
    z0, z1 = MAIN_ROAD
    # Breaks: the gate's posts, the parade road's mouth on the west side.
    west = [(z0, GATE_Z - 0.7), (GATE_Z + 0.7, PARADE_Z - ROAD_HALF - 0.5),
            (PARADE_Z + ROAD_HALF + 0.5, z1)]
    east = [(z0, GATE_Z - 0.7), (GATE_Z + 0.7, z1)]
    for side, sx, runs in (("West", -x, west), ("East", x, east)):
        for i, (a, b) in enumerate(runs):
            size = [w, h, b - a]
            out.append(obj("Kerb %s %d" % (side, i + 1), (sx, 0, (a + b) / 2), [
                shape(size, (0, h / 2, 0), "Kerb"), collider(size, (0, h / 2, 0))]))
    # The parade road, both sides, from its west end to the main road's kerb.
    a, b = PARADE_X0, -ROAD_HALF - 0.5
    for side, z in (("South", PARADE_Z - ROAD_HALF - w / 2), ("North", PARADE_Z + ROAD_HALF + w / 2)):
        size = [b - a, h, w]
        out.append(obj("Kerb Parade %s" % side, ((a + b) / 2, 0, z), [
            shape(size, (0, h / 2, 0), "Kerb"), collider(size, (0, h / 2, 0))]))
    size = [w, h, 2 * ROAD_HALF + 2 * w]
    out.append(obj("Kerb Parade End", (a - w / 2, 0, PARADE_Z), [
        shape(size, (0, h / 2, 0), "Kerb"), collider(size, (0, h / 2, 0))]))
    return out


def markings():
    out = []
    y = 0.075  # just over the road's own lines
    # The junction: a give-way line across the parade road's mouth, with its triangles.
    out.append(obj("Give Way Line", (-ROAD_HALF - 0.8, y, PARADE_Z), [
        shape([0.3, 0.01, 2 * ROAD_HALF - 0.4], (0, 0, 0), "RoadPaint", shadows=False)]))
    for i in range(4):
        out.append(obj("Give Way Mark %d" % (i + 1), (-ROAD_HALF - 2.2, y, PARADE_Z - 3 + 2 * i), [
            shape([1.0, 0.01, 0.5], (0, 0, 0), "RoadPaint", shadows=False)]))
    # Zebra crossings: by the headquarters and at the battlefield entrance.
    for name, z in (("Crossing Base", 58.0), ("Crossing Front", 176.0)):
        stripes = [shape([0.5, 0.01, 3.0], (-3.25 + 0.9 * i, 0, 0), "RoadPaint", shadows=False) for i in range(8)]
        out.append(obj(name, (0, y, z), stripes))
    return out


def sign(name, x, z, face, kind):
    """A road sign on a post at (x, z), its face turned to `face` degrees (0: towards -z, to
    traffic heading north)."""
    post = [shape([0.1, 2.6, 0.1], (0, 1.3, 0), "Metal"), collider([0.14, 2.6, 0.14], (0, 1.3, 0)),
            collider([1.4, 1.0, 0.2], (0, 2.6, -0.08))]
    y = 2.6
    if kind == "speed":  # a white disc in a red ring
        plate = [shape([0.9, 0.05, 0.9], (0, y, -0.06), "SignRed", "Cylinder", turn=[90, 0, 0]),
                 shape([0.7, 0.05, 0.7], (0, y, -0.1), "SignWhite", "Cylinder", turn=[90, 0, 0]),
                 shape([0.1, 0.35, 0.02], (-0.1, y, -0.13), "Chassis", shadows=False),
                 shape([0.14, 0.35, 0.02], (0.12, y, -0.13), "Chassis", shadows=False)]
    elif kind == "warning":  # a red triangle, point up
        plate = [shape([1.0, 0.9, 0.05], (0, y, -0.06), "SignRed", "Prism"),
                 shape([0.7, 0.6, 0.05], (0, y - 0.08, -0.09), "SignWhite", "Prism"),
                 shape([0.08, 0.3, 0.02], (0, y - 0.08, -0.12), "Chassis", shadows=False)]
    elif kind == "stop":  # a red disc with a white bar
        plate = [shape([0.9, 0.05, 0.9], (0, y, -0.06), "SignRed", "Cylinder", turn=[90, 0, 0]),
                 shape([0.6, 0.15, 0.02], (0, y, -0.1), "SignWhite", shadows=False)]
    else:  # direction: a blue board with a white arrow pointing up ("ahead") or left ("left")
        turn = [-90, 0, 0] if kind == "ahead" else [0, -90, -90]
        plate = [shape([1.4, 1.0, 0.06], (0, y, -0.06), "SignBlue"),
                 shape([0.8, 0.4, 0.8], (0, y, -0.12), "SignWhite", "Arrow", turn=turn,
                       shadows=False)]
    return obj(name, (x, 0, z), post + plate, rotation=[0, face, 0])


def signs():
    sx = ROAD_HALF + 2.5  # clear of the driving line the navigation mesh gives
    return [
        sign("Sign Speed South", sx, -44.0, 0, "speed"),
        sign("Sign Gate Warning", sx, -24.0, 0, "warning"),
        sign("Sign Stop Gate", -sx, -4.0, 0, "stop"),
        sign("Sign Junction", sx, 18.0, 0, "warning"),
        sign("Sign Parade", -sx, 20.0, 0, "left"),
        sign("Sign Speed Base", sx, 40.0 - 12.0, 0, "speed"),
        sign("Sign Front Ahead", sx, 92.0, 0, "ahead"),
        sign("Sign Front Warning", sx, 150.0, 0, "warning"),
        sign("Sign Front Stop", -sx, 170.0, 0, "stop"),
        sign("Sign Base Ahead", -sx, 150.0, 180, "ahead"),
        sign("Sign Speed North", -sx, 100.0, 180, "speed"),
    ]


# ---- the battlefield entrance ----------------------------------------------------------------


def sandbag_wall(name, x, z, length, rows=3, turn=0):
    """A wall of sandbags laid in a bond (the pattern draws the bags), its top course set back:
    two shapes and one collider."""
    course = 0.29
    height = rows * course
    comps = [shape([length, height - course, 0.6], (0, (height - course) / 2, 0), "Sandbag"),
             shape([length - 0.3, course, 0.5], (0, height - course / 2, 0), "Sandbag"),
             collider([length, height, 0.6], (0, height / 2, 0))]
    return obj(name, (x, 0, z), comps, rotation=[0, turn, 0])


def hedgehog(name, x, z, turn):
    comps = [shape([0.25, 0.25, 2.0], (0, 0.6, 0), "Metal", turn=[45, 0, 0],
                   color=[0.3, 0.25, 0.2, 1]),
             shape([0.25, 0.25, 2.0], (0, 0.6, 0), "Metal", turn=[-45, 0, 0],
                   color=[0.3, 0.25, 0.2, 1]),
             shape([2.0, 0.25, 0.25], (0, 0.6, 0), "Metal", turn=[0, 0, 45],
                   color=[0.3, 0.25, 0.2, 1]),
             collider([1.6, 1.3, 1.6], (0, 0.65, 0))]
    return obj(name, (x, 0, z), comps, rotation=[0, turn, 0])


def battlefield():
    out = []
    # Sandbag walls either side of the road where it enters (the old sandbag blocks of
    # scene1/world.json stand inside them), and round the bunker and the tower.
    for side, x in (("West", -9.0), ("East", 9.0)):
        out.append(sandbag_wall("Sandbags %s Front" % side, x, 180.9, 8.2))
        out.append(sandbag_wall("Sandbags %s Back" % side, x, 183.1, 8.2, rows=4))
    out.append(sandbag_wall("Bunker Bags Front", -16.0, 182.3, 7.0, rows=3))
    out.append(sandbag_wall("Bunker Bags West", -19.6, 186.0, 6.0, rows=3, turn=90))
    out.append(sandbag_wall("Tower Bags", 15.0, 183.8, 4.2, rows=3))
    # The bunker's roof slab and firing slit, the tower's legs, platform, rail and roof.
    out.append(obj("Bunker Roof", (-16.0, 3.0, 186.0), [
        shape([7.0, 0.5, 7.0], (0, 0.25, 0), "Concrete"),
        shape([6.4, 0.45, 6.4], (0, 0.72, 0), "Sandbag"),
        shape([3.0, 0.3, 0.1], (0, -0.8, -3.02), "Chassis", shadows=False)]))
    out.append(obj("Watchtower Top", (15.0, 6.0, 186.0), [
        shape([3.6, 0.25, 3.6], (0, 0.12, 0), "Planks"),
        shape([3.6, 1.0, 0.1], (0, 0.75, -1.75), "Planks"),
        shape([3.6, 1.0, 0.1], (0, 0.75, 1.75), "Planks"),
        shape([0.1, 1.0, 3.6], (-1.75, 0.75, 0), "Planks"),
        shape([0.1, 1.0, 3.6], (1.75, 0.75, 0), "Planks"),
        shape([0.12, 2.2, 0.12], (-1.7, 1.35, -1.7), "Planks"),
        shape([0.12, 2.2, 0.12], (1.7, 1.35, -1.7), "Planks"),
        shape([0.12, 2.2, 0.12], (-1.7, 1.35, 1.7), "Planks"),
        shape([0.12, 2.2, 0.12], (1.7, 1.35, 1.7), "Planks"),
        shape([4.2, 1.0, 4.2], (0, 2.9, 0), "RoofMetal", "Prism")]))
    # Tank traps along the verges and wire in front of them.
    for i, (x, z) in enumerate(((-14.0, 176.0), (-18.0, 177.0), (-22.0, 176.5), (14.0, 176.0),
                                (18.5, 177.0), (23.0, 176.0), (-26.0, 181.0), (27.0, 181.0))):
        out.append(hedgehog("Tank Trap %d" % (i + 1), x, z, 20.0 * i))
    for side, x in (("West", -22.0), ("East", 22.0)):
        out.append(obj("Wire %s" % side, (x, 0, 174.0), [
            shape([24.0, 0.7, 0.7], (0, 0.35, 0), "Wire", shadows=False),
            shape([24.0, 0.5, 0.5], (0, 0.95, 0), "Wire", shadows=False),
            collider([24.0, 1.2, 0.8], (0, 0.6, 0))]))
    # Camouflage net over a stack of ammunition boxes behind the east bags.
    out.append(obj("Ammo Store", (25.0, 0, 190.0), [
        shape([6.0, 0.05, 5.0], (0, 2.6, 0), "CamoNet", shadows=True),
        shape([0.15, 2.6, 0.15], (-2.9, 1.3, -2.4), "Planks"),
        shape([0.15, 2.6, 0.15], (2.9, 1.3, -2.4), "Planks"),
        shape([0.15, 2.6, 0.15], (-2.9, 1.3, 2.4), "Planks"),
        shape([0.15, 2.6, 0.15], (2.9, 1.3, 2.4), "Planks"),
        shape([3.0, 1.2, 2.0], (0, 0.6, 0), "ArmyGreen"),
        collider([6.0, 2.6, 5.0], (0, 1.3, 0))]))
    # Shell craters: mounds of churned earth round dark middles.
    rng = Rng(31)
    for i, (x, z) in enumerate(((-30.0, 192.0), (30.0, 196.0), (-8.0, 197.0), (12.0, 199.0))):
        s = rng.range(3.5, 5.0)
        out.append(obj("Crater %d" % (i + 1), (x, 0, z), [
            shape([s, 0.7, s], (0, 0.0, 0), "Scorched", "Blob"),
            shape([s * 0.55, 0.02, s * 0.55], (0, 0.3, 0), "Chassis", "Cylinder", shadows=False),
            collider([s * 0.8, 0.35, s * 0.8], (0, 0.17, 0))]))
    return out


# ---- the country round the play areas --------------------------------------------------------


def tree(name, x, z, rng, collide=False, shadows=True):
    conifer = rng.next() < 0.4
    h = rng.range(5.0, 8.5)
    trunk_h = h * (0.3 if conifer else 0.45)
    comps = [shape([0.45, trunk_h / 2, 0.45], (0, trunk_h / 2, 0), "Trunk", "Cylinder",
                   shadows=shadows)]
    if conifer:
        comps.append(shape([h * 0.5, h * 0.8, h * 0.5], (0, trunk_h + h * 0.3, 0), "Conifer",
                           "Cone", shadows=shadows))
    else:
        w = h * rng.range(0.55, 0.75)
        comps.append(shape([w, h * 0.6, w * rng.range(0.85, 1.1)], (0, trunk_h + h * 0.22, 0),
                           "Tree", "Blob", shadows=shadows))
    if collide:
        # The trunk, and the crown where it hangs low enough for a lorry to meet it.
        comps.append(collider([0.5, trunk_h, 0.5], (0, trunk_h / 2, 0)))
        if not conifer:
            comps.append(collider([w * 0.8, h * 0.5, w * 0.8], (0, trunk_h + h * 0.22, 0)))
    return obj(name, (x, 0, z), comps, rotation=[0, rng.range(0, 360), 0])


def outside(x, z, areas, margin):
    return all(not (a - margin < x < c + margin and b - margin < z < d + margin)
               for a, b, c, d in areas)


def country(town_rect):
    """Trees in loose belts just outside the boundary walls, hills farther out."""
    rng = Rng(11)
    areas = [BOUNDS, town_rect]
    trees = []
    n = 0
    # Belts: along each side of each area, a few metres out, in staggered rows.
    for area, rows in ((BOUNDS, 2), (town_rect, 1)):
        a, b, c, d = area
        for row in range(rows):
            off = 6.0 + row * 7.0
            edges = [((a - off, b - off), (c + off, b - off)), ((a - off, d + off), (c + off, d + off)),
                     ((a - off, b - off), (a - off, d + off)), ((c + off, b - off), (c + off, d + off))]
            for p, q in edges:
                length = math.hypot(q[0] - p[0], q[1] - p[1])
                step = (10.0 if area is BOUNDS else 16.0) + row * 4.0
                t = rng.range(0, step)
                while t < length:
                    x = p[0] + (q[0] - p[0]) * t / length + rng.range(-2.5, 2.5)
                    z = p[1] + (q[1] - p[1]) * t / length + rng.range(-2.5, 2.5)
                    t += step * rng.range(0.7, 1.3)
                    if outside(x, z, areas, 3.0):
                        n += 1
                        # Beyond the walls the sun's shadows have faded out.
                        trees.append(tree("Tree %d" % n, x, z, rng, shadows=False))
    hills = []
    # A ring of hills round both areas, at 90 m and more from their walls.
    cx = (BOUNDS[0] + town_rect[2]) / 2
    cz = (BOUNDS[1] + BOUNDS[3]) / 2
    k = 0
    for i in range(28):
        ang = 2 * math.pi * i / 28 + rng.range(-0.05, 0.05)
        # An ellipse round the union of the areas, pushed out to clear both.
        rx, rz = (town_rect[2] - BOUNDS[0]) / 2 + 150, (BOUNDS[3] - BOUNDS[1]) / 2 + 130
        x = cx + math.sin(ang) * rx * rng.range(0.95, 1.15)
        z = cz + math.cos(ang) * rz * rng.range(0.95, 1.15)
        if not outside(x, z, areas, 70.0):
            continue
        w = rng.range(90, 160)
        h = rng.range(18, 40)
        k += 1
        hills.append(obj("Hill %d" % k, (x, 0, z), [
            shape([w, 2 * h, w * rng.range(0.6, 0.9)], (0, 0, 0), "Hill", "Blob", shadows=False)],
            rotation=[0, rng.range(0, 360), 0]))
    return obj("Country", children=[obj("Trees", children=trees), obj("Hills", children=hills)])


# ---- the town's buildings ------------------------------------------------------------------


def town_buildings():
    with open(os.path.join(ROOT, "scene1", "town.json")) as f:
        town = json.load(f)
    found = []

    def walk(o):
        if o.get("prefab") == "Building":
            found.append(o)
        for c in o.get("children", []):
            walk(c)

    for o in town["objects"]:
        walk(o)
    return found


def town_blocks():
    """The town's block plinths: (x0, z0, x1, z1, top) each, from scene1/town.json."""
    with open(os.path.join(ROOT, "scene1", "town.json")) as f:
        town = json.load(f)
    out = []

    def walk(o):
        if o.get("name", "").startswith("Block ") and o.get("components"):
            x, _, z = o["position"]
            size = o["components"][0]["fields"]["size"]
            out.append((x - size[0] / 2, z - size[2] / 2, x + size[0] / 2, z + size[2] / 2, size[1]))
        for c in o.get("children", []):
            walk(c)

    for o in town["objects"]:
        walk(o)
    return out


def footprint(b, grow):
    """A building's rectangle on the ground (x0, z0, x1, z1), `grow` metres bigger all round."""
    sx, _, sz = b.get("scale", [1, 1, 1])
    w, d = 8 * sx, 8 * sz
    turn = round(b.get("rotation", [0, 0, 0])[1]) % 180
    if turn == 90:
        w, d = d, w
    x, _, z = b["position"]
    return (x - w / 2 - grow, z - d / 2 - grow, x + w / 2 + grow, z + d / 2 + grow)


def block_trees():
    """Trees in the open middles of the blocks, clear of the buildings and their shop fronts,
    each with its trunk's collider."""
    rng = Rng(23)
    taken = [footprint(b, 3.5) for b in town_buildings()]
    out = []
    step = 16.0
    for x0, z0, x1, z1, top in town_blocks():
        nx, nz = int((x1 - x0 - 6) // step) + 1, int((z1 - z0 - 6) // step) + 1
        for i in range(nx):
            for j in range(nz):
                x = x0 + 3 + (x1 - x0 - 6) * (i + 0.5) / nx + rng.range(-2, 2)
                z = z0 + 3 + (z1 - z0 - 6) * (j + 0.5) / nz + rng.range(-2, 2)
                if any(a < x < c and b < z < d for a, b, c, d in taken):
                    continue
                t = tree("Block Tree %d" % (len(out) + 1), x, z, rng, collide=True)
                t["position"][1] = round(top, 3)
                out.append(t)
    return out


def town_rect():
    """The town's boundary walls (x0, z0, x1, z1), read from scene1/town.json."""
    with open(os.path.join(ROOT, "scene1", "town.json")) as f:
        town = json.load(f)
    xs, zs = [], []

    def walk(o):
        if o.get("prefab") == "Boundary Wall":
            xs.append(o["position"][0])
            zs.append(o["position"][2])
        for c in o.get("children", []):
            walk(c)

    for o in town["objects"]:
        walk(o)
    return (min(xs), min(zs), max(xs), max(zs))


AWNINGS = [[0.75, 0.2, 0.15, 1], [0.15, 0.4, 0.6, 1], [0.2, 0.5, 0.25, 1], [0.85, 0.6, 0.15, 1]]


def town_dressing():
    """Each building of the town gets one of four tops (a pitched tiled roof, a flat roof with a
    parapet and a water tank, a brick upper storey with chimneys, a flat roof with plant) and
    every other one a shop front with an awning: the Building prefab is 8 x 6.4 x 8 m before
    its scale, its front towards its local -z."""
    out = []
    for i, b in enumerate(town_buildings()):
        sx, sy, sz = b.get("scale", [1, 1, 1])
        w, h, d = 8 * sx, 6.4 * sy, 8 * sz
        kind = (i * 7 + int(b["position"][0]) // 90) % 4
        comps = []
        if kind == 0:
            comps.append(shape([w + 0.6, min(4.0, w * 0.35), d + 0.6], (0, h + min(4.0, w * 0.35) / 2,
                                                                       0), "Roof", "Prism",
                               turn=[0, 90, 0] if w > d else None))
        elif kind == 1:
            comps += [shape([w, 0.8, 0.25], (0, h + 0.4, -d / 2 + 0.12), "Concrete"),
                      shape([w, 0.8, 0.25], (0, h + 0.4, d / 2 - 0.12), "Concrete"),
                      shape([0.25, 0.8, d], (-w / 2 + 0.12, h + 0.4, 0), "Concrete"),
                      shape([0.25, 0.8, d], (w / 2 - 0.12, h + 0.4, 0), "Concrete"),
                      shape([2.2, 2.0, 2.2], (w / 4, h + 2.2, d / 6), "Planks", "Cylinder"),
                      shape([0.15, 1.2, 0.15], (w / 4 - 0.8, h + 0.6, d / 6 - 0.8), "Metal"),
                      shape([0.15, 1.2, 0.15], (w / 4 + 0.8, h + 0.6, d / 6 + 0.8), "Metal")]
        elif kind == 2:
            comps += [shape([w - 0.2, 0.9, d - 0.2], (0, h - 0.2, 0), "Brick",
                            color=[0.62, 0.32, 0.24, 1]),
                      shape([w + 0.3, 0.25, d + 0.3], (0, h + 0.35, 0), "Concrete"),
                      shape([0.7, 1.8, 0.7], (-w / 3, h + 1.1, d / 4), "Brick",
                            color=[0.55, 0.3, 0.22, 1]),
                      shape([0.7, 1.8, 0.7], (w / 3, h + 1.1, -d / 4), "Brick",
                            color=[0.55, 0.3, 0.22, 1])]
        else:
            comps += [shape([w + 0.2, 0.5, d + 0.2], (0, h + 0.1, 0), "Concrete",
                            color=[0.5, 0.5, 0.5, 1]),
                      shape([2.4, 1.2, 1.6], (-w / 4, h + 0.95, 0), "Metal"),
                      shape([1.4, 1.0, 1.4], (w / 4, h + 0.85, d / 5), "Metal"),
                      shape([0.9, 0.2, 0.9], (w / 4, h + 1.45, d / 5), "Chassis")]
        if i % 2 == 0:
            colour = AWNINGS[(i // 2) % len(AWNINGS)]
            comps += [shape([w * 0.8, 0.12, 1.4], (0, 3.0, -d / 2 - 0.7), "Canvas", color=colour,
                            turn=[-12, 0, 0]),
                      shape([w * 0.8, 0.35, 0.06], (0, 3.5, -d / 2 - 0.03), "Sign", color=colour),
                      shape([w * 0.6, 1.6, 0.06], (0, 1.2, -d / 2 - 0.03), "Glass")]
        out.append(obj(b["name"] + " Top", b["position"], comps,
                       rotation=b.get("rotation", [0, 0, 0])))
    return out


# ---- output ----------------------------------------------------------------------------------


def write(name, comment, objects):
    path = os.path.join(ROOT, "scene1", name)
    with open(path, "w") as f:
        json.dump({"comment": comment, "objects": objects}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


def main():
    write("base_dressing.json",
          "Written by tools/scene1_dressing.py: the army base's fences, motor pool, roofs, "
          "flagpole, water tower, tents and trees; the gate's frame; the roads' kerbs, markings "
          "and signs; the battlefield entrance's sandbags, wire, tank traps and tower.",
          [obj("Base Dressing", children=[
              obj("Fences", children=wall_fences()),
              motor_pool(),
              obj("Buildings", children=barracks_dressing()),
              obj("Parade Ground", children=parade_ground()),
              obj("Grounds", children=base_grounds()),
              obj("Gate", children=gate()),
              obj("Kerbs", children=kerbs()),
              obj("Markings", children=markings()),
              obj("Signs", children=signs()),
              obj("Battlefield", children=battlefield())])])
    write("town_dressing.json",
          "Written by tools/scene1_dressing.py from scene1/town.json: roofs, parapets, chimneys, "
          "rooftop tanks and shop fronts on the town's buildings, trees in the blocks.",
          [obj("Town Dressing", children=[obj("Tops", children=town_dressing()),
                                          obj("Trees", children=block_trees())])])
    write("country.json",
          "Written by tools/scene1_dressing.py: trees and hills round the base's and the town's "
          "boundary walls, out of the player's reach.",
          [country(town_rect())])


if __name__ == "__main__":
    main()
