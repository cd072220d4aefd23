#!/usr/bin/env python3
"""Writes the on-foot combat levels' scene parts: the HUD and its managers, the fights, the arenas.

Every combat scene has the same HUD (the canvas "UI" with the on-screen controls, the minimap's
frame, the timer, score and objective labels, the interact button, the head-shot badge, the title
card, the fade, and the pause, success and failure panels), the same two managers on the scene
objects "GameManager" and "UIController", a minimap camera that follows the player, and the
shooter kit's player and enemy registry wired to them. What differs per level is written in the
LEVELS table below: the opening's text, the level's timer, how the fighting ends, the waves.

  scene2   level 2's fight on the battlefield after the drop-off: eight enemies from two
           spawners; the last one ends the fighting, the squad's leader speaks, the success panel
           leads on to level 3
  scene7   level 6's fight: the door of the compound starts the waves; the tenth kill of a wave
           opens the completion panel
  scene8   level 5's play on foot in the base: "Leave the base.", waves, the tenth kill of a wave
           opens the vehicle entry; walking into it starts the break-out (its cinematic and the
           drive out are a place of their own in the scene, "Level5/Break Out")
  scene11  survival arena (level 9), the kit's arena; waves round and round, the best score kept
  scene12  the last stand (level 10), a second survival arena: a walled compound

It also writes the hand-over part of scenes 4, 5 and 6 (HANDOVERS below), which leads on from
level 5's and level 6's openings to their fights.

Run `tools/combat_scenes.py` from the repository root after changing the numbers here.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "assets" / "scenes"

W, H = 1024, 576  # the reference canvas

# What a camera that shows the world to the player leaves out: the weapons (the weapons camera's),
# the minimap's blips and camera layers.
VIEW_MASK = {"except": ["Weapons", "Radar", "Minimap", "Invisible"]}

# ---- UI helpers ---------------------------------------------------------------------------


def rt(amin, amax, pos, size, pivot=None):
    f = {"anchorMin": amin, "anchorMax": amax, "anchoredPosition": pos, "sizeDelta": size}
    if pivot:
        f["pivot"] = pivot
    return {"type": "RectTransform", "fields": f}


def full():
    return rt([0, 0], [1, 1], [0, 0], [0, 0])


def text(value, size=20, align="MiddleCenter", color=None, bold=False):
    f = {"text": value, "fontSize": size, "alignment": align, "bold": bold}
    if color:
        f["color"] = color
    return {"type": "Text", "fields": f}


def image(color, sprite=None, enabled=True):
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
    c = {"type": "Image", "fields": f}
    if not enabled:
        c["enabled"] = False
    return c


def tween(style="Scale", duration=0.3, unscaled=False):
    f = {"style": style, "duration": duration}
    if unscaled:
        f["useUnscaledTime"] = True
    return {"type": "UITween", "fields": f}


def label(name, value, r, size=20, align="MiddleCenter", color=None, bold=False):
    return {"name": name, "layer": "UI", "components": [r, text(value, size, align, color, bold)]}


def button(name, caption, r, calls, color=(0.2, 0.3, 0.2, 0.95), size=20, extra=None):
    comps = [r, image(list(color)), {"type": "Button", "fields": {"onClick": calls}}]
    if extra:
        comps.append(extra)
    return {"name": name, "layer": "UI", "components": comps,
            "children": [label("Label", caption, full(), size, bold=True)]}


def call(target, op, arg=None, component=None):
    c = {"target": target, "op": op}
    if component:
        c["component"] = component
    if arg is not None:
        c["arg"] = arg
    return c


def toggle(target):
    return call(target, "Toggle", component="UITween")


def panel(name, size, children, color=(0.05, 0.07, 0.05, 0.92), active=False, unscaled=False,
          pos=(0, 0), anchor=(0.5, 0.5)):
    return {"name": name, "layer": "UI", "active": active,
            "components": [rt(list(anchor), list(anchor), list(pos), list(size)), image(list(color)),
                           tween("Scale", 0.3, unscaled)],
            "children": children}


# Where the HUD's message panels sit: below its top row (pause, objective, timer, wave count)
# and left of the minimap, which is drawn over the canvas at 0.8..0.98 of the screen's width and
# 0.1..0.38 of its height (from x 819, y 57), and right of the score: 200..810 across, 62..200
# down.
MESSAGE_SIZE, MESSAGE_POS = (610, 138), (-7, -131)

# The keys of the window's on-foot controls, said once where the level begins.
KEYS_HINT = ("W A S D move  \u00b7  mouse look  \u00b7  left button fire  \u00b7  right button aim  \u00b7  "
             "R reload  \u00b7  Q switch  \u00b7  E use  \u00b7  Shift run  \u00b7  Space jump  \u00b7  C crouch")


def message_panel(name, line, ok_calls, size=MESSAGE_SIZE, pos=MESSAGE_POS, anchor=(0.5, 1), hint=None,
                  parent="UI"):
    """A typed message panel: PointText types `line` whenever the panel opens; OK goes on."""
    children = [
        {"name": "PointText", "layer": "UI",
         "components": [rt([0, 0], [1, 1], [0, 14 if hint else 12], [-40, -48 if hint else -40]),
                        text("", 20, "MiddleLeft"), {"type": "AutoType", "fields": {"story": line}}]},
        # Closed first: what OK goes on to may put the panel away itself.
        button("OK", "OK", rt([1, 0], [1, 0], [-70, 24], [110, 36]), [toggle(parent + "/" + name)] + ok_calls),
    ]
    if hint:
        children.append(label("Keys", hint, rt([0, 0], [1, 0], [-60, 14], [-160, 20]), 12, "MiddleLeft",
                              color=[0.75, 0.8, 0.72, 1]))
    return panel(name, size, children, pos=pos, anchor=anchor)


# ---- the HUD ----------------------------------------------------------------------------


def hud(level):
    ui = "UI/"
    children = []
    # The shooter kit's on-screen controls (move stick, look pad, fire, aim, run, crouch, jump,
    # reload, switch, use); its use button is the interact button, shown while the player looks
    # at something usable.
    children.append({"prefab": "FPS Controls", "name": "Controls", "children": [{"name": "Use", "active": False}]})
    # The minimap's frame: the minimap camera's picture is drawn into it by the GUIManager (the
    # screen rectangle 0.8, 0.1 of the screen, 0.18 x 0.28 of it).
    mx, my, mw, mh = 0.8 * W, 0.1 * H, 0.18 * W, 0.28 * H
    # It comes up with the minimap camera when the opening's OK lets the level begin.
    children.append({"name": "MiniMap", "layer": "UI", "active": False,
                     "components": [rt([0, 1], [0, 1], [mx - 4, -(my - 4)], [mw + 8, mh + 8], [0, 1]),
                                    image([0.05, 0.06, 0.05, 0.85])]})
    children.append(button("Pause", "II", rt([0, 1], [0, 1], [40, -36], [54, 44]),
                           [call("UIController", "PauseGame")], color=(0.1, 0.1, 0.1, 0.7), size=22))
    if level.get("timer"):
        children.append({"name": "Timer", "layer": "UI",
                         "components": [rt([0.5, 1], [0.5, 1], [0, -26], [160, 40]),
                                        image([0.05, 0.06, 0.05, 0.6])],
                         "children": [label("Label", "5:00", full(), 26, bold=True)]})
    # Left of the timer (which takes 432..592 across): a long objective wraps onto a second line.
    children.append(label("Objective", level["objective"],
                          rt([0, 1], [0, 1], [250, -32], [348, 44]), 16, "MiddleLeft", bold=True,
                          color=[1, 0.92, 0.7, 1]))
    children.append(label("ScoreCaption", "KILLS", rt([0, 1], [0, 1], [100, -66], [60, 24]), 15,
                          "MiddleLeft", color=[0.9, 0.9, 0.9, 1]))
    children.append(label("Score", "0", rt([0, 1], [0, 1], [165, -66], [60, 24]), 20,
                          "MiddleLeft", bold=True))
    if level.get("survival"):
        children.append(label("HighScoreCaption", "BEST", rt([0, 1], [0, 1], [100, -92], [60, 24]),
                              15, "MiddleLeft", color=[0.9, 0.9, 0.9, 1]))
        children.append(label("HighScore", "0", rt([0, 1], [0, 1], [165, -92], [60, 24]), 20,
                              "MiddleLeft", bold=True, color=[1, 0.85, 0.3, 1]))
    children.append({"name": "HeadShot", "layer": "UI", "active": False,
                     "components": [rt([0.5, 0.5], [0.5, 0.5], [0, 120], [240, 56]),
                                    image([0.75, 0.08, 0.05, 1]), tween("Fade", 0.15)],
                     "children": [label("Label", "HEAD SHOT", full(), 28, bold=True)]})
    for extra in level.get("panels", []):
        children.append(extra)
    # The fade first: the title card shows over its black.
    children.append({"name": "Fade", "layer": "UI",
                     "components": [full(), image([0, 0, 0, 1]), tween("Fade", 1.0)]})
    children.append({"name": "Title", "layer": "UI", "active": False,
                     "components": [rt([0.5, 0.5], [0.5, 0.5], [0, 40], [640, 150]),
                                    image([0.04, 0.05, 0.04, 0.0]), tween("Fade", 0.6),
                                    {"type": "AudioSource", "fields": {"clip": "Audio/Gong", "playOnAwake": False}}],
                     "children": [label("Level", level["title"][0], rt([0, 0.5], [1, 1], [0, 0], [0, 0]), 40,
                                        bold=True, color=[1, 0.9, 0.6, 1]),
                                  label("Name", level["title"][1], rt([0, 0], [1, 0.5], [0, 0], [0, 0]), 26)]})
    # End panels and pause.
    menu = call("UIController", "GoToMainMenu")
    restart = call("UIController", "Restart")
    children.append(panel("PausePanel", (420, 300), [
        label("Title", "PAUSED", rt([0, 1], [1, 1], [0, -40], [0, 50]), 34, bold=True),
        button("Resume", "RESUME", rt([0.5, 0.5], [0.5, 0.5], [0, 20], [240, 50]), [call("UIController", "ResumeGame")]),
        button("Restart", "RESTART", rt([0.5, 0.5], [0.5, 0.5], [0, -40], [240, 50]), [restart]),
        button("MainMenu", "MAIN MENU", rt([0.5, 0.5], [0.5, 0.5], [0, -100], [240, 50]), [menu]),
    ], unscaled=True))
    complete = [
        label("Title", level.get("completeTitle", "MISSION COMPLETE"), rt([0, 1], [1, 1], [0, -45], [0, 50]), 34,
              bold=True, color=[0.6, 1, 0.6, 1]),
        label("Text", level.get("completeText", ""), rt([0, 0.5], [1, 0.5], [0, 30], [-40, 60]), 20),
        button("Next", "NEXT", rt([0.5, 0], [0.5, 0], [0, 100], [240, 50]), [call("UIController", "LoadNextLevel")]),
        button("MainMenu", "MAIN MENU", rt([0.5, 0], [0.5, 0], [0, 40], [240, 46]), [menu], color=(0.25, 0.25, 0.25, 0.95)),
    ]
    children.append(panel("LevelCompletePanel", (520, 320), complete))
    children.append(panel("LevelFailedPanel", (520, 320), [
        label("Reason", "You failed to complete the objective.", rt([0, 0.5], [1, 0.5], [0, 30], [-40, 70]), 24,
              bold=True),
        label("Title", "MISSION FAILED", rt([0, 1], [1, 1], [0, -45], [0, 50]), 34, bold=True,
              color=[1, 0.45, 0.4, 1]),
        button("Retry", "RETRY", rt([0.5, 0], [0.5, 0], [0, 100], [240, 50]), [restart]),
        button("MainMenu", "MAIN MENU", rt([0.5, 0], [0.5, 0], [0, 40], [240, 46]), [menu], color=(0.25, 0.25, 0.25, 0.95)),
    ], color=(0.12, 0.04, 0.04, 0.92)))
    children.append({"name": "Loading", "layer": "UI", "active": False,
                     "components": [rt([1, 0], [1, 0], [-110, 40], [200, 40]), text("LOADING...", 22, bold=True)]})
    children.append({"name": "LoadingScreen", "layer": "UI", "active": False,
                     "components": [full(), image([0.02, 0.03, 0.02, 1])],
                     "children": [label("Label", "LOADING...", full(), 36, bold=True),
                                  {"name": "Bar", "layer": "UI",
                                   "components": [rt([0.5, 0], [0.5, 0], [0, 80], [600, 16]),
                                                  image([0.9, 0.75, 0.2, 1]),]}]})
    canvas = {"name": "UI", "layer": "UI", "components": [{"type": "Canvas", "fields": {"sortingOrder": 10}}],
              "children": children}

    gm = {"name": "GameManager", "components": [
        {"type": "GameManager", "fields": dict({
            "minimapCam": "Minimap/Minimap Camera", "player": "FPS Rig/FPS Player",
            "uicontroller": "UIController",
            "weaponsCameraObject": "FPS Rig/Main Camera/Weapons Camera",
            "FPSWeaponsObject": "FPS Rig/Main Camera/FPS Weapons",
            "shotgun": "FPS Rig/Main Camera/FPS Weapons/Shotgun",
            "isTimedLevel": bool(level.get("timer")),
            "totalLevelTime": float(level.get("timer", 300)),
            "isSurvivalLevel": bool(level.get("survival")),
        }, **level.get("manager", {}))},
        {"type": "CustomEventsScript", "fields": level.get("events", {})},
        {"type": "CutSceneManager_New"},
        # The level's sound bed: the HUD lowers it behind the end panels.
        {"type": "AudioSource", "fields": {"clip": level.get("music", "Audio/AmbienceBattlefield"), "loop": True,
                                           "volume": 0.6}},
    ]}
    ui_fields = {
        "TutorialOrDialogueToStartWith": ui + "Opening", "controls": ui + "Controls",
        "MiniMap": ui + "MiniMap", "InteractButton": ui + "Controls/Use",
        "LevelCompletePanel": ui + "LevelCompletePanel", "PausePanel": ui + "PausePanel",
        "LevelFailedPanel": ui + "LevelFailedPanel", "levelTitle": ui + "Title",
        "Tutorial_Intro_Panel": ui + "Opening", "FadePanel": ui + "Fade",
        "loading": ui + "Loading", "HeadShotText": ui + "HeadShot", "ScoreText": ui + "Score",
        "LoadingScreen": ui + "LoadingScreen",
    }
    if level.get("timer"):
        ui_fields["timer_UI"] = ui + "Timer"
    if level.get("survival"):
        ui_fields["HighScoreText"] = ui + "HighScore"
    controller = {"name": "UIController", "components": [{"type": "UIController", "fields": ui_fields}]}
    return [canvas, gm, controller]


def minimap(tracked):
    blip = lambda name, color, size: {"name": name, "layer": "Invisible", "children": [
        {"name": "radarSprite", "layer": "Invisible", "position": [0, 6, 0],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "size": [size, 0.1, size],
                                                           "color": color, "unlit": True}}]}]}
    radars = [{"type": "Radar", "fields": {"trackedObjects": objs, "radarPrefab": "Minimap/Blips/" + blipname,
                                           "switchDistance": 40, "helpTransform": "Minimap/Radar/Aim"}}
              for blipname, objs in tracked]
    return {"name": "Minimap", "children": [
        {"name": "Radar", "components": [{"type": "miniCameraScript", "fields": {"MiniMapTarget": "FPS Rig/FPS Player"}}] + radars,
         "children": [{"name": "Aim"}]},
        {"name": "Minimap Camera", "active": False, "position": [0, 120, 0], "rotation": [90, 0, 0], "components": [
            {"type": "Camera", "fields": {"orthographic": True, "orthographicSize": 40, "nearClipPlane": 1,
                                          "farClipPlane": 300, "cullingMask": ["Radar", "Ground", "Default"],
                                          "clearFlags": "SolidColor", "backgroundColor": [0.16, 0.2, 0.14, 1],
                                          "targetTexture": "minimap", "targetWidth": 256, "targetHeight": 224,
                                          "depth": -10}},
            {"type": "miniCameraScript", "fields": {"MiniMapTarget": "FPS Rig/FPS Player"}},
            {"type": "GUIManager", "fields": {"MiniMapTexture": "minimap"}}]},
        {"name": "Blips", "position": [0, -200, 0], "children": [
            blip("Player", [1.0, 0.85, 0.1, 1], 4), blip("Spawner", [1.0, 0.2, 0.15, 1], 5),
            blip("Goal", [0.3, 0.7, 1.0, 1], 5)]},
    ]}


def player(level, position, yaw=0):
    """The kit's on-foot player, starting with the pistol, wired to the managers."""
    return {"prefab": "FPS Rig", "position": position, "rotation": [0, yaw, 0], "children": [
        {"name": "FPS Player", "components": [{"type": "FPSPlayer", "fields": {
            "onDied": [call("GameManager", "YouDied")],
            "onInteractableSeen": [call("GameManager", "PlayerNearInteractableObject")],
            "onInteractableLost": [call("GameManager", "PlayerNotNearInteractableObject")]}}]},
        {"name": "Main Camera", "children": [
            {"name": "FPS Weapons", "components": [{"type": "PlayerWeapons", "fields": {"currentWeapon": 1}}]}]},
    ]}


