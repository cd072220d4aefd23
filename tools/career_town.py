#!/usr/bin/env python3
"""Writes the bus career's town and its career objects into scene part files.

The town is regular: a grid of streets (north-south) and avenues (east-west), blocks of
buildings between them, walls round it, and bus stops in the middle of road segments. Each
career scene is described below by its grid, its stops and what else it holds; the tool turns
that into JSON:

  scene 1   scene1/town.json    the town (shared by every mode: outside the mode roots)
            scene1/career.json  the "Career" root: the bus, its camera, the level glue and
                                in-level menu, the eleven stops, the bus stand and global
                                control, the refill and repair points, the money-crate yard,
                                level 9's second track and the career's UI
  scene 10  scene10/career.json the "Career" root of career level 10: a town of its own with
                                the pursuing cars
  scene 13  scene13/career.json the timed town run: a town, a group stop, its drop location
                                and the clock

Traffic keeps to the left: a bus stop sits on the left lane of its road for the direction its
`heading` names, its passengers wait on the pavement beside it. The bus's doors are on its
left side.

Run it from the repository root after changing it: tools/career_town.py
The part files it writes are kept in the repository beside it; edit this tool, not them.
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes")

ROAD_WIDTH = 12.0  # two 6 m lanes
PAVEMENT = 4.0  # beside each road
LANE = ROAD_WIDTH / 4  # from the road's middle to a lane's middle
STOP_LENGTH = 22.0  # along the road
STOP_WIDTH = 5.0  # across it: the left lane
PASSENGERS = 3  # waiting at a stop
PLINTH = 0.8  # a block's kerb: higher than a wheel climbs, lower than the bus's floor

# ---- small builders ------------------------------------------------------------------------


def obj(name, position=None, components=None, children=None, **keys):
    o = {"name": name}
    o.update(keys)
    if position is not None:
        o["position"] = [round(float(v), 3) for v in position]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def box(size, offset=(0, 0, 0), material="Concrete", color=None):
    f = {"size": [round(float(v), 3) for v in size], "offset": [round(float(v), 3) for v in offset],
         "material": material}
    if color:
        f["color"] = color
    return comp("MeshRenderer", **f)


def call(target, op, arg=None, component=None):
    c = {"target": target, "op": op}
    if component:
        c["component"] = component
    if arg is not None:
        c["arg"] = arg
    return c


# UI -----------------------------------------------------------------------------------------

def rect(anchor, pos, size, anchor_max=None):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor_max or anchor),
                anchoredPosition=list(pos), sizeDelta=list(size))


def fill():
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], anchoredPosition=[0, 0],
                sizeDelta=[0, 0])


def label(name, text, anchor, pos, size, font=20, align="MiddleCenter", bold=False,
          color=None, extra=None, **keys):
    t = {"text": text, "fontSize": font, "alignment": align, "bold": bold}
    if color:
        t["color"] = color
    return obj(name, components=[rect(anchor, pos, size), comp("Text", **t)] + (extra or []),
               **keys)


BUTTON = [0.2, 0.35, 0.2, 0.95]
PANEL = [0.08, 0.1, 0.12, 0.92]


def button(name, text, anchor, pos, size, on_click, color=BUTTON, font=20, interactable=True,
           **keys):
    return obj(name, components=[rect(anchor, pos, size), comp("Image", color=color),
                                 comp("Button", interactable=interactable, onClick=on_click)],
               children=[obj("Label", components=[fill(), comp(
                   "Text", text=text, fontSize=font, alignment="MiddleCenter", bold=True)])],
               **keys)


def panel(name, size, children, pos=(0, 0), anchor=(0.5, 0.5), color=PANEL, tween=None,
          active=False):
    comps = [rect(anchor, pos, size), comp("Image", color=color)]
    if tween:
        comps.append(comp("UITween", **tween))
    o = obj(name, components=comps, children=children)
    if not active:
        o["active"] = False
    return o


def control(name, kind, anchor, pos, size, text):
    return obj(name, components=[rect(anchor, pos, size),
                                 comp("Image", color=[0.1, 0.1, 0.1, 0.55]),
                                 comp("OnScreenControl", control=kind)],
               children=[obj("Label", components=[fill(), comp(
                   "Text", text=text, fontSize=22, alignment="MiddleCenter", bold=True)])])


# ---- the town --------------------------------------------------------------------------------

def subtract(r, cut):
    """Rectangle r (x0, z0, x1, z1) without `cut`: up to four rectangles."""
    x0, z0, x1, z1 = r
    a, b, c, d = cut
    if c <= x0 or a >= x1 or d <= z0 or b >= z1:
        return [r]
    out = []
    if b > z0:
        out.append((x0, z0, x1, b))
    if d < z1:
        out.append((x0, d, x1, z1))
    mz0, mz1 = max(z0, b), min(z1, d)
    if a > x0:
        out.append((x0, mz0, a, mz1))
    if c < x1:
        out.append((c, mz0, x1, mz1))
    return out


class Town:
    """A grid town: streets at `xs` (running north-south), avenues at `zs` (east-west)."""

    def __init__(self, xs, zs, margin=20.0, seed=1):
        self.xs, self.zs = xs, zs
        self.x0, self.x1 = xs[0] - margin, xs[-1] + margin
        self.z0, self.z1 = zs[0] - margin, zs[-1] + margin
        self.seed = seed
        self.keep_clear = []  # (x0, z0, x1, z1) areas no building may take
        self.lots = []  # open lots inside blocks (forecourts, yards): reached from the road

    def clear(self, x0, z0, x1, z1):
        self.keep_clear.append((min(x0, x1), min(z0, z1), max(x0, x1), max(z0, z1)))

    def lot(self, x0, z0, x1, z1):
        self.clear(x0, z0, x1, z1)
        self.lots.append((min(x0, x1), min(z0, z1), max(x0, x1), max(z0, z1)))

    def plinths(self):
        # Each block stands on a kerb-high plinth behind its pavements, so that vehicles keep
        # to the roads (and do not cut across people waiting on a pavement). An open lot in a
        # block is left out of the plinth; one at the block's edge is reached from that road.
        out = []
        edge = ROAD_WIDTH / 2 + PAVEMENT
        n = 0
        for i in range(len(self.xs) - 1):
            for j in range(len(self.zs) - 1):
                rects = [(self.xs[i] + edge, self.zs[j] + edge,
                          self.xs[i + 1] - edge, self.zs[j + 1] - edge)]
                for lot in self.lots:
                    rects = [piece for r in rects for piece in subtract(r, lot)]
                for x0, z0, x1, z1 in rects:
                    if x1 - x0 < 2 or z1 - z0 < 2:
                        continue
                    n += 1
                    h = PLINTH
                    size = [round(x1 - x0, 2), h, round(z1 - z0, 2)]
                    out.append(obj("Block %d" % n, [(x0 + x1) / 2, 0, (z0 + z1) / 2], [
                        box(size, [0, h / 2, 0], "Ground", [0.36, 0.5, 0.3, 1]),
                        box([size[0] + 0.3, h - 0.04, size[2] + 0.3], [0, h / 2 - 0.03, 0],
                            "Concrete", [0.7, 0.7, 0.68, 1]),
                        comp("BoxCollider", center=[0, h / 2, 0], size=size)]))
        return out

    def roads(self):
        out = []
        length_x = self.x1 - self.x0
        length_z = self.z1 - self.z0
        for i, x in enumerate(self.xs):
            out.append({"prefab": "Road", "name": "Street %d" % (i + 1),
                        "position": [x, 0.01, (self.z0 + self.z1) / 2],
                        "scale": [ROAD_WIDTH / 8, 1, length_z / 10]})
        for i, z in enumerate(self.zs):
            out.append({"prefab": "Road", "name": "Avenue %d" % (i + 1),
                        "position": [(self.x0 + self.x1) / 2, 0.015, z], "rotation": [0, 90, 0],
                        "scale": [ROAD_WIDTH / 8, 1, length_x / 10]})
        return out

    def pavements(self):
        # Drawn only (no collider, Default layer): the ground under them is flat.
        out = []
        half = ROAD_WIDTH / 2 + PAVEMENT / 2
        lz, lx = self.z1 - self.z0, self.x1 - self.x0
        for i, x in enumerate(self.xs):
            for side, dx in (("W", -half), ("E", half)):
                out.append(obj("Pavement %d%s" % (i + 1, side), [x + dx, 0.005, (self.z0 + self.z1) / 2],
                               [box([PAVEMENT, 0.03, lz], [0, 0.015, 0], "Concrete",
                                    [0.62, 0.62, 0.6, 1])]))
        for i, z in enumerate(self.zs):
            for side, dz in (("S", -half), ("N", half)):
                out.append(obj("Pavement %d%s" % (i + 1, side), [(self.x0 + self.x1) / 2, 0.008, z + dz],
                               [box([lx, 0.03, PAVEMENT], [0, 0.015, 0], "Concrete",
                                    [0.62, 0.62, 0.6, 1])]))
        return out

    def buildings(self):
        out = []
        n = 0
        edge = ROAD_WIDTH / 2 + PAVEMENT + 3.0  # from a road's middle to a building's face
        palette = [[0.78, 0.7, 0.6, 1], [0.7, 0.72, 0.76, 1], [0.8, 0.76, 0.62, 1],
                   [0.66, 0.6, 0.56, 1], [0.74, 0.66, 0.7, 1]]
        xs = [self.x0 - ROAD_WIDTH] + self.xs + [self.x1 + ROAD_WIDTH]
        zs = [self.z0 - ROAD_WIDTH] + self.zs + [self.z1 + ROAD_WIDTH]
        for i in range(len(self.xs) - 1):
            for j in range(len(self.zs) - 1):
                bx0, bx1 = self.xs[i] + edge, self.xs[i + 1] - edge
                bz0, bz1 = self.zs[j] + edge, self.zs[j + 1] - edge
                w, d = bx1 - bx0, bz1 - bz0
                # Two rows of buildings facing the avenues, a lane between them.
                cols = max(1, int(w // 24))
                size_x = min(18.0, w / cols - 4)
                size_z = min(16.0, d / 2 - 4)
                for c in range(cols):
                    cx = bx0 + (c + 0.5) * w / cols
                    for row, cz, face in ((0, bz0 + size_z / 2, 180), (1, bz1 - size_z / 2, 0)):
                        x0, x1 = cx - size_x / 2, cx + size_x / 2
                        z0, z1 = cz - size_z / 2, cz + size_z / 2
                        if any(not (x1 < a or x0 > c2 or z1 < b or z0 > d2)
                               for a, b, c2, d2 in self.keep_clear):
                            continue
                        n += 1
                        storeys = 1.0 + ((n * 7 + self.seed * 3 + i + j) % 4) * 0.5
                        color = palette[(n + self.seed) % len(palette)]
                        out.append({"prefab": "Building", "name": "Building %d" % n,
                                    "position": [round(cx, 2), 0, round(cz, 2)],
                                    "rotation": [0, face, 0],
                                    "scale": [round(size_x / 8, 3), storeys, round(size_z / 8, 3)],
                                    "components": [{"type": "MeshRenderer",
                                                    "fields": {"color": color}}]})
        return out

    def bounds(self):
        # Walls a little outside the outer pavements, with a corner overlap.
        wx0, wx1 = self.x0 - 2, self.x1 + 2
        wz0, wz1 = self.z0 - 2, self.z1 + 2
        lx, lz = wx1 - wx0 + 1, wz1 - wz0 + 1
        cx, cz = (wx0 + wx1) / 2, (wz0 + wz1) / 2
        return obj("Bounds", children=[
            {"prefab": "Boundary Wall", "name": "North", "position": [cx, 0, wz1],
             "scale": [round(lx / 10, 3), 1, 1]},
            {"prefab": "Boundary Wall", "name": "South", "position": [cx, 0, wz0],
             "scale": [round(lx / 10, 3), 1, 1]},
            {"prefab": "Boundary Wall", "name": "East", "position": [wx1, 0, cz],
             "rotation": [0, 90, 0], "scale": [round(lz / 10, 3), 1, 1]},
            {"prefab": "Boundary Wall", "name": "West", "position": [wx0, 0, cz],
             "rotation": [0, 90, 0], "scale": [round(lz / 10, 3), 1, 1]}])

    def ground(self):
        # The drawn ground of a scene of its own: an endless collider plane under a wide field.
        span = max(self.x1 - self.x0, self.z1 - self.z0) + 400
        return obj("Ground", [(self.x0 + self.x1) / 2, 0, (self.z0 + self.z1) / 2],
                   [comp("MeshCollider"),
                    comp("MeshRenderer", mesh="Plane", size=[span / 10, 1, span / 10],
                         material="Ground")], layer="Ground")

    def objects(self, name="Town", ground=False):
        first = [self.ground()] if ground else []
        return obj(name, children=first + [obj("Roads", children=self.roads()),
                                   obj("Pavements", children=self.pavements()),
                                   obj("Blocks", children=self.plinths()),
                                   obj("Buildings", children=self.buildings()),
                                   self.bounds()])


# ---- a bus stop ------------------------------------------------------------------------------

# Where a stop on a road for a heading puts its lane and its pavement side (left-hand traffic):
# a unit vector along the road and one towards the kerb.
HEADINGS = {"north": ((0, 1), (-1, 0)), "south": ((0, -1), (1, 0)),
            "east": ((1, 0), (0, 1)), "west": ((-1, 0), (0, -1))}


class Stop:
    def __init__(self, name, road, at, heading):
        """A stop on street x (road "x") or avenue z (road "z") at coordinate `at` along it."""
        self.name, self.heading = name, heading
        along, kerb = HEADINGS[heading]
        self.kerb = kerb
        if road[0] == "x":  # a street: x fixed
            x, z = road[1], at
        else:
            x, z = at, road[1]
        self.centre = (x + kerb[0] * LANE, z + kerb[1] * LANE)
        self.along = along
        self.ns = heading in ("north", "south")

    def world(self, across, ahead):
        """A point `across` metres towards the kerb from the lane's middle, `ahead` along."""
        return (self.centre[0] + self.kerb[0] * across + self.along[0] * ahead,
                self.centre[1] + self.kerb[1] * across + self.along[1] * ahead)

    def local(self, p, y=0.0):
        return [round(p[0] - self.centre[0], 3), y, round(p[1] - self.centre[1], 3)]

    def footprint(self):
        a = self.world(-STOP_WIDTH / 2 - 1, -STOP_LENGTH / 2)
        b = self.world(ROAD_WIDTH / 2 - LANE + PAVEMENT + 6, STOP_LENGTH / 2)
        return a[0], a[1], b[0], b[1]

    def build(self, ctx):
        pave = ROAD_WIDTH / 2 - LANE + PAVEMENT / 2  # pavement middle, from the lane's middle
        kerb = ROAD_WIDTH / 2 - LANE + 0.6
        # The row runs along world +z from its head: on a street along the pavement; on an
        # avenue across it, so its head goes on the side that keeps it on the pavement.
        if self.ns:
            head = self.world(pave, -1.0 * self.along[1])
        else:
            near = self.world(ROAD_WIDTH / 2 - LANE + 0.8, 2.0)
            head = (near[0], near[1] if self.kerb[1] > 0 else near[1] - (PASSENGERS - 1) - 0.8)
        entry = self.world(kerb, 5.0)
        away = self.world(pave + 0.8, -7.0)
        look = [self.world(pave + 1.5, -9.0), self.world(pave + 1.5, -12.0)]
        path = "Career/Stops/%s/Group" % self.name
        size = [STOP_WIDTH, 4, STOP_LENGTH] if self.ns else [STOP_LENGTH, 4, STOP_WIDTH]
        stop_fields = dict(ctx.stop_fields)
        stop_fields.update({
            "locationName": self.name,
            "AI_Passenger": ctx.passenger_templates,
            "BusStopPoint": path + "/Points/Row",
            "BusEntryPoint": path + "/Points/Kerb",
            "StopPoint2": path + "/Points/Away",
        })
        points = obj("Points", children=[
            obj("Row", self.local(head), children=[
                obj("Look %d" % (i + 1), [round(p[0] - head[0], 3), 0, round(p[1] - head[1], 3)])
                for i, p in enumerate(look)]),
            obj("Kerb", self.local(entry), [comp("AdvanceWayPoints", RandomPoints=False)]),
            obj("Away", self.local(away), [comp("AdvanceWayPoints", RandomPoints=False)]),
        ])
        volume = obj("Stop", [0, 1.5, 0], [
            comp("BoxCollider", isTrigger=True, center=[0, 0.5, 0], size=size),
            comp("AdvancePickAndDrop", **stop_fields)],
            children=[{"prefab": "StopZone", "name": "Zone", "position": [0, -1.5, 0],
                       "scale": [size[0], 3, size[2]]}],
            tag="PickUp")
        group = obj("Group", active=False, children=[points, volume])
        # The shelter stands for good: a player sees every stop of the town.
        sp = self.world(pave + 1.4, -4.0)
        shelter_w = [0.2, 2.4, 4.0] if self.ns else [4.0, 2.4, 0.2]
        roof = [1.6, 0.12, 4.4] if self.ns else [4.4, 0.12, 1.6]
        shelter = obj("Shelter", self.local(sp), [
            box(shelter_w, [0, 1.2, 0], "Glass"),
            box(roof, [0, 2.45, 0], "Metal", [0.2, 0.35, 0.6, 1]),
            box([0.12, 2.9, 0.12], [0, 1.45, 0], "Metal", [0.2, 0.35, 0.6, 1])])
        return obj(self.name, [self.centre[0], 0, self.centre[1]], children=[group, shelter])


