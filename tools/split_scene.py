#!/usr/bin/env python3
"""Moves root objects of a scene file into part files that the scene includes.

    tools/split_scene.py assets/scenes/scene1.json world=World campaign=Campaign ...

Each PART=ROOT[,ROOT...] argument writes the named roots, in their scene order, to
<scene folder>/<scene name>/<PART>.json and adds that file to the scene's "include" list, in the
order given. Roots named nowhere stay in the scene file.

A scene's own roots come first and its parts' roots follow in include order, so the split must
keep the scene order: the roots that stay must all come before the moved ones, and the parts
must be given in scene order. The tool checks that the scene rebuilt from its pieces lists the
same roots in the same order as before, and writes nothing otherwise. Files are written in the
scenes' own layout (one-space indentation).
"""
import json
import os
import sys


def dump(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False)


def fail(message):
    print("split_scene: " + message, file=sys.stderr)
    sys.exit(1)


def main(argv):
    if len(argv) < 3 or any("=" not in a for a in argv[2:]):
        fail("usage: split_scene.py SCENE.json PART=ROOT[,ROOT...]...")
    scene_path = argv[1]
    with open(scene_path, encoding="utf-8") as f:
        scene = json.load(f)
    if "include" in scene:
        fail(scene_path + " already includes parts; move roots by hand")
    roots = scene.get("objects", [])
    names = [r.get("name", r.get("prefab")) for r in roots]

    stem = os.path.splitext(os.path.basename(scene_path))[0]
    folder = os.path.dirname(scene_path)
    parts = []  # (relative file, [indices])
    taken = set()
    for arg in argv[2:]:
        part, wanted = arg.split("=", 1)
        indices = []
        for name in wanted.split(","):
            found = [i for i, n in enumerate(names) if n == name and i not in taken]
            if not found:
                fail("no root object \"%s\" left in %s" % (name, scene_path))
            if len(found) > 1 and names.count(name) > 1:
                fail("more than one root is called \"%s\" in %s" % (name, scene_path))
            indices.append(found[0])
            taken.add(found[0])
        parts.append((stem + "/" + part + ".json", sorted(indices)))

    kept = [i for i in range(len(roots)) if i not in taken]
    order = kept + [i for _, indices in parts for i in indices]
    if order != list(range(len(roots))):
        fail("this split would change the scene order: " +
             ", ".join(str(names[i]) for i in order) +
             " (the roots that stay must come first, the parts in scene order)")

    for rel, indices in parts:
        path = os.path.join(folder, rel)
        if os.path.exists(path):
            fail(path + " exists already")

    os.makedirs(os.path.join(folder, stem), exist_ok=True)
    for rel, indices in parts:
        part_doc = {
            "comment": "Part of %s: %s." % (os.path.basename(scene_path),
                                              ", ".join(str(names[i]) for i in indices)),
            "objects": [roots[i] for i in indices],
        }
        with open(os.path.join(folder, rel), "w", encoding="utf-8") as f:
            f.write(dump(part_doc))

    out = {}
    for key, value in scene.items():
        if key == "objects":
            out["include"] = [rel for rel, _ in parts]
            out["objects"] = [roots[i] for i in kept]
        else:
            out[key] = value
    with open(scene_path, "w", encoding="utf-8") as f:
        f.write(dump(out))


if __name__ == "__main__":
    main(sys.argv)