def registry(kills_update_score):
    killed = [call("GameManager", "EnemyKilled")]
    if kills_update_score:
        killed.append(call("UIController", "UpdateScore"))
    return {"name": "NPC Registry", "components": [{"type": "NPCRegistry", "fields": {
        "player": "FPS Rig/FPS Player", "onEnemyKilled": killed,
        "onHeadshot": [call("UIController", "Headshot")]}}]}


def spawner(name, pos, wave_manager=None, **fields):
    f = {"npcTemplate": {"prefab": "Enemy Soldier"}, "spawnRadius": 1.5, "huntPlayer": True,
         "playerObj": "FPS Rig/FPS Player"}
    if wave_manager:
        f.update({"waveManager": wave_manager, "paused": True, "spawnCount": 0})
    f.update(fields)
    return {"name": name, "position": pos, "components": [{"type": "NPCSpawner", "fields": f}]}


def wave_table(counts, loads, delay=2.5, template="Enemy Soldier"):
    return [{"NpcCounts": c, "NpcLoads": l, "NpcDelay": [delay] * len(c),
             "NpcTypes": [{"prefab": template}] * len(c)} for c, l in zip(counts, loads)]


def wave_manager(spawners, table, warmup, extra=None):
    f = {"NpcSpawners": spawners, "waves": table, "warmupTime": warmup,
         "waveStartFx": "Audio/WaveStart", "waveEndFx": "Audio/WaveEnd",
         "waveGuiObj": {"prefab": "WaveText"}, "warmupGuiObj": {"prefab": "WarmupText"}}
    f.update(extra or {})
    return {"name": "Waves", "active": False, "components": [{"type": "WaveManager", "fields": f}]}