# ---- the career root -------------------------------------------------------------------------

def passenger_template(name, shirt):
    # A town person (the Civilian look) who walks on the navigation mesh.
    limbs = [{"name": n, "components": [{"type": "LimbSwing", "fields": {"parameter": "IsWalk"}}]}
             for n in ("LeftLeg", "RightLeg", "LeftArm", "RightArm")]
    return {"prefab": "Civilian", "name": name, "layer": "Character",
            "components": [
                {"type": "MeshRenderer", "fields": {"color": shirt}},
                {"type": "Animator", "fields": {"parameters": [
                    {"name": "IsWalk", "type": "Bool"}, {"name": "IsIdle", "type": "Bool"},
                    {"name": "IsHit", "type": "Trigger"}, {"name": "IsWalking", "type": "Trigger"}]}},
                {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False,
                                                 "mass": 70}},
                {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.75,
                                                       "center": [0, 0.88, 0]}},
                {"type": "NavMeshAgent", "fields": {"speed": 2.2, "acceleration": 8,
                                                    "angularSpeed": 360}},
                {"type": "AdvanceAICharacter"}],
            "children": limbs}


def group_person(name, shirt):
    # A member of a party that gets on and off together: walks with its agent only.
    p = passenger_template(name, shirt)
    p["components"] = [c for c in p["components"] if c["type"] != "AdvanceAICharacter"]
    return p


