#!/usr/bin/env python3
"""Writes the life of scene 1's town: assets/scenes/scene1/traffic.json.

The town itself (its grid of streets and avenues, pavements, blocks, stops) is laid out by
tools/career_town.py; this tool reads that grid and puts on it what moves and what rules the
roads, shared by every mode that plays scene 1 (outside the Campaign and Career roots):

  - traffic: each lane of each road segment between two junctions has an exit point (just past
    its first junction) and an entry point (before the stop line of its second). An entry is a
    junction point (AdvanceWayPoints with RandomPoints) whose directions are the exits of the
    other traffic arms, never the way back, so every route is a closed chain. Traffic keeps to
    the left, as the town's stops do. Cars (the Traffic Car prefab) start spread over the lanes;
  - traffic lights on every approach of a junction of three or four traffic arms: north-south
    approaches start on go, east-west ones on stop; a light's trigger lies across its lane at
    the stop line (it scores the player) and its signal zone in the lane before it (it holds
    traffic while the light shows stop);
  - the one-way block of street 4 (x 360, z 20..100, northbound only): its two lanes carry the
    lane rules, "Right" on the driving lane, "Left" on the other;
  - walking nodes at the junction corners and half way along each pavement, linked along the
    pavements and across the roads, and the pedestrian pool the player's vehicle's activation
    volume draws on;
  - extras and animals: a building site with a welder and a worker, students walking a loop on
    a block, a dog that barks at the bus, onlookers placed where the bus starts;
  - computer-driven vans on a loop of drive points round a block, and a hostile car that a
    trigger on street 2 sends after the player's vehicle.

Run it from the repository root after changing it (or after tools/career_town.py changes the
grid): tools/town_traffic.py. Edit this tool, not the JSON it writes.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import career_town as ct  # noqa: E402  the town's grid and sizes

OUT = os.path.join(ct.ROOT, "scene1", "traffic.json")

TOWN = ct.scene1()
XS, ZS = TOWN.town.xs, TOWN.town.zs
HALF = ct.ROAD_WIDTH / 2  # road centre to kerb
LANE = ct.LANE  # road centre to a lane's middle
PAVE = ct.PAVEMENT
STOP = HALF + PAVE  # a junction's stop lines: the crossing road's far pavement edge
ENTRY = STOP + 4.0  # a lane's entry point stands this far before its junction
EXIT = HALF + 4.0  # its exit point this far past its first junction
CORNER = HALF + PAVE / 2  # walking nodes: the middle of the pavement
ONE_WAY = ((360, 20), (360, 100))  # northbound only
BUS = "Career/Big Rig"

rng = random.Random(11)

# ---- the grid's junctions and segments ----------------------------------------------------------
junctions = [(x, z) for x in XS for z in ZS]
segments = []
for x in XS:
    for z0, z1 in zip(ZS, ZS[1:]):
        segments.append(((x, z0), (x, z1)))
for z in ZS:
    for x0, x1 in zip(XS, XS[1:]):
        segments.append(((x0, z), (x1, z)))


def unit(p, q):
    return (int(math.copysign(1, q[0] - p[0])) if q[0] != p[0] else 0,
            int(math.copysign(1, q[1] - p[1])) if q[1] != p[1] else 0)


def left_of(d):
    return (-d[1], d[0])


def yaw_of(d):
    return math.degrees(math.atan2(d[0], d[1]))


def R(v):
    return [round(float(c), 3) for c in v]


lanes = []  # directed: (from, to, d)
for a, b in segments:
    lanes.append((a, b, unit(a, b)))
    if (a, b) != ONE_WAY:
        lanes.append((b, a, unit(b, a)))
arms = {j: {} for j in junctions}  # junction -> direction -> neighbour (roads with traffic)
for a, b in segments:
    arms[a][unit(a, b)] = b
    arms[b][unit(b, a)] = a

ids = {}


def new_id(prefix):
    ids[prefix] = ids.get(prefix, 0) + 1
    return "%s%d" % (prefix, ids[prefix])


def renderer(size, offset=(0, 0, 0), material=None, color=None, mesh=None, unlit=False):
    f = {"size": R(size), "offset": R(offset)}
    if mesh:
        f["mesh"] = mesh
    if material:
        f["material"] = material
    if color:
        f["color"] = color
    if unlit:
        f["unlit"] = True
    return {"type": "MeshRenderer", "fields": f}


# ---- traffic: exit and entry points, cars -------------------------------------------------------
point = {}
for p, q, d in lanes:
    point[(p, q, "exit")] = new_id("tx")
    point[(p, q, "entry")] = new_id("te")
route = []
for p, q, d in lanes:
    l = left_of(d)
    ex = (p[0] + d[0] * EXIT + l[0] * LANE, p[1] + d[1] * EXIT + l[1] * LANE)
    en = (q[0] - d[0] * ENTRY + l[0] * LANE, q[1] - d[1] * ENTRY + l[1] * LANE)
    onward = ["#" + point[(q, n, "exit")] for (a, n, _) in lanes if a == q and n != p]
    assert onward, "the lane from %s to %s leads nowhere" % (p, q)
    route.append({"name": "Exit %d %d to %d %d" % (p + q), "id": point[(p, q, "exit")],
                  "position": R([ex[0], 0, ex[1]]),
                  "components": [{"type": "AdvanceWayPoints", "fields": {
                      "RandomPoints": False, "radius": 3, "nextPoint": "#" + point[(p, q, "entry")]}}]})
    route.append({"name": "Entry %d %d to %d %d" % (p + q), "id": point[(p, q, "entry")],
                  "position": R([en[0], 0, en[1]]),
                  "components": [{"type": "AdvanceWayPoints", "fields": {
                      "RandomPoints": True, "Time": 3, "radius": 3, "Directions": onward,
                      "nextPoint": onward[0]}}]})

stop_boxes = [s.footprint() for s in TOWN.stops]


def in_stop(x, z, pad=8):
    for a, b, c, d in stop_boxes:
        if min(a, c) - pad <= x <= max(a, c) + pad and min(b, d) - pad <= z <= max(b, d) + pad:
            return True
    return False


COLOURS = [[0.7, 0.15, 0.12, 1], [0.15, 0.3, 0.65, 1], [0.86, 0.84, 0.8, 1], [0.2, 0.45, 0.25, 1],
           [0.9, 0.7, 0.15, 1], [0.3, 0.3, 0.32, 1], [0.45, 0.2, 0.5, 1]]


def car_at(name, p, q, d, along, colour, lane_name=None):
    l = left_of(d)
    pos = (p[0] + d[0] * along + l[0] * LANE, p[1] + d[1] * along + l[1] * LANE)
    return {"prefab": "Traffic Car", "name": name, "position": R([pos[0], 0.3, pos[1]]),
            "rotation": [0, yaw_of(d), 0],
            "components": [{"type": "VehicleMovement", "fields": {"NextPoint": "#" + point[(p, q, "entry")]}},
                           {"type": "MeshRenderer", "fields": {"color": colour}},
                           {"type": "MeshRenderer"},
                           {"type": "MeshRenderer", "fields": {"color": colour}}]}


cars = []
bus_start = TOWN.start
for i, (p, q, d) in enumerate(lanes):
    if i % 2:  # a car on every other lane
        continue
    length = abs(q[0] - p[0]) + abs(q[1] - p[1])
    for along in (EXIT + 12, length / 2, length - ENTRY - 14):
        l = left_of(d)
        x, z = p[0] + d[0] * along + l[0] * LANE, p[1] + d[1] * along + l[1] * LANE
        if not in_stop(x, z) and math.hypot(x - bus_start[0], z - bus_start[1]) > 30:
            cars.append(car_at("Car %d" % (len(cars) + 1), p, q, d, along,
                               COLOURS[len(cars) % len(COLOURS)]))
            break

# ---- traffic lights -----------------------------------------------------------------------------
lights = []
for j in junctions:
    if len(arms[j]) < 3:
        continue
    for arm, n in arms[j].items():
        if (n, j, unit(n, j)) not in lanes:
            continue  # no traffic comes this way (the one-way block's far end)
        d = (-arm[0], -arm[1])
        l = left_of(d)
        stop = (j[0] + arm[0] * STOP, j[1] + arm[1] * STOP)
        centre = (stop[0] + arm[0] * 0.5 + l[0] * LANE, stop[1] + arm[1] * 0.5 + l[1] * LANE)
        frm = {(0, 1): "south", (0, -1): "north", (1, 0): "west", (-1, 0): "east"}[d]
        lights.append({
            "name": "Light %d %d from the %s" % (j[0], j[1], frm), "position": R([centre[0], 1.5, centre[1]]),
            "rotation": [0, yaw_of(d), 0], "layer": "Trigger",
            "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [5.6, 3, 1]}},
                {"type": "StreetLamps", "fields": {
                    "GoSignal": d[0] == 0, "color": [1, 0.12, 0.05], "color2": [0.1, 1, 0.25],
                    "PlayerCharacter": BUS, "signalZone": "./Zone", "lamp": "./Pole/Lamp"}}],
            "children": [
                {"name": "Zone", "tag": "StreetSignal", "layer": "Trigger", "position": [0, -0.5, -6.5],
                 "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [5.2, 2, 12]}}]},
                {"name": "Stop Line", "position": [0, -1.47, -0.3],
                 "components": [renderer([5.6, 0.02, 0.45], material="RoadLine")]},
                {"name": "Pole", "position": [-(LANE + 1.2), -1.5, 0.6],
                 "components": [renderer([0.18, 2.1, 0.18], (0, 2.1, 0), "Metal", mesh="Cylinder"),
                                renderer([0.5, 1.3, 0.35], (0, 4.6, 0), "Chassis")],
                 "children": [{"name": "Lamp", "position": [0, 4.6, -0.2],
                               "components": [renderer([0.38, 0.38, 0.2], mesh="Sphere", unlit=True)]}]}]})

# ---- the one-way block and its lane rules -------------------------------------------------------
(ox, oz0), (_, oz1) = ONE_WAY
z0, z1 = oz0 + STOP, oz1 - STOP
one_way = [
    {"name": "Right Lane", "layer": "Trigger", "position": R([ox - LANE, 1.0, (z0 + z1) / 2]),
     "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [5.6, 2, z1 - z0]}},
                    {"type": "Road", "fields": {"PlayerChracter": BUS, "Track": "Right"}}]},
    {"name": "Left Lane", "layer": "Trigger", "position": R([ox + LANE, 1.0, (z0 + z1) / 2]),
     "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [5.6, 2, z1 - z0]}},
                    {"type": "Road", "fields": {"PlayerChracter": BUS, "Track": "Left"}}]}]
for k, z in enumerate((z0 + 8, (z0 + z1) / 2, z1 - 8)):
    for side in (-1, 1):
        one_way.append({"name": "Arrow", "position": R([ox + side * LANE, 0.05, z]), "components": [
            renderer([0.5, 0.02, 3.0], (0, 0, -0.6), "RoadLine"),
            renderer([1.6, 0.02, 0.5], (0, 0, 1.0), "RoadLine", color=None),
            renderer([0.9, 0.02, 0.5], (0, 0, 1.5), "RoadLine")]})
for z in (oz0 + STOP + 1, oz1 - STOP - 1):
    one_way.append({"name": "One Way Sign", "position": R([ox - HALF - 1.0, 0, z]), "components": [
        renderer([0.12, 2.4, 0.12], (0, 1.2, 0), "Metal", mesh="Cylinder"),
        renderer([0.9, 0.35, 0.06], (0, 2.6, 0), color=[0.1, 0.25, 0.7, 1], unlit=True),
        renderer([0.6, 0.1, 0.07], (0, 2.6, 0), color=[1, 1, 1, 1], unlit=True)]})

# ---- walking nodes and the pool -----------------------------------------------------------------
node_id = {}


def node_key(kind, *k):
    key = (kind,) + k
    if key not in node_id:
        node_id[key] = new_id("pn")
    return key


links = {}


def link(a, b):
    links.setdefault(a, set()).add(b)
    links.setdefault(b, set()).add(a)


positions = {}
for (x, z) in junctions:
    for sx in (-1, 1):
        for sz in (-1, 1):
            k = node_key("corner", x, z, sx, sz)
            positions[k] = (x + sx * CORNER, z + sz * CORNER)
    for s in (-1, 1):
        # Across the road on each side of the junction.
        link(node_key("corner", x, z, -1, s), node_key("corner", x, z, 1, s))
        link(node_key("corner", x, z, s, -1), node_key("corner", x, z, s, 1))
for a, b in segments:
    lo, hi = sorted([a, b])
    horizontal = a[1] == b[1]
    for s in (-1, 1):
        if horizontal:
            ca, cb = node_key("corner", lo[0], lo[1], 1, s), node_key("corner", hi[0], hi[1], -1, s)
        else:
            ca, cb = node_key("corner", lo[0], lo[1], s, 1), node_key("corner", hi[0], hi[1], s, -1)
        m = node_key("mid", lo, hi, s)
        pa, pb = positions[ca], positions[cb]
        positions[m] = ((pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2)
        link(ca, m)
        link(m, cb)
walk_nodes = []
for k, (x, z) in positions.items():
    walk_nodes.append({"name": "Node %d" % (len(walk_nodes) + 1), "id": node_id[k], "tag": "PedestrianNode",
                       "layer": "Trigger", "position": R([x, 0.6, z]),
                       "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 1.0}},
                                      {"type": "Nodes", "fields": {
                                          "connect_Nodes": ["#" + node_id[o] for o in sorted(links[k], key=lambda q: node_id[q])]}}]})

pool = {"name": "PedestrianManager", "components": [{"type": "PedestrianManager", "fields": {
    "pedsToPool": [{"prefab": "Pedestrian"}, {"prefab": "Pedestrian Woman"}], "noOfPeds": 48}}]}

# ---- extras and animals -------------------------------------------------------------------------
TOP = ct.PLINTH  # the blocks stand on plinths
site = (225, 140)  # the block between streets 2 and 3, avenues 3 and 4
extras = [
    {"prefab": "Civilian", "name": "Welder", "position": R([site[0] - 2.5, TOP, site[1]]), "rotation": [0, 90, 0],
     "components": [{"type": "Animator", "fields": {"states": ["Stand", "Weld"]}},
                    {"type": "Anim_Welding", "fields": {"anim": "Stand", "anim2": "Weld"}}]},
    {"prefab": "Civilian", "name": "Site Worker", "position": R([site[0] + 3, TOP, site[1] + 2.5]), "rotation": [0, 220, 0],
     "components": [{"type": "Animator", "fields": {"states": ["Stand", "Walk"], "parameters": [
         {"name": "welding", "type": "Bool"}, {"name": "death", "type": "Bool"}]}},
                    {"type": "Anim_Walk", "fields": {"anim": "Walk"}}]},
    {"name": "Site Steel", "position": R([site[0], TOP, site[1] - 3]),
     "components": [renderer([6, 0.6, 1.2], (0, 0.3, 0), "Metal"), renderer([0.3, 3.5, 0.3], (-2.5, 1.75, 0), "Metal"),
                    renderer([0.3, 3.5, 0.3], (2.5, 1.75, 0), "Metal"),
                    {"type": "BoxCollider", "fields": {"center": [0, 0.3, 0], "size": [6, 0.6, 1.2]}}]},
]
square = (315, 140)  # a yard of the block between streets 3 and 4, avenues 3 and 4
loop = [(square[0] - 7, square[1] - 7), (square[0] + 7, square[1] - 7), (square[0] + 7, square[1] + 7),
        (square[0] - 7, square[1] + 7)]
walk_points = [{"name": "Walk Point %d" % (i + 1), "tag": "Waypoint", "layer": "Trigger",
                "position": R([p[0], TOP + 0.6, p[1]]),
                "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.7}}]}
               for i, p in enumerate(loop)]
students = []
for i in range(3):
    students.append({"prefab": "Pedestrian", "name": "Student %d" % (i + 1), "tag": "Untagged",
                     "position": R([loop[i][0], TOP, loop[i][1]]),
                     "components": [{"type": "PedestrianBehaviour", "enabled": False},
                                    {"type": "AICharacterControl", "enabled": False},
                                    {"type": "ExtraStudentsWalking", "fields": {"waypoints": [
                                        "Traffic/Extras/Square/Walk Point %d" % ((i + k) % 4 + 1) for k in range(1, 5)]}}]})
extras.append({"name": "Square", "children": walk_points + students})
dog_at = (180 + HALF + PAVE / 2, -20)  # on the east pavement of street 2
extras.append({"prefab": "Dog", "name": "Dog", "position": R([dog_at[0], 0, dog_at[1]]), "rotation": [0, 270, 0]})
extras.append({"name": "Dog Alarm", "layer": "Trigger", "position": R([180, 1.5, dog_at[1]]),
               "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [12, 3, 24]}},
                              {"type": "CustomTriggerActionScript", "fields": {
                                  "activatorTags": ["Player"],
                                  "TriggerEnter_Events": [
                                      {"target": "Traffic/Extras/Dog", "op": "StartBarking"},
                                      {"target": "Traffic/Extras/Dog", "op": "HideMinimapSprite"}]}}]})
# Onlookers at the depot, where the career's bus starts (and at the town's west gate road).
crowd = [{"prefab": "Civilian", "name": "Onlooker %d" % (i + 1),
          "position": R([-3 + 1.5 * i, 0, 1.2 * (i % 2)]), "rotation": [0, 180 + 20 * (i - 2), 0]}
         for i in range(5)]
extras.append({"name": "Onlookers", "position": R([bus_start[0] + 6, 0, bus_start[1] + HALF + 2.5]),
               "children": crowd})
extras.append({"name": "Onlookers Spot", "position": R([bus_start[0] + 6, 0, bus_start[1] + HALF + 2.5])})
extras.append({"name": "Depot", "layer": "Trigger", "position": R([bus_start[0], 1.5, bus_start[1]]),
               "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [24, 3, 12]}},
                              {"type": "PlayerLocation"}]})
extras.append({"name": "Onlooker Control", "components": [{"type": "CrowControl", "fields": {
    "PlayerCharater": BUS, "AICharacters": "Traffic/Extras/Onlookers", "SpawPoints": "Traffic/Extras/Onlookers Spot",
    "SpawnLocations": ["Traffic/Extras/Depot"]}}]})

# ---- roaming people, spectators and passers-by --------------------------------------------------
# A ring of path points on the pavements round the block between streets 3 and 4 and avenues 3
# and 4: each a route point (a person made there walks on to the next) and a MovePoint (on or
# back at random). The bus's presence volume makes the people (the Roamer prefab).
rx0, rx1, rz0, rz1 = 270 + HALF + 3, 360 - HALF - 3, 100 + HALF + 3, 180 - HALF - 3
ring_points = [(rx0, rz0), ((rx0 + rx1) / 2, rz0), (rx1, rz0), (rx1, (rz0 + rz1) / 2), (rx1, rz1),
               ((rx0 + rx1) / 2, rz1), (rx0, rz1), (rx0, (rz0 + rz1) / 2)]
roam = []
for i, (x, z) in enumerate(ring_points):
    nxt = "Traffic/Roaming/Path %d" % ((i + 1) % len(ring_points) + 1)
    prv = "Traffic/Roaming/Path %d" % ((i - 1) % len(ring_points) + 1)
    roam.append({"name": "Path %d" % (i + 1), "tag": "AiCharacterPathNode", "layer": "Trigger",
                 "position": R([x, 0.6, z]),
                 "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 2.5}},
                                {"type": "AdvanceWayPoints", "fields": {"RandomPoints": False, "nextPoint": nxt}},
                                {"type": "MovePoint", "fields": {"NextPoint": nxt, "PreviousPoint": prv}}]})
roaming = {"name": "Roaming", "children": roam + [{"name": "Roaming People"}]}
stadium = (225, 180 - HALF - PAVE - 4)  # on the block south of the stadium's stop
spectators = {"name": "Spectators", "children": [
    {"name": "Stands", "position": R([stadium[0], TOP, stadium[1]]),
     "children": [{"name": "Seat %d" % (i + 1), "position": R([-6 + 2 * i, 0, (i % 2) * 1.5])} for i in range(7)]},
    {"name": "Crowd"},
    {"name": "Spectator Spawner", "components": [{"type": "AICharacter", "fields": {
        "SpawnPoints": "Traffic/Spectators/Stands", "CharacterToSpawn": {"prefab": "Civilian"},
        "CharacterContainer": "Traffic/Spectators/Crowd"}}]},
    {"name": "Stall Spot", "position": R([225 - 8, TOP, 20 + HALF + PAVE + 3])},
    {"name": "Guard Spot", "position": R([225 + 8, TOP, 20 + HALF + PAVE + 3])},
    {"name": "City Hall People", "components": [{"type": "AICharacterManager", "fields": {
        "NumberOfCharacters": 2, "SpawnPoints": ["Traffic/Spectators/Stall Spot", "Traffic/Spectators/Guard Spot"],
        "TypeOfCharacters": [{"prefab": "Civilian"}, {"prefab": "Soldier"}]}}]}]}

# ---- vans on drive points, the hostile car ------------------------------------------------------
# Round the block between streets 4 and 5 and avenues 1 and 2, anticlockwise (left turns).
bx0, bx1, bz0, bz1 = 360, 450, -60, 20
ring = [((bx1 - LANE, bz0 + EXIT + 2), 9), ((bx1 - LANE, bz1 - ENTRY), 5), ((bx1 - ENTRY, bz1 - LANE), 5),
        ((bx0 + ENTRY, bz1 - LANE), 9), ((bx0 + LANE, bz1 - ENTRY), 5), ((bx0 + LANE, bz0 + ENTRY), 9),
        ((bx0 + ENTRY, bz0 + LANE), 5), ((bx1 - ENTRY, bz0 + LANE), 9)]
drive = []
for i, ((x, z), speed) in enumerate(ring):
    drive.append({"name": "Drive Point %d" % (i + 1), "position": R([x, 0, z]),
                  "components": [{"type": "VehicleWaypoint", "fields": {
                      "nextWaypoint": "Traffic/Vans/Drive Points/Drive Point %d" % ((i + 1) % len(ring) + 1),
                      "radius": 6, "speed": speed}}]})
vans = {"name": "Vans", "children": [
    {"name": "Drive Points", "children": drive},
    {"name": "Van Start 1", "position": R([bx1 - LANE, 0.4, bz0 + EXIT])},
    {"name": "Van Start 2", "position": R([bx0 + LANE, 0.4, bz1 - ENTRY - 10])},
    {"name": "Van Spawner", "components": [{"type": "AIController", "fields": {
        "NumberOFAI": 2, "SpawnLocation": ["Traffic/Vans/Van Start 1", "Traffic/Vans/Van Start 2"],
        "NearestDrivePoint": ["Traffic/Vans/Drive Points/Drive Point 2", "Traffic/Vans/Drive Points/Drive Point 6"],
        "AIType": {"prefab": "Van"}}}]}]}
ambush_at = (180, 140)  # street 2 between avenues 3 and 4
hostile = {"name": "Ambush", "children": [
    {"name": "Hostile Car", "active": False, "layer": "Vehicle",
     "position": R([ambush_at[0] + 60, 0.75, ambush_at[1] + 26]), "rotation": [0, 270, 0],
     "components": [renderer([1.9, 0.8, 4.4], (0, 0, 0), color=[0.1, 0.1, 0.1, 1]),
                    renderer([1.7, 0.6, 2.0], (0, 0.65, -0.2), "Glass"),
                    renderer([1.95, 0.15, 0.3], (0, -0.1, 2.2), "Metal"),
                    {"type": "Rigidbody", "fields": {"mass": 1400, "useGravity": False, "constraints": "FreezeRotation"}},
                    {"type": "BoxCollider", "fields": {"size": [1.9, 1.4, 4.4]}},
                    {"type": "NavMeshAgent", "fields": {"agentType": "Cars", "speed": 11, "acceleration": 7,
                                                        "stoppingDistance": 0, "updateRotation": False}},
                    {"type": "AICarEnemy", "fields": {"FollowTarget": BUS}}]},
    {"name": "Ambush Trigger", "layer": "Trigger", "position": R([ambush_at[0], 1.5, ambush_at[1]]),
     "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [12, 3, 16]}},
                    {"type": "TriggerActionScript", "fields": {
                        "activatorTags": ["Player"], "triggerEnterActionObjects": ["Traffic/Ambush/Hostile Car"],
                        "trtriggerEnterActionList": ["Enable"]}}]}]}

# The bus's activation volume (pedestrians of the pool) and presence volume (roaming people):
# volumes of their own that go with the bus, not colliders of its body.
def volume(name, radius, comp):
    return {"name": name, "layer": "Ignore Raycast", "position": R([bus_start[0], 0, bus_start[1]]),
            "components": [{"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                           {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": radius}},
                           {"type": "PositionConstraint", "fields": {"source": BUS}}, comp]}


volumes = [volume("Pedestrian Sight", 60, {"type": "enemyInSight"}),
           volume("PresenseAlert", 45, {"type": "PresenseAlert", "fields": {
               "AI_Characters": [{"prefab": "Roamer"}], "AI_Character_parent": "Traffic/Roaming/Roaming People"}})]

root = {"name": "Traffic", "children": [
    {"name": "Route", "children": route},
    {"name": "Cars", "children": cars},
    {"name": "Lights", "children": lights},
    {"name": "One Way", "children": one_way},
    {"name": "Walk Nodes", "children": walk_nodes},
    {"name": "Extras", "children": extras},
    roaming,
    spectators,
    vans,
    hostile,
]}


def dump(o, f, depth=0):
    # A line per object below the groups: small diffs when the layout changes.
    if depth >= 2 or "children" not in o:
        f.write(json.dumps(o))
        return
    f.write("{" + ", ".join("%s: %s" % (json.dumps(k), json.dumps(v)) for k, v in o.items() if k != "children"))
    f.write(', "children": [\n')
    for i, c in enumerate(o["children"]):
        f.write(" " * (depth + 1))
        dump(c, f, depth + 1)
        f.write(",\n" if i + 1 < len(o["children"]) else "\n")
    f.write(" " * depth + "]}")


with open(OUT, "w") as f:
    f.write('{"comment": "The town\'s life: traffic, lights, the one-way block\'s lanes, walking nodes and the '
            'pedestrian pool, extras, vans and the ambush. Written by tools/town_traffic.py from the grid of '
            'tools/career_town.py; edit the tools, not this file.",\n "objects": [\n')
    dump(root, f)
    f.write(",\n" + json.dumps(pool))
    for v in volumes:
        f.write(",\n" + json.dumps(v))
    f.write("\n]}\n")
print("wrote %s: %d cars, %d lights, %d walking nodes, %d route points" % (
    os.path.relpath(OUT), len(cars), len(lights), len(walk_nodes), len(route)))