def spawn_wave(pos, size):
    return {"name": "Wave Trigger", "position": pos, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": size}},
        {"type": "SpawnWave", "fields": {"WaveManager": "Waves"}}]}


# ---- worlds -----------------------------------------------------------------------------


def box(name, pos, size, material, solid=True, rot=None, layer=None):
    comps = [{"type": "MeshRenderer", "fields": {"mesh": "Box", "size": size, "material": material}}]
    if solid:
        comps.append({"type": "BoxCollider", "fields": {"size": size}})
    o = {"name": name, "position": pos, "components": comps}
    if rot:
        o["rotation"] = rot
    if layer:
        o["layer"] = layer
    return o


def ground(centre, size, material):
    return {"name": "Ground", "layer": "Ground", "components": [
        {"type": "MeshCollider", "fields": {"boxes": [{"center": [centre[0], -0.5, centre[1]], "size": [size[0], 1, size[1]]}]}},
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "size": [size[0], 1, size[1]],
                                            "offset": [centre[0], -0.5, centre[1]], "material": material}}]}


def bounds(centre, size):
    """Boundary walls just inside the ground's edge (10 m pieces, scaled along their length)."""
    cx, cz = centre
    hx, hz = size[0] / 2 - 0.5, size[1] / 2 - 0.5
    wall = lambda name, pos, length, turn: dict(
        {"prefab": "Boundary Wall", "name": name, "position": pos, "scale": [length / 10, 1, 1]},
        **({"rotation": [0, 90, 0]} if turn else {}))
    return {"name": "Bounds", "children": [
        wall("North", [cx, 0, cz + hz], size[0], False), wall("South", [cx, 0, cz - hz], size[0], False),
        wall("East", [cx + hx, 0, cz], size[1] - 2, True), wall("West", [cx - hx, 0, cz], size[1] - 2, True)]}