class Scene:
    def __init__(self, index, town, stops, start, start_heading, shared_canvas):
        self.index, self.town, self.stops = index, town, stops
        self.start, self.start_heading = start, start_heading
        self.shared_canvas = shared_canvas  # scene 1: the shared "Canvas" drives and shows the HUD
        self.extras = []  # further children of the career root
        self.level_fields = {}
        self.menu_fields = {}
        self.ok_calls = []
        self.always_on = False  # a scene of the career alone keeps its root on
        for s in stops:
            town.clear(*s.footprint())

    # Paths of the objects the components point at.
    UI = "Career/UI"
    BUS = "Career/Big Rig"

    def hud_path(self):
        # The career's HUD; in scene 1 it brings the shared HUD (gauges, pedals) with it.
        return self.UI + "/HUD"

    def widgets_path(self):
        # Where the speed, gear, score and the bars are.
        return "Canvas/HUD" if self.shared_canvas else self.UI + "/HUD"

    def ui(self):
        U = self.UI
        menu = "Career/Level"
        kids = []
        if self.shared_canvas:
            hud = obj("HUD", components=[fill(), comp("ActivationMirror", Objects=["Canvas/HUD"])])
        else:
            hud = self.own_hud()
        kids.append(hud)
        hud.setdefault("children", []).append(obj("Career HUD", components=[rect((1, 1), (-128, -150), (236, 150)),
                                                  comp("Image", color=[0.05, 0.07, 0.1, 0.7])],
                        children=[
            label("Time Caption", "Time", (0, 1), (44, -18), (80, 24), 16, "MiddleLeft"),
            label("Time", "", (1, 1), (-62, -18), (110, 24), 18, "MiddleRight", True),
            label("Passengers Caption", "Passengers", (0, 1), (56, -44), (100, 24), 16,
                  "MiddleLeft"),
            label("Passengers", "0", (1, 1), (-62, -44), (110, 24), 18, "MiddleRight", True),
            label("Charges Caption", "Charges", (0, 1), (50, -70), (90, 24), 16, "MiddleLeft"),
            label("Charges", "", (1, 1), (-62, -70), (110, 24), 18, "MiddleRight", True),
            obj("Rating", active=False, components=[rect((0, 1), (118, -96), (236, 24))],
                children=[label("Value", "Rating 0", (0.5, 0.5), (0, 0), (220, 24), 18,
                                "MiddleCenter", True, [0.95, 0.85, 0.45, 1])]),
            obj("Currency", active=False, components=[rect((0, 1), (118, -126), (236, 34))],
                children=[label("Cash", "$0", (0, 0.5), (60, 0), (110, 28), 18, "MiddleLeft",
                                True, [0.5, 0.9, 0.5, 1]),
                          label("Earned", "$0", (1, 0.5), (-60, 0), (110, 28), 16,
                                "MiddleRight", False, [0.8, 0.95, 0.8, 1])]),
        ]))
        hud["children"].append(obj("Steering", components=[fill()], children=[
            control("Wheel", "SteeringWheel", (0.14, 0), (0, 95), (220, 120), "< WHEEL >"),
            obj("Tilt", active=False, components=[rect((0.14, 0), (0, 95), (220, 60))],
                children=[label("Hint", "Tilt to steer", (0.5, 0.5), (0, 0), (220, 40), 20,
                                "MiddleCenter", True)]),
            obj("Buttons", active=False, components=[fill()], children=[
                control("Left", "SteerLeft", (0.08, 0), (0, 80), (90, 90), "<"),
                control("Right", "SteerRight", (0.2, 0), (0, 80), (90, 90), ">")]),
        ]))
        kids.append(button("Pause", "II", (1, 1), (-50, -40), (60, 48),
                           [call(menu, "OnPause", component="InGameMenu")], active=False))
        # Where to go next, while the bus moves: in the left column under the bars, clear of
        # the arrow above the bus's cab (as the campaign's chat).
        kids.append(panel("Message", (368, 60), [
            label("Text", "", (0.5, 0.5), (0, 0), (352, 56), 19, "MiddleCenter", True)],
            pos=(208, 108), anchor=(0, 0.5),
            tween={"duration": 0.3, "style": "SlideFromLeft"}))
        kids.append(panel("Objective", (640, 300), [
            label("Title", "Objective", (0.5, 1), (0, -34), (600, 40), 28, "MiddleCenter", True),
            label("Description", "", (0.5, 0.5), (0, 14), (600, 150), 20, "UpperLeft", False,
                  extra=[comp("AdvanceObjectiveDisplay",
                              ObjectiveText=U + "/Objective/Description",
                              OkBtn=U + "/Objective/OK")]),
            button("OK", "OK", (0.5, 0), (0, 44), (160, 48),
                   [call(menu, "OnOK", component="InGameMenu")] + self.ok_calls,
                   interactable=False)]))
        if self.stops:
            kids.append(self.next_stop_panel())
        kids.append(panel("Complete", (540, 330), [
            label("Title", "Level Complete", (0.5, 1), (0, -40), (500, 50), 32, "MiddleCenter",
                  True),
            label("Message", "", (0.5, 0.5), (0, 60), (500, 40), 20),
            label("Earned Caption", "This delivery", (0.5, 0.5), (-90, 20), (200, 30), 18,
                  "MiddleLeft"),
            label("Earned", "$0", (0.5, 0.5), (110, 20), (160, 30), 22, "MiddleRight", True),
            label("Cash Caption", "Your cash", (0.5, 0.5), (-90, -16), (200, 30), 18,
                  "MiddleLeft"),
            label("Cash", "$0", (0.5, 0.5), (110, -16), (160, 30), 22, "MiddleRight", True),
            button("Retry", "Retry", (0.5, 0.5), (-100, -100), (160, 44),
                   [call(menu, "OnRetry", component="InGameMenu")]),
            button("MainMenu", "Main Menu", (0.5, 0.5), (100, -100), (160, 44),
                   [call(menu, "MainMenu", component="InGameMenu")])],
            color=[0.05, 0.16, 0.08, 0.92]))
        kids.append(panel("Fail", (520, 320), [
            label("Title", "Level Failed", (0.5, 1), (0, -40), (480, 50), 32, "MiddleCenter",
                  True),
            label("Reason", "", (0.5, 0.5), (0, 30), (480, 40), 24),
            button("Retry", "Retry", (0.5, 0.5), (-100, -80), (160, 44),
                   [call(menu, "OnRetry", component="InGameMenu")]),
            button("MainMenu", "Main Menu", (0.5, 0.5), (100, -80), (160, 44),
                   [call(menu, "MainMenu", component="InGameMenu")])],
            color=[0.2, 0.04, 0.04, 0.9]))
        kids.append(panel("Pause Panel", (420, 380), [
            label("Title", "Paused", (0.5, 1), (0, -36), (380, 44), 30, "MiddleCenter", True),
            button("Resume", "Resume", (0.5, 1), (0, -100), (240, 44),
                   [call(menu, "OnResume", component="InGameMenu")]),
            button("Settings", "Steering", (0.5, 1), (0, -154), (240, 44),
                   [call(menu, "InGameSettings", component="InGameMenu")]),
            button("Restart", "Restart", (0.5, 1), (0, -208), (240, 44),
                   [call(menu, "OnRetry", component="InGameMenu")]),
            button("MainMenu", "Main Menu", (0.5, 1), (0, -262), (240, 44),
                   [call(menu, "MainMenu", component="InGameMenu")]),
            obj("AutoShift", components=[rect((0.5, 1), (0, -320), (240, 30)),
                                         comp("Image", color=[0.3, 0.3, 0.3, 0.8]),
                                         comp("Toggle", isOn=True)],
                children=[obj("Label", components=[fill(), comp(
                    "Text", text="Automatic gears", fontSize=16, alignment="MiddleCenter")])])],
            tween={"duration": 0.25, "useUnscaledTime": True}))
        kids.append(panel("Steering Panel", (460, 300), [
            label("Title", "Steering", (0.5, 1), (0, -34), (420, 40), 28, "MiddleCenter", True),
            button("Wheel", "Wheel", (0.5, 1), (-140, -100), (120, 48),
                   [call(menu, "SwitchControls", 0, "InGameMenu")]),
            button("Tilt", "Tilt", (0.5, 1), (0, -100), (120, 48),
                   [call(menu, "SwitchControls", 1, "InGameMenu")]),
            button("Buttons", "Buttons", (0.5, 1), (140, -100), (120, 48),
                   [call(menu, "SwitchControls", 2, "InGameMenu")]),
            button("OK", "OK", (0.5, 0), (-90, 50), (150, 44),
                   [call(menu, "OnControlOk", component="InGameMenu")]),
            button("Back", "Back", (0.5, 0), (90, 50), (150, 44),
                   [call(menu, "OnBack", component="InGameMenu")])],
            tween={"duration": 0.25, "useUnscaledTime": True}))
        kids.append(obj("Loading", active=False, components=[fill(), comp(
            "Image", color=[0.02, 0.03, 0.02, 1])], children=[
            label("Text", "Loading...", (0.5, 0.5), (0, 0), (400, 60), 34, "MiddleCenter", True,
                  extra=[comp("UITween", duration=0.4, useUnscaledTime=True, style="Fade")])]))
        return obj("UI", layer="UI", components=[comp("Canvas", sortingOrder=1)], children=kids)

    def next_stop_panel(self):
        return panel("Next Stop", (560, 260), [
            label("Title", "Where to next?", (0.5, 1), (0, -36), (520, 40), 28, "MiddleCenter",
                  True),
            label("Hint", "Your passengers are on board.", (0.5, 1), (0, -78), (520, 30), 18),
            button("Pick Up", "Pick up more passengers", (0.5, 0), (0, 120), (360, 48),
                   [call("Career/Global Control", "FindStop", 1)]),
            button("Drop Off", "Drop them off", (0.5, 0), (0, 56), (360, 48),
                   [call("Career/Global Control", "FindStop", 0)])],
            tween={"duration": 0.25, "useUnscaledTime": True})

    def own_hud(self):
        bar = lambda name, y, color: obj(name, components=[
            rect((0, 1), (190, y), (160, 14)), comp("Image", color=[0.1, 0.1, 0.1, 0.7]),
            comp("Slider", minValue=0, maxValue=100, value=100)], children=[
            obj("Fill", components=[fill(), comp("Image", color=color)]),
            label("Label", name, (0, 0.5), (-40, 0), (70, 18), 14, "MiddleRight")])
        return obj("HUD", components=[fill()], children=[
            label("Speed", "0 MPH", (1, 0), (-110, 150), (200, 40), 30, "MiddleCenter", True),
            label("Gear", "Gear: N", (1, 0), (-110, 115), (200, 30), 20),
            label("Score", "1000", (0.5, 1), (0, -30), (240, 36), 26, "MiddleCenter", True),
            bar("Health", -40, [0.85, 0.25, 0.2, 1]),
            bar("Fuel", -62, [0.95, 0.75, 0.2, 1]),
            obj("Controls", components=[rect((0, 0), (0, 80), (0, 160), (1, 0))], children=[
                control("Handbrake", "Handbrake", (0.7, 0), (0, 80), (90, 90), "HAND"),
                control("Brake", "Brake", (0.8, 0), (0, 80), (90, 90), "BRAKE"),
                control("Accelerator", "Accelerator", (0.92, 0), (0, 80), (90, 90), "GAS")]),
        ])

    def bus(self):
        H = self.widgets_path()
        U = self.UI
        stats = {
            "SpeedText": H + "/Speed", "GearText": H + "/Gear", "ScoreText": H + "/Score",
            "ObjectiveFailText": U + "/Fail/Reason", "HealthSlider": H + "/Health",
            "FuelSlider": H + "/Fuel", "FailFamily": U + "/Fail", "HUD": self.hud_path(),
            "PauseBtn": U + "/Pause", "BrakeLight": self.BUS + "/Brake Lights",
            "ReverseLight": self.BUS + "/Reverse Lights",
            "CurrentObjectiveFamily": U + "/Objective", "MainCamera": "Career/Main Camera",
            "playerCharacter": self.BUS, "RatingText": U + "/HUD/Career HUD/Rating/Value",
            "CurrencyText": U + "/HUD/Career HUD/Currency/Cash",
            "autoShiftToggle": U + "/Pause Panel/AutoShift"}
        if self.shared_canvas:
            stats.update({"RpmSlider": H + "/Rpm", "BoostSlider": H + "/Boost"})
        comps = [{"type": "PlayerStats", "fields": stats},
                 {"type": "BusInput", "fields": {"Camera": "Career/Main Camera",
                                                 "ControlPanel": U + "/Steering Panel"}}]
        if not self.shared_canvas:
            comps.append({"type": "MobileInput"})  # no "Canvas" here: the bus drives from its own
        return {"prefab": "Bus", "name": "Big Rig", "position": [self.start[0], 0.1, self.start[1]],
                "rotation": [0, self.start_heading, 0], "components": comps}

    def career(self):
        U = self.UI
        H = self.hud_path()
        stop_fields = {
            "PlayerCharacter": self.BUS, "DisplayAnimatedObjectiveFamily": U + "/Message",
            "ObjectiveClearedFamily": U + "/Complete", "CurrentObjectiveFamily": U + "/Objective",
            "HUD": H, "PauseBtn": U + "/Pause", "FailFamily": U + "/Fail",
            "GlobalControl": "Career/Global Control", "FindBusStopPanel": U + "/Next Stop",
            "BusStand": "Career/Bus Stand", "DisplayObjectiveText": U + "/Message/Text",
            "ObjectiveFamilyText": U + "/Objective/Description", "TimeText": U + "/HUD/Career HUD/Time",
            "ObjectiveFailText": U + "/Fail/Reason", "Passanger": U + "/HUD/Career HUD/Passengers",
            "ChargesText": U + "/HUD/Career HUD/Charges",
            "BusInPoint": self.BUS + "/Door Point",
            "PlayerColliders": [self.BUS + "/Body Collider"], "PlayerCamera": "Career/Main Camera",
            "Skin1": self.BUS + "/Seated", "Skin2": self.BUS + "/Seated Deck",
            "AIEnemyCar": getattr(self, "pursuer", None)}
        if stop_fields["AIEnemyCar"] is None:
            del stop_fields["AIEnemyCar"]

        class Ctx:
            pass
        ctx = Ctx()
        ctx.stop_fields = stop_fields
        ctx.passenger_templates = ["Career/Templates/Passenger %s" % c for c in "ABC"][:PASSENGERS]

        level = {"Menu": "Career/Level", "Description": U + "/Objective/Description",
                 "PlayerCharacter": self.BUS, "RatingText": U + "/HUD/Career HUD/Rating/Value",
                 "CashText": U + "/HUD/Career HUD/Currency/Cash",
                 "EarnedText": U + "/HUD/Career HUD/Currency/Earned", "HUD": H,
                 "PauseBtn": U + "/Pause", "FailFamily": U + "/Fail",
                 "ObjectiveFailText": U + "/Fail/Reason", "ObjectiveClearedFamily": U + "/Complete",
                 "CompleteText": U + "/Complete/Message"}
        level.update(self.level_fields)
        if self.stops:
            level["BusStand"] = "Career/Bus Stand"
        menu = {"pauseBtn": U + "/Pause", "DisplayObjectiveFamily": U + "/Objective",
                "ObjectiveClearedFamily": U + "/Complete", "HUD": H, "PauseFamily": U + "/Pause Panel",
                "ControlSelectionFamily": U + "/Steering Panel",
                "ControlPanel": U + "/Steering Panel", "PlayerCharacter": self.BUS,
                "RightSteerControl": U + "/HUD/Steering/Wheel", "TiltControl": U + "/HUD/Steering/Tilt",
                "LeftRightBtnControl": U + "/HUD/Steering/Buttons",
                "RaitingPanel": U + "/HUD/Career HUD/Rating", "CurrencyPanel": U + "/HUD/Career HUD/Currency",
                "LoadingImage": U + "/Loading", "LoadingText": U + "/Loading/Text"}
        menu.update(self.menu_fields)
        # The bus comes first: the in-level menu, waking after it, finds the input it drives
        # with; the UI next, awake (its HUD brings the shared one along) before the menu hides it.
        kids = [
            self.bus(),
            self.ui(),
            obj("Level", components=[comp("CareerLevel", **level), comp("InGameMenu", **menu)]),
            obj("Main Camera", [self.start[0], 6, self.start[1] - 12], [
                comp("Camera", farClipPlane=800, cullingMask={"except": ["Radar", "Invisible"]}),
                comp("SmoothFollow", target=self.BUS), comp("AudioListener")],
                tag="MainCamera"),
            obj("Templates", active=False, children=[
                passenger_template("Passenger A", [0.75, 0.25, 0.2, 1]),
                passenger_template("Passenger B", [0.2, 0.45, 0.75, 1]),
                passenger_template("Passenger C", [0.3, 0.6, 0.3, 1]),
                group_person("Traveller", [0.85, 0.6, 0.2, 1])]),
        ]
        if self.stops:
            kids.append(obj("Bus Stand", components=[comp(
                "AdvanceBusStopSelection", BusStop=["Career/Stops/" + s.name for s in self.stops],
                PlayerCharacter=self.BUS)]))
            kids.append(obj("Global Control", components=[comp(
                "FindAnotherBusStop", FindStopPanel=U + "/Next Stop", PlayerCharacter=self.BUS,
                BusStand="Career/Bus Stand", DisplayAnimatedObjectiveFamily=U + "/Message",
                HUD=H, PauseBtn=U + "/Pause", DisplayObjectiveText=U + "/Message/Text",
                ChargesText=U + "/HUD/Career HUD/Charges")]))
            kids.append(obj("Stops", children=[s.build(ctx) for s in self.stops]))
        kids += self.extras
        root = obj("Career", children=kids)
        if not self.always_on:
            root["active"] = False
        return root


