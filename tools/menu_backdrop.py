#!/usr/bin/env python3
"""Writes assets/scenes/scene0/backdrop.json: what the main menu shows behind its panels.

The menu looks at the town of scene 1 from the air. scene0.json includes the town itself
(scene1/town.json, written by tools/career_town.py), its dressing and the country round it
(scene1/town_dressing.json and scene1/country.json, written by tools/scene1_dressing.py); this
part adds the ground under them, the sky, the drifting camera's stations high over the town, and
the three preview cameras whose pictures the level selection shows (a street, a corner, the
square), each aimed at a point of the town.

Run it from the repository root after changing it: tools/menu_backdrop.py
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "scene0",
                   "backdrop.json")

TOWN_MIDDLE = (270.0, 0.0, 60.0)  # the middle of the town's grid (tools/career_town.py)

# The drifting camera's stations: where it hangs and what it looks at, in turn.
STATIONS = [
    ((150.0, 62.0, -150.0), (260.0, 0.0, 20.0)),
    ((500.0, 70.0, -60.0), (330.0, 0.0, 70.0)),
    ((420.0, 55.0, 260.0), (300.0, 0.0, 110.0)),
    ((60.0, 75.0, 220.0), (210.0, 0.0, 60.0)),
]

# The level selection's pictures: (name, render target, camera position, target).
PREVIEWS = [
    ("Road", "previewRoad", (180.0, 3.5, -72.0), (180.0, 1.0, 40.0)),
    ("Base", "previewBase", (110.0, 14.0, -40.0), (160.0, 2.0, 10.0)),
    ("Arena", "previewArena", (240.0, 30.0, 40.0), (280.0, 0.0, 80.0)),
]


def look(frm, to):
    """Euler angles (degrees: pitch down, yaw from +z) of a camera at `frm` looking at `to`."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def r3(v):
    return [round(float(x), 3) for x in v]


def main():
    ground = {"name": "Ground", "layer": "Ground", "position": r3(TOWN_MIDDLE), "components": [
        {"type": "MeshCollider"},  # the endless ground plane
        {"type": "MeshRenderer", "fields": {"mesh": "Plane", "size": [400, 1, 400],
                                            "material": "Ground"}}]}
    sky = {"name": "Sky", "components": [{"type": "RenderSettings", "fields": {
        "cloudCover": 0.45, "fog": True, "fogMode": "ExponentialSquared", "fogDensity": 0.0021,
        "fogColor": [0.74, 0.8, 0.86], "horizonColor": [0.76, 0.82, 0.88],
        "skyColor": [0.3, 0.5, 0.8], "groundColor": [0.6, 0.67, 0.66],
        "ambientLight": [0.44, 0.46, 0.5]}}]}
    previews = {"name": "Previews", "children": [
        {"name": name, "position": r3(p), "rotation": look(p, t), "components": [
            {"type": "Camera", "fields": {"depth": -1, "targetTexture": tex, "targetWidth": 320,
                                          "targetHeight": 150, "farClipPlane": 600}}]}
        for name, tex, p, t in PREVIEWS]}
    points = {"name": "CameraPoints", "children": [
        {"name": "P%d" % i, "position": r3(p), "rotation": look(p, t)}
        for i, (p, t) in enumerate(STATIONS)]}
    first = STATIONS[0]
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": r3(first[0]),
              "rotation": look(*first), "components": [
        # From the air nothing is near: a far near plane keeps the depth exact enough that the
        # town's crossing roads do not flicker into each other.
        {"type": "Camera", "fields": {"nearClipPlane": 2, "farClipPlane": 1000}},
        {"type": "AudioSource", "fields": {"clip": "Audio/AmbienceBase", "loop": True,
                                           "playOnAwake": False, "volume": 0.3}},
        {"type": "Animator", "enabled": False},
        {"type": "OrvoMainMenuBackground", "fields": {
            "LoadingScreen": "Canvas/LoadingScreen",
            "LoadingScreenProgressBar": "Canvas/LoadingScreen/ProgressBar",
            "LevelSelectionScreen": "Canvas/Menu/LevelSelection",
            "CameraPoints": ["CameraPoints/P%d" % i for i in range(len(STATIONS))],
            "PointToStart": 0, "FirstScreen": "Canvas/Menu/FirstScreen",
            "appExitPopUp": "Canvas/ExitPopUp"}},
        {"type": "AudioListener"}]}
    part = {"comment": "Written by tools/menu_backdrop.py: scene 0's 3D menu background, the town "
                       "of scene 1 from the air (scene0.json includes the town, its dressing and "
                       "the country): the ground and sky, the level selection's preview cameras, "
                       "the drifting camera and its stations.",
            "objects": [{"name": "Backdrop", "children": [ground, sky]}, previews, points, camera]}
    with open(OUT, "w") as f:
        json.dump(part, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(OUT))


if __name__ == "__main__":
    main()