def light():
    return {"name": "Directional Light", "rotation": [50, -30, 0], "components": [{"type": "Light"}]}


def write(path, obj):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(obj, indent=2) + "\n")



# ---- the levels -------------------------------------------------------------------------


def objective(value):
    return call("UI/Objective", "SetText", value, component="Text")


def opening(line, calls):
    """The level's first panel (the HUD opens it after the title): the line and the keys, then
    OK, which brings the minimap up."""
    show_map = [call("UI/MiniMap", "SetActive", True), call("Minimap/Minimap Camera", "SetActive", True)]
    return message_panel("Opening", line, show_map + calls, hint=KEYS_HINT)


def cover_field(spots):
    return [box(name, pos, size, mat, rot=rot) for name, pos, size, mat, rot in spots]


def level2():
    """Level 2's fight on the battlefield after the drop-off."""
    level = {
        "title": ["LEVEL 2", "The battlefield"],
        "objective": "Objective: hold the battlefield with the squad",
        "timer": 300,
        "manager": {"allKilledComplete": True, "levelEnemies": 8, "newCamToSwitchTo": "End Camera",
                    "levelEndConversation": "UI/Conversation"},
        "events": {
            "Dead2Events": [objective("Objective: Carl has the left flank. Keep at it")],
            "Dead3Events": [objective("Objective: keep them off the sandbags")],
            "Dead6Events": [objective("Objective: nearly there. Finish them")],
        },
        "panels": [
            opening("Adam: Sergent's orders, Ezikeal: we hold this field. Grab a gun and stay behind "
                    "the sandbags. Here they come!",
                    [call("GameManager", "LevelStarted"), call("Enemies", "SetActive", True),
                     objective("Objective: eight enemies. Clear the battlefield")]),
            message_panel("Conversation", "Adam: That was the last of them. Good shooting, Ezikeal. "
                          "Back to the truck, the base is waiting.",
                          [call("GameManager", "LevelComplete_Direct", 1)]),
        ],
        "completeText": "The battlefield is clear. On to the checkpoints.",
    }
    world = [
        light(),
        {"name": "Battlefield", "children": [
            ground([0, 20], [70, 80], "Sand"),
            box("Sandbags Left", [-6, 0.6, 4], [6, 1.2, 1.4], "Sand"),
            box("Sandbags Right", [6, 0.6, 4], [6, 1.2, 1.4], "Sand"),
            box("Ruin", [-12, 2, 24], [8, 4, 6], "Concrete"),
            box("Bunker", [12, 1.5, 30], [6, 3, 6], "Concrete"),
            box("Wall Piece", [0, 1, 40], [14, 2, 0.8], "Wall"),
        ] + cover_field([
            ("Crates West", [-5, 0.6, 16], [1.8, 1.2, 1.8], "Trunk", None),
            ("Crates East", [6, 0.6, 18], [1.8, 1.2, 1.8], "Trunk", [0, 30, 0]),
            ("Barrier West", [-22, 0.5, 10], [3, 1, 0.6], "Concrete", [0, 20, 0]),
            ("Barrier East", [21, 0.5, 12], [3, 1, 0.6], "Concrete", [0, -15, 0]),
            ("Trench", [0, 0.45, 30], [8, 0.9, 1], "Sand", None),
            ("Ruin Wall", [-24, 1.5, 38], [0.8, 3, 10], "Concrete", None),
            ("Shed", [24, 1.5, 46], [5, 3, 4], "Wall", None),
        ]) + [
            bounds([0, 20], [70, 80]),
            {"prefab": "Soldier", "name": "Adam", "position": [-2.5, 0, -2], "rotation": [0, 10, 0]},
            {"prefab": "Soldier", "name": "Carl", "position": [3, 0, -1.5], "rotation": [0, -10, 0]},
            {"name": "Fall Guard", "components": [{"type": "FallGuard"}]},
        ]},
    ]
    fight = [
        player(level, [0, 0, -5]),
        registry(kills_update_score=True),
        {"name": "Enemies", "active": False, "children": [
            spawner("Spawner West", [-14, 0, 52], spawnCount=4, maxAlive=2, spawnDelay=4),
            spawner("Spawner East", [14, 0, 52], spawnCount=4, maxAlive=2, spawnDelay=5),
        ]},
        {"name": "End Camera", "position": [0, 14, -16], "rotation": [28, 0, 0],
         "components": [{"type": "Camera", "enabled": False, "fields": {"fieldOfView": 60, "cullingMask": VIEW_MASK}}]},
        minimap([("Player", ["FPS Rig/FPS Player"]),
                 ("Spawner", ["Enemies/Spawner West", "Enemies/Spawner East"])]),
    ]
    return level, world, fight


