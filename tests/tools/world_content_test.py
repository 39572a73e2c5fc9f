#!/usr/bin/env python3
"""The world's looks in content: every material's picture exists and tiles (a picture of whole
powers of two, no wider than a phone takes), every mesh a renderer names exists, every picture
of Textures/ is used, and nothing of a level's scenery carries a collider: the looks never
change a race.

Usage: world_content_test.py CONTENT_DIR [--self-test]"""

import json
import os
import struct
import sys
import tempfile

MAX_PICTURE = 640  # widest content picture a phone build takes


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def walk_objects(o, path, out):
    """(path, object) for `o` and every child below it."""
    out.append((path, o))
    for i, c in enumerate(o.get("children", [])):
        walk_objects(c, "%s/%s" % (path, c.get("name", c.get("prefab", "#%d" % i))), out)
    return out


def problems(content):
    res = os.path.join(content, "Resources")
    found = []
    used_pictures = set()
    for folder, _, files in os.walk(res):
        for name in sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, res)
            if name.endswith(".mat"):
                with open(path) as f:
                    mat = json.load(f)
                tex = mat.get("mainTexture")
                if tex:
                    used_pictures.add(tex)
                    picture = os.path.join(res, tex + ".png")
                    size = png_size(picture) if os.path.isfile(picture) else None
                    if size is None:
                        found.append("%s: mainTexture %s names no PNG picture" % (rel, tex))
                    elif tex.startswith("Textures/") and (
                            any(s & (s - 1) for s in size) or max(size) > MAX_PICTURE):
                        found.append("%s: %s is %dx%d, not powers of two up to %d (it tiles)"
                                     % (rel, tex, size[0], size[1], MAX_PICTURE))
            elif name.endswith(".json"):
                with open(path) as f:
                    try:
                        doc = json.load(f)
                    except ValueError:
                        continue
                roots = doc if isinstance(doc, list) else [doc]
                for root in roots:
                    if not isinstance(root, dict):
                        continue
                    for where, o in walk_objects(root, rel, []):
                        comps = o.get("components", [])
                        for c in comps:
                            mesh = c.get("mesh") if isinstance(c, dict) else None
                            if isinstance(mesh, str) and mesh.startswith("@"):
                                if not os.path.isfile(os.path.join(res, mesh[1:] + ".mesh")):
                                    found.append("%s: mesh %s does not exist" % (where, mesh))
                        if o.get("name") == "Scenery" or rel.startswith("Scenery" + os.sep):
                            for part_path, part in walk_objects(o, where, []):
                                for c in part.get("components", []):
                                    if "Collider" in c.get("type", ""):
                                        found.append("%s: scenery carries a %s" % (part_path, c["type"]))
    base = os.path.join(res, "Textures")
    for name in sorted(os.listdir(base)) if os.path.isdir(base) else []:
        if name.endswith(".png") and "Textures/" + name[:-4] not in used_pictures:
            found.append("Textures/%s: no material uses it" % name[:-4])
    return found


def self_test():
    """The check finds each fault in a small made-up content folder."""
    with tempfile.TemporaryDirectory() as d:
        res = os.path.join(d, "Resources")
        for sub in ("Materials", "Textures", "Maps", "Meshes"):
            os.makedirs(os.path.join(res, sub))

        def write(rel, data):
            with open(os.path.join(res, rel), "w" if isinstance(data, str) else "wb") as f:
                f.write(data)

        def png(w, h):
            return b"\x89PNG\r\n\x1a\n" + struct.pack(">I4sII", 13, b"IHDR", w, h) + b"\x08\x06\x00\x00\x00"
        write("Textures/Good.png", png(64, 64))
        write("Textures/Odd.png", png(96, 64))
        write("Textures/Spare.png", png(32, 32))
        write("Materials/A.mat", '{"mainTexture": "Textures/Good"}')
        write("Materials/B.mat", '{"mainTexture": "Textures/Odd"}')
        write("Materials/C.mat", '{"mainTexture": "Textures/Missing"}')
        write("Meshes/Slab.mesh", "{}")
        write("Maps/M.json", json.dumps({"name": "M", "children": [
            {"name": "Floor", "components": [{"type": "MeshRenderer", "mesh": "@Meshes/Slab"}]},
            {"name": "Scenery", "children": [
                {"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": "@Meshes/Gone"},
                                                {"type": "BoxCollider"}]}]}]}))
        got = problems(d)
    expected = ["Materials/B.mat: Textures/Odd is 96x64", "Materials/C.mat: mainTexture Textures/Missing",
                "Scenery/Rock: mesh @Meshes/Gone does not exist", "Scenery/Rock: scenery carries a BoxCollider",
                "Textures/Spare: no material uses it"]
    missing = [e for e in expected if not any(e in g for g in got)]
    for m in missing:
        print("self-test: the check missed: " + m)
    if len(got) != len(expected):
        print("self-test: %d problems found, %d expected: %s" % (len(got), len(expected), got))
        return 1
    return 1 if missing else 0


def main(argv):
    if "--self-test" in argv:
        return self_test()
    found = problems(argv[1])
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