# ---- what each scene holds -------------------------------------------------------------------

def service(name, kind, centre, size, look):
    return obj(name, [centre[0], 0, centre[1]], children=[
        obj("Point", [0, 1.5, 0], [comp("BoxCollider", isTrigger=True, size=[size[0], 3, size[1]]),
                                   comp("PlayerCharacterServices", ServiceType=kind)],
            children=[{"prefab": "StopZone", "name": "Zone",
                                        "position": [0, -1.5, 0],
                                        "scale": [size[0], 0.2, size[1]]}])] + look)


def scene1():
    town = Town(xs=[90, 180, 270, 360, 450], zs=[-60, 20, 100, 180], seed=1)
    stops = [
        Stop("Market Square", ("z", -60), 135, "east"),
        Stop("Railway Station", ("z", -60), 315, "west"),
        Stop("City Hall", ("z", 20), 225, "east"),
        Stop("Harbour Road", ("z", 20), 405, "west"),
        Stop("Central Park", ("z", 100), 135, "west"),
        Stop("Museum", ("z", 100), 315, "east"),
        Stop("Stadium", ("z", 180), 225, "west"),
        Stop("Hospital", ("z", 180), 405, "east"),
        Stop("School", ("x", 90), 60, "north"),
        Stop("University", ("x", 270), 140, "south"),
        Stop("Airport Shuttle", ("x", 450), -20, "north"),
    ]
    # The depot: the bus starts on the avenue at City Hall's block, heading east.
    sc = Scene(1, town, stops, start=(120, 20 + LANE), start_heading=90, shared_canvas=True)
    # Service points on forecourts off the avenues; the blocks behind them keep clear.
    town.lot(295, 30, 335, 46)
    town.lot(385, 110, 425, 126)
    sc.extras.append(obj("Services", children=[
        service("Fuel Station", "Refill", (315, 36), (18, 9), [
            obj("Canopy", [0, 0, 2], [box([14, 0.4, 6], [0, 4.6, 0], "Metal", [0.8, 0.2, 0.15, 1]),
                                      box([0.4, 4.4, 0.4], [-6, 2.2, 0], "Metal"),
                                      box([0.4, 4.4, 0.4], [6, 2.2, 0], "Metal")]),
            obj("Pump", [0, 0, 6], [box([1.0, 1.8, 0.8], [0, 0.9, 0], "Metal",
                                        [0.9, 0.9, 0.85, 1]),
                                    comp("BoxCollider", center=[0, 0.9, 0], size=[1.0, 1.8, 0.8])])]),
        service("Workshop", "Repair", (405, 118), (18, 9), [
            obj("Garage", [0, 0, 12], [box([16, 5, 8], [0, 2.5, 0], "Wall", [0.55, 0.58, 0.62, 1]),
                                       comp("BoxCollider", center=[0, 2.5, 0], size=[16, 5, 8]),
                                       comp("BusMechanics")]),
            obj("Tool Bench", [6, 0, 6], [box([2.4, 1.0, 0.8], [0, 0.5, 0], "Metal"),
                                           comp("BoxCollider", center=[0, 0.5, 0],
                                                size=[2.4, 1.0, 0.8]),
                                           comp("MechanicWork")])]),
    ]))
    # The money-crate yard: an open lot on the west street with three crates to push into the
    # bank's zone; the block's plinth closes it on the other sides.
    town.lot(100, -40, 160, 0)
    crates = [obj("Crate %d" % (i + 1), [112 + 4 * i, 0.6, -14 - 4 * i], [
        box([1.2, 1.2, 1.2], [0, 0, 0], "Canvas", [0.55, 0.4, 0.2, 1]),
        box([1.22, 0.2, 1.22], [0, 0.35, 0], "Metal", [0.9, 0.8, 0.3, 1]),
        comp("Rigidbody", mass=120, drag=0.6, angularDrag=0.8),
        comp("BoxCollider", size=[1.2, 1.2, 1.2])], tag="MoneyCrate") for i in range(3)]
    zone = obj("Bank Zone", [150, 0, -28], children=[
        obj("Volume", [0, 1, 0], [comp("BoxCollider", isTrigger=True, size=[10, 2, 10]),
                                  comp("DropLocationScript", goalNumberCrates=3,
                                       ConditionFullfilledEvents=[call("Career/Level", "AddCash", 150,
                                                                       "CareerLevel")])]),
        obj("Marking", [0, 0, 0], [box([10, 0.03, 10], [0, 0.02, 0], "Concrete", [0.9, 0.75, 0.2, 1])]),
        obj("Bank Sign", [0, 0, 6.5], [box([6, 2.4, 0.3], [0, 3.0, 0], "Metal", [0.15, 0.35, 0.2, 1]),
                                       box([0.2, 1.8, 0.2], [-2.5, 0.9, 0], "Metal"),
                                       box([0.2, 1.8, 0.2], [2.5, 0.9, 0], "Metal")])])
    sc.extras.append(obj("Crate Yard", children=crates + [zone]))
    # Level 9: the second track. The avenue past Central Park and the Museum keeps two-way
    # traffic: its middle line and the cars coming the other way.
    lane_marks = [obj("Middle Line", [270, 0.02, 100],
                      [box([360, 0.02, 0.15], [0, 0.03, -0.2], "RoadLine", [0.95, 0.8, 0.1, 1]),
                       box([360, 0.02, 0.15], [0, 0.03, 0.2], "RoadLine", [0.95, 0.8, 0.1, 1])])]
    cars = []
    for i, (x, colour) in enumerate(((440, [0.7, 0.1, 0.1, 1]), (380, [0.1, 0.3, 0.7, 1]))):
        cars.append(car("Oncoming Car %d" % (i + 1), (x, 100 - LANE), -90, colour,
                        "Career/Left Track/Ends/End %d" % (i + 1)))
    ends = obj("Ends", children=[obj("End %d" % (i + 1), [x, 0, 100 - LANE])
                                 for i, x in enumerate((116, 104))])
    sc.extras.append(obj("Left Track", active=False, children=lane_marks + [ends] + cars))
    sc.menu_fields.update({"LeftTrack": "Career/Left Track",
                           "LeftTrackCars": ["Career/Left Track/" + c["name"] for c in cars]})
    sc.level_fields["freeText"] = (
        "Free roam: the town is yours. Rest at the fuel station to fill the tank, at the "
        "workshop to mend the bus, and push the three money crates into the bank's yard for a "
        "reward.")
    return sc