def level6():
    """Level 6's fight: the compound behind the door, waves until the tenth kill of one."""
    level = {
        "title": ["LEVEL 6", "The compound"],
        "objective": "Objective: through the door, take the compound",
        "music": "Audio/AmbienceBattlefield",
        "panels": [
            opening("Sergent: They are holed up behind that wall. Through the door, all of you, and "
                    "take them down.", []),
            panel("CompleteFamily", (520, 320), [
                label("Title", "MISSION COMPLETE", rt([0, 1], [1, 1], [0, -45], [0, 50]), 34, bold=True,
                      color=[0.6, 1, 0.6, 1]),
                label("Text", "The compound is ours. The squad can rest at last.",
                      rt([0, 0.5], [1, 0.5], [0, 30], [-40, 60]), 20),
                button("Next", "NEXT", rt([0.5, 0], [0.5, 0], [0, 100], [240, 50]),
                       [toggle("UI/CompleteFamily"), call("Level Play", "OnNext")]),
                button("MainMenu", "MAIN MENU", rt([0.5, 0], [0.5, 0], [0, 40], [240, 46]),
                       [toggle("UI/CompleteFamily"), call("Level Play", "ToMainMenu")],
                       color=(0.25, 0.25, 0.25, 0.95)),
            ]),
        ],
    }
    world = [
        light(),
        {"name": "Compound", "children": [
            ground([0, 5], [80, 90], "Sand"),
            box("Wall West", [-21.5, 2, 0], [37, 4, 1], "Wall"),
            box("Wall East", [21.5, 2, 0], [37, 4, 1], "Wall"),
            box("Lintel", [0, 3.6, 0], [6, 0.8, 1], "Wall"),
        ] + cover_field([
            ("Crates 1", [-8, 0.6, 10], [1.8, 1.2, 1.8], "Trunk", None),
            ("Crates 2", [9, 0.6, 12], [1.8, 1.2, 1.8], "Trunk", [0, 20, 0]),
            ("Barrier 1", [0, 0.5, 18], [3, 1, 0.6], "Concrete", None),
            ("Barrier 2", [-16, 0.5, 22], [3, 1, 0.6], "Concrete", [0, 30, 0]),
            ("Barrier 3", [16, 0.5, 24], [3, 1, 0.6], "Concrete", [0, -30, 0]),
            ("Barracks", [-26, 2, 38], [10, 4, 6], "Wall", None),
            ("Store", [26, 2, 38], [10, 4, 6], "Wall", None),
            ("Truck Wreck", [6, 1.2, 30], [2.6, 2.4, 6], "ArmyGreen", [0, 70, 0]),
            ("Yard Crates", [-10, 0.6, -22], [1.8, 1.2, 1.8], "Trunk", None),
        ]) + [
            bounds([0, 5], [80, 90]),
            {"name": "Fall Guard", "components": [{"type": "FallGuard"}]},
        ]},
    ]
    spawners = ["Spawners/North West", "Spawners/North", "Spawners/North East"]
    fight = [
        player(level, [0, 0, -30]),
        registry(kills_update_score=True),
        {"name": "Spawners", "children": [
            spawner("North West", [-24, 0, 44], "Waves"), spawner("North", [0, 0, 46], "Waves"),
            spawner("North East", [24, 0, 44], "Waves")]},
        wave_manager(spawners, wave_table([[2, 1, 1], [4, 3, 3], [4, 4, 4]],
                                          [[1, 1, 1], [1, 1, 1], [2, 1, 1]]), 8,
                     {"CompleteFamily": "UI/CompleteFamily"}),
        # The speech's end (its cinematic, to come) opens the door; for now the doorway is open
        # and walking through it starts the waves.
        spawn_wave([0, 1.5, 0], [6, 3, 2]),
        {"name": "Level Play", "components": [{"type": "OrvoGameManager", "fields": {
            "LoadingScreen": "UI/LoadingScreen", "LoadingScreenProgressBar": "UI/LoadingScreen/Bar"}}]},
        minimap([("Player", ["FPS Rig/FPS Player"]), ("Spawner", spawners)]),
    ]
    return level, world, fight


def level5():
    """Level 5 on foot in the base: waves until the tenth kill of one opens the vehicle entry."""
    level = {
        "title": ["LEVEL 5", "Break out"],
        "objective": "Objective: leave the base",
        "panels": [
            opening("Leave the base.", [objective("Objective: leave the base. Fight your way to the gate")]),
            # The wave manager's message panel: it opens, types and closes it by itself.
            panel("MessagePanel", (MESSAGE_SIZE[0], 90), [
                {"name": "PointText", "layer": "UI",
                 "components": [rt([0, 0], [1, 1], [0, 0], [-40, -20]), text("", 22, "MiddleCenter", bold=True),
                                {"type": "AutoType"}]}], pos=(MESSAGE_POS[0], -107), anchor=(0.5, 1)),
        ],
    }
    world = [
        light(),
        {"name": "Base", "children": [
            ground([0, 5], [90, 100], "Concrete"),
        ] + cover_field([
            ("Hangar", [-28, 3, -10], [14, 6, 20], "Wall", None),
            ("Barracks", [28, 2, -14], [12, 4, 8], "Wall", None),
            ("Fuel Tanks", [24, 1.5, 12], [4, 3, 8], "Metal", None),
            ("Crates 1", [-8, 0.6, -8], [1.8, 1.2, 1.8], "Trunk", None),
            ("Crates 2", [8, 0.6, 2], [1.8, 1.2, 1.8], "Trunk", [0, 25, 0]),
            ("Sandbags 1", [-6, 0.45, 18], [5, 0.9, 0.8], "Sand", None),
            ("Sandbags 2", [7, 0.45, 22], [5, 0.9, 0.8], "Sand", None),
            ("Barrier 1", [0, 0.5, 8], [3, 1, 0.6], "Concrete", None),
            ("Watch Post", [-20, 1.5, 30], [3, 3, 3], "Concrete", None),
            ("Gate Post West", [-6, 2, 48], [1.2, 4, 1.2], "Concrete", None),
            ("Gate Post East", [6, 2, 48], [1.2, 4, 1.2], "Concrete", None),
        ]) + [
            bounds([0, 5], [90, 100]),
            {"name": "Fall Guard", "components": [{"type": "FallGuard"}]},
        ]},
    ]
    spawners = ["Spawners/West", "Spawners/East", "Spawners/Gate"]
    fight = [
        player(level, [0, 0, -34]),
        registry(kills_update_score=True),
        {"name": "Spawners", "children": [
            spawner("West", [-34, 0, 28], "Waves"), spawner("East", [34, 0, 30], "Waves"),
            spawner("Gate", [0, 0, 42], "Waves")]},
        wave_manager(spawners, wave_table([[2, 2, 2], [4, 3, 3], [4, 4, 4]],
                                          [[1, 1, 1], [1, 1, 1], [2, 1, 1]]), 8,
                     {"MessagePanel": "UI/MessagePanel", "EntryPoint": "Level5/Vehicle Entry"}),
        spawn_wave([0, 1.5, -24], [40, 3, 2]),
        {"name": "Level5", "children": [
            # Walking into the entry hands over to the break-out cut-scene: the on-foot player and
            # the fight's HUD go, the cut-scene camera takes the picture.
            {"name": "Vehicle Entry", "active": False, "position": [0, 1.5, 46], "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [10, 3, 3]}},
                {"type": "EntryPoint", "fields": {
                    "FpsComponenets": ["FPS Rig", "UI/Controls", "UI/MiniMap", "Minimap", "Waves"],
                    "CusSceneCamera": "Level5/Break Out/Break Out Camera"}}]},
            # The break-out: its cut-scene and the drive to the drop-off (the truck, the driving
            # HUD and the stop) come here.
            {"name": "Break Out", "children": [
                {"name": "Break Out Camera", "active": False, "position": [0, 6, 30], "components": [
                    {"type": "Camera", "fields": {"depth": 1, "cullingMask": VIEW_MASK}},
                    {"type": "CutScene", "fields": {
                        "FadePanel": "UI/Fade", "MovePoints": ["Level5/Break Out/Points/Far", "Level5/Break Out/Points/Far",
                                                               "Level5/Break Out/Points/Gate"],
                        "MovePoints2": ["Level5/Break Out/Points/Start"],
                        "MovePoints3": ["Level5/Break Out/Points/Truck Shot"],
                        "Door": "Level5/Break Out/Gate Leaf", "DoorLocation": "Level5/Break Out/Points/Gate Open",
                        "ArmyTruckPoints": ["Level5/Break Out/Points/Out"],
                        "ArmyTurck_cine": "Level5/Break Out/Cut-scene Truck",
                        "ActivateBigRigUi": "Level5/Break Out/Drive"}}]},
                {"name": "Points", "children": [
                    {"name": "Start", "position": [0, 8, 20], "rotation": [15, 0, 0]},
                    {"name": "Far", "position": [0, 5, 30], "rotation": [8, 0, 0]},
                    {"name": "Gate", "position": [0, 4, 38], "rotation": [5, 0, 0]},
                    {"name": "Gate Open", "position": [9, 2, 48]},
                    {"name": "Truck Shot", "position": [12, 3, 56]},
                    {"name": "Out", "position": [0, 1.5, 70]},
                ]},
                box("Gate Leaf", [0, 2, 48], [10.8, 4, 0.4], "GateBar"),
                dict(box("Cut-scene Truck", [0, 1.5, 36], [2.6, 3, 8], "ArmyGreen", solid=False)),
                # Where the break-out ends, until the drive to the drop-off is made: a look back
                # from the gate over the base and a story card whose OK completes the level.
                {"name": "Drive", "active": False, "children": [
                    {"name": "Drive Camera", "position": [4, 7, 44], "rotation": [14, 195, 0],
                     "components": [{"type": "Camera", "fields": {"depth": 1, "fieldOfView": 60,
                                                                  "cullingMask": VIEW_MASK}}]},
                    {"name": "Drive Card", "layer": "UI",
                     "components": [{"type": "Canvas", "fields": {"sortingOrder": 11}}],
                     "children": [dict(message_panel(
                         "Story Card",
                         "Ezikeal guns the truck through the broken gate with the squad on board, "
                         "and drives them to safety.",
                         [call("GameManager", "LevelComplete_Direct", 1)], size=(640, 130), pos=(0, -40),
                         anchor=(0.5, 0.5), parent="Level5/Break Out/Drive/Drive Card"), active=True)]},
                ]},
            ]},
        ]},
        minimap([("Player", ["FPS Rig/FPS Player"]), ("Spawner", spawners),
                 ("Goal", ["Level5/Vehicle Entry"])]),
    ]
    return level, world, fight