def car(name, at, heading, colour, target):
    return obj(name, [at[0], 0, at[1]], [
        box([1.9, 0.9, 4.4], [0, 0.75, 0], "Chassis", colour),
        box([1.7, 0.7, 2.2], [0, 1.5, -0.2], "Glass"),
        comp("Rigidbody", isKinematic=True, useGravity=False, mass=1200),
        comp("BoxCollider", center=[0, 0.95, 0], size=[1.9, 1.5, 4.4]),
        comp("NavMeshAgent", agentType="Cars", speed=9, acceleration=4, angularSpeed=90,
             stoppingDistance=6),
        comp("PursuitCar", target=target)], rotation=[0, heading, 0], layer="Vehicle")


def scene13():
    # The timed town run: a party waits at the market; take it to the stadium before the clock
    # runs out. A small town of its own.
    town = Town(xs=[0, 90, 180, 270], zs=[0, 80, 160], seed=13)
    sc = Scene(13, town, [], start=(30, LANE), start_heading=90, shared_canvas=False)
    sc.always_on = True
    U = sc.UI
    pick = Stop("Market", ("z", 80), 225, "west")  # used for its places only
    drop = Stop("Stadium", ("x", 0), 120, "north")
    for st in (pick, drop):
        town.clear(*st.footprint())
    size_p = [STOP_LENGTH, 4, STOP_WIDTH + 1]
    size_d = [STOP_WIDTH + 1, 4, STOP_LENGTH]
    travellers = ["Career/Templates/Traveller"] * 4
    p_wait = pick.world(ROAD_WIDTH / 2 - LANE + 2.0, -3.0)
    p_board = pick.world(ROAD_WIDTH / 2 - LANE - 0.4, 0.5)
    d_exit = drop.world(ROAD_WIDTH / 2 - LANE - 0.4, 0.5)
    d_home = drop.world(ROAD_WIDTH / 2 - LANE + 2.5, -8.0)
    charter = obj("Charter", children=[
        obj("Market", [pick.centre[0], 0, pick.centre[1]], children=[
            obj("Stop", [0, 1.5, 0], [
                # Its box reaches under the road: the bus's own position must lie in it.
                comp("BoxCollider", isTrigger=True, center=[0, 0, 0], size=size_p),
                comp("Passenger", All_AI_Passenger=travellers,
                     StartPoint="Career/Charter/Market/Waiting", BusEntryPoint="Career/Charter/Market/Boarding",
                     Passanger=U + "/HUD/Career HUD/Passengers", PlayerCharacter=sc.BUS,
                     BoardedEvents=[call("Career/Charter/Stadium", "SetActive", True)])],
                tag="PickUp", children=[{"prefab": "StopZone", "name": "Zone", "position": [0, -1.5, 0],
                                         "scale": [size_p[0], 3, size_p[2]]}]),
            obj("Waiting", pick.local(p_wait)), obj("Boarding", pick.local(p_board))]),
        obj("Stadium", [drop.centre[0], 0, drop.centre[1]], active=False, children=[
            obj("Stop", [0, 1.5, 0], [
                comp("BoxCollider", isTrigger=True, center=[0, 0.5, 0], size=size_d),
                comp("PassangerDropLocation", All_AI_Passangers=travellers,
                     StartPoint="Career/Charter/Stadium/Home", BusEntryPoint="Career/Charter/Stadium/Exit",
                     Passanger=U + "/HUD/Career HUD/Passengers", PlayerCharacter=sc.BUS,
                     ArrivalEvents=[call("Career/Level", "Complete", component="CareerLevel")])],
                tag="DropOff", children=[{"prefab": "StopZone", "name": "Zone", "position": [0, -1.5, 0],
                                          "scale": [size_d[0], 3, size_d[2]],
                                          "children": [{"name": n, "components": [
                                              {"type": "MeshRenderer", "fields": {"material": "DropOffZone"}}]}
                                              for n in ("Volume", "Marker")]}]),
            obj("Exit", drop.local(d_exit)), obj("Home", drop.local(d_home))]),
    ])
    sc.extras.append(charter)
    sc.extras.append(obj("Clock", components=[comp("Timer", TimerText=U + "/HUD/Career HUD/Time",
                                                   Level_clockTime=180, allowTimer=False)]))
    sc.level_fields.update({"Clock": "Career/Clock", "completionCash": 100, "freeText": (
        "Beat the clock! A party is waiting at the market: pick them up and take them to the "
        "stadium within three minutes.")})
    sc.ok_calls.append(call("Career/Level", "StartClock", component="CareerLevel"))
    return sc