def survival(index, name, comment, world_objects, start, spawner_spots, table, loads):
    level = {
        "title": name,
        "objective": "Survive. Every kill counts",
        "survival": True,
        "panels": [opening("Sergent: They will keep coming. Hold this ground as long as you can, "
                           "every one of them you drop counts.", [])],
    }
    names = ["Spawners/" + n for n, _ in spawner_spots]
    fight = [
        player(level, start),
        registry(kills_update_score=False),
        {"name": "Spawners", "children": [spawner(n, p, "Waves") for n, p in spawner_spots]},
        wave_manager(names, wave_table(table, loads), 10),
        spawn_wave([start[0], 1.5, start[2]], [4, 3, 4]),
        minimap([("Player", ["FPS Rig/FPS Player"]), ("Spawner", names)]),
    ]
    return level, world_objects, fight


def arena_cover():
    """Scene 11's cover, as the shooter kit's arena laid it out (kept from scene11/arena.json)."""
    data = json.loads((SCENES / "scene11" / "arena.json").read_text())
    return [o for o in data["objects"] if o.get("name") == "Cover"]


def level9():
    world = [light(), {"name": "World", "children": [
        ground([0, 0], [60, 60], "Ground"), bounds([0, 0], [60, 60]),
        {"name": "Fall Guard", "components": [{"type": "FallGuard"}]}]}]
    return survival(11, ["LEVEL 9", "Survival"], "", world + arena_cover(), [0, 0, -22],
                    [("Spawner 1", [-24, 0, 24]), ("Spawner 2", [24, 0, 24]),
                     ("Spawner 3", [-25, 0, -4]), ("Spawner 4", [25, 0, -4])],
                    [[1, 1, 1, 1], [2, 2, 1, 1], [2, 2, 2, 2], [3, 3, 2, 2], [3, 3, 3, 3], [4, 4, 4, 4]],
                    [[1, 1, 1, 1], [1, 1, 1, 1], [2, 2, 1, 1], [2, 2, 2, 2], [3, 3, 2, 2], [3, 3, 3, 3]])


def level10():
    spots = [("Gate North", [0, 0, 31]), ("Gate South", [0, 0, -31]),
             ("Gate East", [31, 0, 0]), ("Gate West", [-31, 0, 0])]
    walls = []
    # An outer wall with a gate in the middle of each side, an inner keep, ruins between.
    for side, (x, z, turn) in {"North": (0, 26, False), "South": (0, -26, False),
                               "East": (26, 0, True), "West": (-26, 0, True)}.items():
        for half, off in (("A", -15), ("B", 15)):
            size = [1, 3, 22] if turn else [22, 3, 1]
            pos = [x, 1.5, z + off] if turn else [x + off, 1.5, z]
            walls.append(("Wall %s %s" % (side, half), pos, size, "Wall", None))
    world = [light(), {"name": "Last Stand", "children": [
        ground([0, 0], [70, 70], "Sand")] + cover_field(walls + [
            ("Keep", [0, 2.5, 6], [8, 5, 6], "Concrete", None),
            ("Ruin 1", [-12, 1, -12], [5, 2, 1], "Concrete", [0, 35, 0]),
            ("Ruin 2", [13, 1, -10], [5, 2, 1], "Concrete", [0, -40, 0]),
            ("Ruin 3", [-13, 1, 13], [1, 2, 5], "Concrete", None),
            ("Ruin 4", [14, 1, 14], [1, 2, 5], "Concrete", None),
            ("Crates 1", [-5, 0.6, -6], [1.8, 1.2, 1.8], "Trunk", None),
            ("Crates 2", [6, 0.6, -5], [1.8, 1.2, 1.8], "Trunk", [0, 30, 0]),
            ("Sandbags 1", [0, 0.45, -12], [5, 0.9, 0.8], "Sand", None),
            ("Sandbags 2", [-8, 0.45, 0], [0.8, 0.9, 5], "Sand", None),
            ("Sandbags 3", [9, 0.45, 1], [0.8, 0.9, 5], "Sand", None),
        ]) + [bounds([0, 0], [70, 70]), {"name": "Fall Guard", "components": [{"type": "FallGuard"}]}]}]
    return survival(12, ["LEVEL 10", "The last stand"], "", world, [0, 0, -4], spots,
                    [[1, 1, 1, 1], [2, 2, 1, 1], [2, 2, 2, 2], [3, 3, 2, 2], [3, 3, 3, 3], [4, 4, 4, 4]],
                    [[1, 1, 1, 1], [1, 1, 1, 1], [2, 2, 1, 1], [2, 2, 2, 2], [3, 3, 3, 3], [4, 4, 3, 3]])