def scene10():
    # Career level 10 in the scene of level id 10: a town of its own east of the campaign's
    # ground, eleven stops, and two cars that tail the bus once the objective is read.
    town = Town(xs=[100, 190, 280, 370], zs=[-90, -10, 70], seed=10)
    stops = [
        Stop("North Gate", ("z", 70), 145, "east"),
        Stop("Old Town", ("z", 70), 325, "west"),
        Stop("Cathedral", ("z", -10), 235, "east"),
        Stop("Docks", ("z", -10), 145, "west"),
        Stop("Brewery", ("z", -90), 145, "east"),
        Stop("Foundry", ("z", -90), 325, "west"),
        Stop("Mill", ("x", 100), 30, "north"),
        Stop("Theatre", ("x", 190), -50, "south"),
        Stop("Barracks", ("x", 280), 30, "north"),
        Stop("Prison", ("x", 370), -50, "south"),
        Stop("Lighthouse", ("z", -10), 325, "east"),
    ]
    sc = Scene(10, town, stops, start=(120, -10 + LANE), start_heading=90, shared_canvas=False)
    cars = [car("Suspicious Car", (105, -10 - LANE), 90, [0.1, 0.1, 0.1, 1], sc.BUS),
            car("Second Car", (160, 70 - LANE), 90, [0.35, 0.05, 0.05, 1], sc.BUS)]
    for c in cars:
        c["active"] = False
        for comp_ in c["components"]:
            if comp_["type"] == "NavMeshAgent":
                comp_["fields"].update({"speed": 8, "stoppingDistance": 10})
    sc.extras.append(obj("Pursuers", children=cars))
    sc.pursuer = "Career/Pursuers/Suspicious Car"
    sc.menu_fields["AiEnemy"] = ["Career/Pursuers/" + c["name"] for c in cars]
    sc.level_fields["freeText"] = ""
    sc.extras.append(obj("Fall Guard", components=[comp("FallGuard")]))
    return sc


# ---- the career menu (scene 0) ---------------------------------------------------------------

BUSES = [  # name, fuel text, price, speed, owned at first, fuel bar, health bar, livery
    ("Shuttle", "9 km a tank", 300, 82, 0, 85, 60, "Shuttle"),
    ("City Liner", "8 km a tank", 0, 90, 1, 70, 75, "City Liner"),
    ("Metro Express", "7 km a tank", 500, 104, 0, 55, 80, "Metro Express"),
    ("Double Decker", "7.5 km a tank", 1200, 96, 0, 60, 100, "Double Decker"),
]


def showcase_bus(livery):
    wheels = [{"prefab": "Bus Wheel", "name": "Wheel %s" % n, "position": [x, 0.55, z]}
              for n, x, z in (("FL", -1.1, 3.9), ("FR", 1.1, 3.9), ("RL", -1.1, -2.9),
                              ("RR", 1.1, -2.9))]
    colours = {"Shuttle": [[0.2, 0.6, 0.3, 1]], "City Liner": [[0.85, 0.2, 0.15, 1]],
               "Metro Express": [[0.15, 0.25, 0.7, 1]], "Double Decker": [[0.5, 0.1, 0.5, 1]]}
    stripe = box([2.6, 0.18, 11.84], [0, 1.35, 0], "Chassis", colours[livery][0])
    return obj("Model", components=[stripe], children=[{"prefab": "Bus Body", "name": "Body"}] + wheels)


def career_menu():
    M = "Career Menu"
    U = M + "/UI"
    stands = []
    views = []
    lights = []
    for i, (name, fuel_text, price, speed, owned, fuel, health, livery) in enumerate(BUSES):
        x = -21 + 14 * i
        stands.append(obj("Stand %d" % i, [x, -2, 40], [
            comp("PlayerCharacterStore", name=name, fuelConsumption=fuel_text, value=price,
                 speed=speed, locked=owned, ID=i, fuel=fuel, health=health)], children=[
            obj("View", [0, 3.2, -13], rotation=[9, 0, 0]),
            obj("Turntable", [0, 0, 0], [
                comp("MeshRenderer", mesh="Cylinder", size=[12.4, 0.3, 12.4], offset=[0, 0.15, 0],
                     material="Metal", color=[0.25, 0.27, 0.3, 1]),
                comp("Turntable", degreesPerSecond=14 + 3 * i)],
                children=[dict(showcase_bus(livery), position=[0, 0.3, 0])]),
            obj("Light", [0, 0, 0], [
                comp("MeshRenderer", mesh="Cone", size=[7, 9, 7], offset=[0, 5.5, 0],
                     material="LightBeam", color=[1, 0.95, 0.7, 0.22])], active=False)]))
        views.append(M + "/Stands/Stand %d/View" % i)
        lights.append(M + "/Stands/Stand %d/Light" % i)
    showroom = obj("Showroom", children=[
        obj("Floor", [0, -2, 40], [box([120, 0.2, 60], [0, -0.1, 0], "Concrete", [0.3, 0.31, 0.33, 1])]),
        obj("Back Wall", [0, -2, 68], [box([120, 20, 1], [0, 10, 0], "Wall", [0.18, 0.2, 0.26, 1]),
                                         box([60, 3, 0.2], [0, 13, -0.6], "Metal", [0.95, 0.75, 0.2, 1])]),
    ])

    menu = M
    first = obj("First Screen", components=[fill()], children=[
        label("Title", "BUS CAREER", (0.5, 1), (0, -70), (700, 80), 60, "MiddleCenter", True,
              [0.95, 0.85, 0.45, 1]),
        label("Cash Line", "Carry the town's people for cash, and buy better buses.", (0.5, 1),
              (0, -125), (700, 30), 20),
        tween_button("Play", "Play", (0, 30), (300, 56),
                     call(menu, "OnPlay", component="BrekkaMainMenu")),
        mode_button("Levels", "Career levels", (0, 30), 1),
        mode_button("Timed Run", "Timed town run", (0, -36), 0),
        tween_button("Rate", "Rate", (-150, -110), (140, 44), call(menu, "OnRateUs", component="BrekkaMainMenu")),
        tween_button("More", "More", (0, -110), (140, 44), call(menu, "OnMoreApps", component="BrekkaMainMenu")),
        button("Settings", "Settings", (0.5, 0.5), (150, -110), (140, 44),
               [call(menu, "OnSettings", component="BrekkaMainMenu")]),
        button("Exit", "Exit", (1, 1), (-80, -40), (120, 44),
               [call(menu, "OnExit", component="BrekkaMainMenu")], color=[0.45, 0.15, 0.12, 0.95]),
        button("Back", "< Main menu", (0, 1), (100, -40), (170, 44),
               [call(M, "SetActive", False), call("Canvas/Menu/FirstScreen", "SetActive", True)]),
    ])
    bar = lambda name, y, color, top=100: obj(name, components=[
        rect((0, 0.5), (230, y), (200, 14)), comp("Image", color=[0.1, 0.1, 0.1, 0.7]),
        comp("Slider", minValue=0, maxValue=top, value=0, interactable=False)], children=[
        obj("Fill", components=[fill(), comp("Image", color=color)]),
        label("Caption", name.replace(" Bar", ""), (0, 0.5), (-56, 0), (90, 20), 16, "MiddleRight")])
    store = obj("Store", active=False, components=[fill()], children=[
        label("Cash Caption", "Your cash:", (0, 1), (70, -30), (120, 30), 20, "MiddleLeft"),
        label("Cash", "", (0, 1), (200, -30), (140, 30), 22, "MiddleLeft", True, [0.5, 0.9, 0.5, 1]),
        obj("Card", components=[rect((0, 0), (210, 190), (400, 250)),
                                comp("Image", color=PANEL)], children=[
            label("Name", "", (0.5, 1), (0, -26), (380, 36), 28, "MiddleCenter", True),
            bar("Speed Bar", 62, [0.3, 0.7, 0.95, 1], 120),
            label("Speed", "", (0, 0.5), (400, 62), (70, 22), 16, "MiddleLeft"),
            bar("Fuel Bar", 34, [0.95, 0.75, 0.2, 1]),
            label("Fuel", "", (0, 0.5), (250, 14), (200, 20), 14, "MiddleCenter"),
            bar("Health Bar", -8, [0.85, 0.3, 0.25, 1]),
            label("Price", "", (0.5, 0), (0, 58), (380, 28), 22, "MiddleCenter", True,
                  [0.95, 0.85, 0.45, 1]),
            label("Your Cash", "", (0.5, 0), (0, 26), (380, 24), 16)]),
        label("Locked", "LOCKED", (0.5, 0.5), (0, 120), (300, 50), 40, "MiddleCenter", True,
              [0.95, 0.3, 0.25, 1], active=False),
        button("Buy", "Buy", (1, 0), (-180, 150), (180, 56),
               [call(menu, "PurchaseBus", component="BusSelection")], color=[0.6, 0.45, 0.1, 0.95]),
        button("Select", "Select", (1, 0), (-180, 150), (180, 56),
               [call(menu, "OnSelect", component="BrekkaMainMenu")]),
        button("Previous", "<", (0.5, 0.5), (-440, 110), (70, 90),
               [call(menu, "Back", component="BusSelection")]),
        button("Next", ">", (0.5, 0.5), (440, 110), (70, 90),
               [call(menu, "Next", component="BusSelection")]),
        button("Home", "Menu", (1, 1), (-80, -40), (120, 44),
               [call(menu, "ToMainMenu", component="BrekkaMainMenu")]),
    ])
    levels = []
    for n in range(1, 11):
        col, row = (n - 1) % 5, (n - 1) // 5
        levels.append(obj("Level%d" % n, components=[
            rect((0.5, 0.5), (-220 + 110 * col, 50 - 100 * row), (90, 80)),
            comp("Image", color=BUTTON),
            comp("Button", onClick=[call(menu, "OnLevelSelect", {"object": U + "/Levels/Level%d" % n},
                                         "BrekkaMainMenu")]),
            comp("LevelUnlocker", levelLocked=1 if n == 1 else 0, ID=n,
                 lockImage=U + "/Levels/Level%d/Lock" % n)], children=[
            obj("Label", components=[fill(), comp("Text", text=str(n), fontSize=30,
                                                   alignment="MiddleCenter", bold=True)]),
            obj("Lock", components=[fill(), comp("Image", color=[0, 0, 0, 0.6])], children=[
                label("Text", "locked", (0.5, 0), (0, 14), (90, 20), 14)])]))
    level_panel = panel("Levels", (640, 380), [
        label("Title", "Choose a level", (0.5, 1), (0, -34), (600, 40), 28, "MiddleCenter", True)]
        + levels + [
        button("Free Roam", "Free roam", (0.5, 0), (-110, 40), (190, 48),
               [call(menu, "FreeRoam", component="BrekkaMainMenu")]),
        button("Back", "Back", (0.5, 0), (110, 40), (190, 48),
               [call(menu, "OnBack", component="BrekkaMainMenu")])],
        tween={"duration": 0.3})
    toggle = lambda name, text, y, n: obj(name, components=[
        rect((0.5, 1), (0, y), (260, 36)), comp("Image", color=[0.3, 0.3, 0.3, 0.8]),
        comp("Toggle", isOn=False, onValueChanged=[call(menu, "ControlType", n, "BrekkaMainMenu")])],
        children=[obj("Label", components=[fill(), comp("Text", text=text, fontSize=18,
                                                         alignment="MiddleCenter")])])
    settings = panel("Settings", (420, 320), [
        label("Title", "Steering", (0.5, 1), (0, -34), (380, 40), 28, "MiddleCenter", True),
        toggle("Wheel", "Steering wheel", -90, 0), toggle("Tilt", "Tilt", -136, 1),
        toggle("Buttons", "Left and right buttons", -182, 2),
        button("Done", "Done", (0.5, 0), (0, 44), (160, 44),
               [call(menu, "OnCancel", component="BrekkaMainMenu")])], tween={"duration": 0.25})
    rate = panel("Rate", (420, 220), [
        label("Text", "Enjoying the career? Rate the game!", (0.5, 1), (0, -60), (380, 60), 20),
        button("Yes", "Rate", (0.5, 0), (-90, 44), (150, 44), [call(menu, "OnYes", component="BrekkaMainMenu")]),
        button("Later", "Not now", (0.5, 0), (90, 44), (150, 44),
               [call(menu, "OnNotNow", component="BrekkaMainMenu")])], tween={"duration": 0.25})
    confirm = panel("Confirm", (420, 220), [
        label("Text", "", (0.5, 1), (0, -60), (380, 60), 22),
        button("Yes", "Yes", (0.5, 0), (-90, 44), (150, 44), [call(menu, "OnYes", component="BrekkaMainMenu")]),
        button("No", "No", (0.5, 0), (90, 44), (150, 44), [call(menu, "OnNo", component="BrekkaMainMenu")])])
    loading = obj("Loading", active=False, components=[fill(), comp("Image", color=[0.02, 0.03, 0.02, 1])],
                  children=[label("Text", "Loading...", (0.5, 0.5), (0, 0), (400, 60), 34,
                                  "MiddleCenter", True,
                                  extra=[comp("UITween", duration=0.4, useUnscaledTime=True,
                                              style="Fade")])])
    ui = obj("UI", layer="UI", components=[comp("Canvas", sortingOrder=3)],
             children=[first, store, level_panel, settings, rate, confirm, loading])
    brekka = comp("BrekkaMainMenu", ConformationDialogue=U + "/Confirm", RatePopUp=U + "/Rate",
                  LevelSelection=U + "/Levels", SettingsPannel=U + "/Settings",
                  SkinSelection=U + "/Store", MainMenu=U + "/First Screen", Camera=M + "/Camera",
                  MissionModeBtn=U + "/First Screen/Levels",
                  SimulationModeBtn=U + "/First Screen/Timed Run",
                  PlayBtn=U + "/First Screen/Play", RateUsBtn=U + "/First Screen/Rate",
                  MoreAppsbtn=U + "/First Screen/More", ControlType1=U + "/Settings/Wheel",
                  ControlType2=U + "/Settings/Tilt", ControlType3=U + "/Settings/Buttons",
                  InformationText=U + "/Confirm/Text", CashText=U + "/Store/Cash",
                  LoadImage=U + "/Loading", LoadingText=U + "/Loading/Text")
    selection = comp("BusSelection", BusSelectionNumber=1, PointsToFollow=views, BusLights=lights,
                     Camera=M + "/Camera", PurchaseBtn=U + "/Store/Buy", SelectBtn=U + "/Store/Select",
                     LockedImage=U + "/Store/Locked", NameText=U + "/Store/Card/Name",
                     SpeedText=U + "/Store/Card/Speed", Fuel=U + "/Store/Card/Fuel",
                     Value=U + "/Store/Card/Price", UserCash=U + "/Store/Card/Your Cash",
                     SpeedBar=U + "/Store/Card/Speed Bar", FuelBar=U + "/Store/Card/Fuel Bar",
                     HealthBar=U + "/Store/Card/Health Bar")
    return obj(M, [0, 2, 3000], [brekka, selection], active=False, children=[
        obj("Camera", [0, 0, 0], [comp("Camera", depth=2, farClipPlane=400)]),
        showroom, obj("Stands", children=stands), ui])