# Until their cinematics are made, the scenes between the drives and the fights of levels 5 and 6
# tell the player what happens there and go on when OK is pressed, so that every fight can be
# reached from the menus: scene 4 (level 5's gate) leads to scene 8, scene 5 (level 6's drive)
# to scene 6, and scene 6 (the sergeant's speech) to scene 7.
HANDOVERS = [
    (4, 8, ["LEVEL 5", "The gate"],
     "Dusk at the base gate. A stranger with a special delivery for the Sergent is let in, and "
     "opens fire: the base is under attack. Fight your way out on foot."),
    (5, 6, ["LEVEL 6", "The other base"],
     "Every one is tired after the last fight, but the Sergent wants the squad at the other base "
     "tonight. Ezikeal drives them through the night to its gate."),
    (6, 7, ["LEVEL 6", "The Sergent's orders"],
     "Sergent: Listen up! They are holed up in the compound behind that wall. Through the door, "
     "all of you, and take them down!"),
]


def handover(next_index, title, line):
    ok = [call("Level Play", "LoadScene", next_index, component="OrvoGameManager"),
          call("Level Play", "Progressbar", component="OrvoGameManager")]
    card = message_panel("Story Card", line, ok, size=(640, 150), pos=(0, -20), anchor=(0.5, 0.5))
    card["active"] = True
    canvas = {"name": "UI", "layer": "UI", "components": [{"type": "Canvas", "fields": {"sortingOrder": 10}}],
              "children": [
                  label("Level", title[0], rt([0.5, 0.5], [0.5, 0.5], [0, 130], [640, 50]), 40, bold=True,
                        color=[1, 0.9, 0.6, 1]),
                  label("Name", title[1], rt([0.5, 0.5], [0.5, 0.5], [0, 88], [640, 36]), 24),
                  card,
                  {"name": "LoadingScreen", "layer": "UI", "active": False,
                   "components": [full(), image([0.02, 0.03, 0.02, 1])],
                   "children": [label("Label", "LOADING...", full(), 36, bold=True),
                                {"name": "Bar", "layer": "UI",
                                 "components": [rt([0.5, 0], [0.5, 0], [0, 80], [600, 16]),
                                                image([0.9, 0.75, 0.2, 1])]}]}]}
    play = {"name": "Level Play", "components": [{"type": "OrvoGameManager", "fields": {
        "LoadingScreen": "UI/LoadingScreen", "LoadingScreenProgressBar": "UI/LoadingScreen/Bar"}}]}
    return [canvas, play]


def main():
    own = lambda: [{"prefab": "AdsManager"}]
    for index, next_index, title, line in HANDOVERS:
        write(SCENES / ("scene%d" % index) / "handover.json",
              {"comment": "Says what happens here and goes on to scene %d when OK is pressed." % next_index,
               "objects": handover(next_index, title, line)})
        top = SCENES / ("scene%d.json" % index)
        scene = json.loads(top.read_text())
        part = "scene%d/handover.json" % index
        if part not in scene.get("include", []):
            scene["include"] = scene.get("include", []) + [part]
            write(top, scene)
    builds = [
        (2, "Scene2", "Level 2's fight on foot at the battlefield after the drop-off: the squad holds "
                      "the field, eight enemies; the last one ends the fighting and the success panel "
                      "leads on to level 3.", level2()),
        (7, "Scene7", "Level 6's fight: through the compound's door the waves begin; the tenth kill "
                      "of a wave opens the completion panel.", level6()),
        (8, "Scene8", "Level 5's play on foot in the base: waves; the tenth kill of a wave opens the "
                      "vehicle entry, where the break-out begins.", level5()),
        (11, "Level9", "Level 9: the survival arena; waves round and round, the best score kept.",
         level9()),
        (12, "Level10", "Level 10: the last stand, a second survival arena (also the combat menu's "
                        "survival button).", level10()),
    ]
    for index, name, comment, (level, world, fight) in builds:
        parts = {
            "world": ("Where the fight happens: ground, cover and the walls that close it.", world),
            "fight": ("The on-foot player, the enemies and what drives them, the minimap.", fight),
            "hud": ("The combat HUD on the canvas \"UI\", and its two managers.", hud(level)),
        }
        if index == 11:
            # The kit's arena part holds the cover only now; the rest lives in the parts above.
            write(SCENES / "scene11" / "arena.json",
                  {"comment": "The survival arena's cover: barriers, crates, blockhouses, sandbags and "
                              "a watch tower.", "objects": arena_cover()})
            parts["world"] = ("Where the fight happens: ground and the walls that close it.", world[:2])
            parts = dict([("arena", (None, None))] + list(parts.items()))
        folder = "scene%d" % index
        for part, (pcomment, objects) in parts.items():
            if objects is None:
                continue
            write(SCENES / folder / (part + ".json"), {"comment": pcomment, "objects": objects})
        write(SCENES / (folder + ".json"), {"name": name, "comment": comment,
                                            "include": [folder + "/" + p + ".json" for p in parts],
                                            "objects": own()})


if __name__ == "__main__":
    main()