def tween_button(name, text, pos, size, on_click):
    b = button(name, text, (0.5, 0.5), pos, size, [on_click])
    b["components"].append(comp("UITween", duration=0.3))
    b["active"] = False
    return b


def mode_button(name, text, pos, game_type):
    b = button(name, text, (0.5, 0.5), pos, (300, 56),
               [call("Career Menu", "LevelSelect", game_type, "BrekkaMainMenu")])
    b["components"].append(comp("UITween", duration=0.3))
    b["active"] = False
    return b


def write(path, comment, objects):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump({"comment": comment, "objects": objects}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(full))


def main():
    s1 = scene1()
    write("scene1/town.json",
          "The town east of the army base: streets and avenues 12 m wide, pavements, blocks of "
          "buildings and the walls round it. Written by tools/career_town.py.",
          [s1.town.objects()])
    write("scene1/career.json",
          "Scene 1's career root (GameModeRoots switches it on for \"GameMode\" \"Career\"): the "
          "bus at the depot, its camera, the level glue and in-level menu, the town's eleven "
          "stops, the bus stand and global control, the refill and repair points, the "
          "money-crate yard, level 9's second track and the career's UI. Written by "
          "tools/career_town.py.",
          [s1.career()])
    write("scene0/career_menu.json",
          "The bus career's menu, opened from the main menu's Career button: a showroom of the "
          "four buses on turntables far from the main menu's backdrop, its own camera, the first "
          "screen, the bus store, the level selection, steering settings, the rate pop-up and the "
          "exit question. Written by tools/career_town.py.",
          [career_menu()])
    s13 = scene13()
    write("scene13/town.json",
          "The timed run's town: streets and avenues 12 m wide, blocks of buildings, the ground "
          "and the walls round it. Written by tools/career_town.py.",
          [s13.town.objects(ground=True)])
    write("scene13/career.json",
          "The bus career's second game type, a timed town run: the bus, its camera, the level "
          "glue and in-level menu with the three-minute clock, the party waiting at the market "
          "(a group stop) and its drop location at the stadium, and the UI. Written by "
          "tools/career_town.py.",
          [s13.career()])
    s10 = scene10()
    town10 = s10.town.objects(name="Town", ground=True)
    career10 = s10.career()
    career10["children"].insert(0, town10)
    write("scene10/career.json",
          "Career level 10 (GameModeRoots switches it on for \"GameMode\" \"Career\"): a town of "
          "its own east of the campaign's ground, with the bus, its camera, the level glue and "
          "in-level menu, eleven stops, the bus stand and global control, the two cars that tail "
          "the bus, a fall guard and the UI. Written by tools/career_town.py.",
          [career10])


if __name__ == "__main__":
    sys.exit(main())
