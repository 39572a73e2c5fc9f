#!/usr/bin/env python3
"""Writes the levels Map1 .. Map19 (content/Resources/Maps/MapN.json) from the course pieces in
content/Resources/Course. Map0, the first course, is authored by hand.

Every course starts at "Start" (the origin) and runs along +Z over one deadly volume to its finish
line. A level is a list of steps; each step lays one piece of floor (20 m long unless said) and
what stands on it:
  ("straight",)           flat floor
  ("up",) / ("down",)     a slope climbing / dropping 2 m
  ("right",) / ("left",)  a bend moving the corridor 4 m sideways
  ("gap", metres)         no floor: walkers and swimmers fall into the deadly volume
and the hazards placed on the floor just laid, at a distance along it:
  ("roof", dz)            a low roof (its curtain stops anything flying above it)
  ("water", dz)           a 12 m pool (drowns all but swimmers)
  ("wall", dz)            a breakable wall (stops all but breakers)
  ("rock", dz, dx)        a static obstacle, dx off the corridor's middle
  ("swing", dz)           a swinging weight across the corridor
  ("flame", dz)           a flame turret sweeping the corridor on a timer
  ("spike", dz, dx, dy)   a spiked ball
  ("hoop", dz, dy)        a hoop
Every ground course from the third level on has a low roof just past its start straight, 11 m
out: a flyer's take-off still carries it above a walker's back there, so a flyer left alone or
climbing meets the roof's curtain, while the walkers pass beneath it. (Further out a flyer that
is left alone has sunk to the floor and skims it as low as any walker; nearer, the roof would
stand between the strand and the camera that watches it being painted.)
Each level is closed by its bounds ("Bounds": deadly volumes above the course, on both sides of
it and beyond its end, well clear of every floor): a flyer steered away from the course ends its
run there, off the course, instead of flying on for ever.
Each level also carries its racing line ("RacingLine": empty markers, one per bend or dodge) so
that a driver, human or scripted, can see the way through, and scenery: clumps of trees or
boulders beside the course (its kind says which place it is), hills on the horizon.
Each level's Map carries its par: the best winning time of the balance table (tools/
balance_table.tsv), which stars are earned against; the tool writes it into Map0 as well, keeping
that hand-written level as it is otherwise.
Standard library only; the output is the same on every run:
  python3 tools/make_levels.py [CONTENT_DIR]
"""
import json
import math
import os
import re

from content_out import SOURCE_CONTENT, output_folder, output_path

COURSE = os.path.join(SOURCE_CONTENT, "Resources", "Course")

FLY = 2.5  # flying height of the racing line above the floor
TAKE_OFF_ROOF = 11  # metres from the start to the low roof of a ground course
# The bounds: how far they stand from the course (metres beside the outermost floor, above the
# highest floor, beyond the last floor's end and behind the start), and how thick they are.
BOUNDS_SIDE, BOUNDS_TOP, BOUNDS_END, BOUNDS_BACK, BOUNDS_THICK = 18, 10, 4, 20, 10
BOUNDS_BOTTOM = -10  # the top of the deadly volume under every course

# kind, steps. Difficulty grows with the index: longer courses, more hazards, narrower lines.
LEVELS = {
    1: ("Walk", [("straight", ("hoop", 8, 1.5)), ("right", ), ("straight", ("rock", 10, -2.6)),
                 ("left", ), ("straight", ("hoop", 10, 1.5)), ("straight", )]),
    2: ("Walk", [("straight", ), ("right", ), ("straight", ("rock", 6, 2.6), ("rock", 14, -2.6)),
                 ("left", ), ("straight", ("hoop", 8, 1.5)), ("straight", )]),
    3: ("Air", [("straight", ("hoop", 14, 2.5)), ("gap", 16), ("straight", ("hoop", 10, 2.5)),
                ("gap", 14), ("straight", )]),
    4: ("Walk", [("straight", ), ("up", ), ("straight", ("swing", 4)), ("down", ),
                 ("right", ), ("straight", ("rock", 10, 2.6)), ("straight", )]),
    5: ("Water", [("straight", ), ("straight", ("water", 2)), ("straight", ("hoop", 10, 1.8)),
                  ("straight", )]),
    6: ("Walls", [("straight", ), ("straight", ("wall", 10)), ("right", ),
                  ("straight", ("rock", 10, -2.6)), ("straight", )]),
    7: ("Air", [("straight", ("hoop", 12, 2.5)), ("gap", 12), ("straight", ("spike", 10, 2.8, 2.5)),
                ("gap", 18), ("straight", ("hoop", 8, 2.5)), ("gap", 12), ("straight", )]),
    8: ("Walk", [("straight", ), ("right", ), ("straight", ("flame", 12)), ("right", ),
                 ("straight", ("rock", 5, 2.6), ("rock", 15, -2.6)), ("left", ), ("straight", )]),
    9: ("Water", [("straight", ), ("straight", ("water", 4)), ("right", ),
                  ("straight", ("water", 4)), ("straight", ("hoop", 10, 1.8)), ("straight", )]),
    10: ("Walls", [("straight", ), ("straight", ("wall", 12)), ("right", ),
                   ("straight", ("wall", 12)), ("left", ), ("straight", )]),
    11: ("Air", [("straight", ("hoop", 12, 2.5)), ("gap", 20), ("straight", ("swing", 10)),
                 ("gap", 20), ("straight", ("spike", 6, -2.8, 2.5), ("spike", 14, 2.8, 2.5)), ("gap", 16),
                 ("straight", )]),
    12: ("Walk", [("straight", ), ("up", ), ("straight", ("spike", 10, 2.8, 0)),
                  ("up", ), ("straight", ("roof", 8), ("spike", 14, -2.8, 0)), ("down", ), ("down", ),
                  ("straight", )]),
    13: ("Water", [("straight", ), ("straight", ("water", 4)), ("up", ),
                   ("straight", ("flame", 3)), ("down", ), ("straight", ("water", 4)), ("straight", )]),
    14: ("Walls", [("straight", ), ("straight", ("wall", 12)), ("straight", ("swing", 4)),
                   ("right", ), ("straight", ("rock", 6, 2.6), ("wall", 14)), ("left", ), ("straight", )]),
    15: ("Air", [("straight", ("hoop", 12, 2.5)), ("gap", 24), ("straight", ("flame", 10)),
                 ("gap", 24), ("straight", ("spike", 10, 0, 0)), ("gap", 20),
                 ("straight", ("hoop", 6, 2.5)), ("straight", )]),
    16: ("Walk", [("straight", ), ("right", ), ("straight", ("flame", 12)), ("up", ),
                  ("straight", ("swing", 10)), ("right", ), ("straight", ("spike", 8, -2.8, 0)),
                  ("down", ), ("left", ), ("straight", ("roof", 10), ("rock", 16, 2.6)), ("left", ),
                  ("straight", )]),
    17: ("Water", [("straight", ), ("straight", ("water", 4)), ("right", ),
                   ("straight", ("water", 2), ("hoop", 16, 1.8)), ("straight", ("swing", 4)), ("left", ),
                   ("straight", ("water", 4)), ("straight", ("roof", 4)), ("straight", )]),
    18: ("Walls", [("straight", ), ("straight", ("wall", 12)), ("up", ),
                   ("straight", ("wall", 12)), ("down", ), ("right", ), ("straight", ("flame", 10)),
                   ("straight", ("wall", 12)), ("left", ), ("straight", )]),
    19: ("Air", [("straight", ("hoop", 12, 2.5)), ("gap", 24), ("straight", ("rock", 10, 0)),
                 ("gap", 26), ("straight", ("swing", 10)), ("gap", 24),
                 ("straight", ("spike", 6, -2.8, 2.5), ("spike", 14, 2.8, 2.5)), ("gap", 24),
                 ("straight", )]),
}


BALANCE_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "balance_table.tsv")


def pars(table=BALANCE_TABLE):
    """The par of every level of the balance table (`strandsaur --balance FILE.tsv --seed 7`,
    committed as tools/balance_table.tsv): its best winning time in seconds, as the table
    measures it (from the start of play to the win). Levels no dinosaur won have none."""
    best = {}
    with open(table) as f:
        header = f.readline().rstrip("\n").split("\t")
        col = {name: i for i, name in enumerate(header)}
        for line in f:
            row = line.rstrip("\n").split("\t")
            if len(row) < len(header) or row[col["outcome"]] != "won":
                continue
            level, seconds = row[col["level"]], float(row[col["seconds"]])
            best[level] = min(best.get(level, seconds), seconds)
    return best


def with_par(map_json_text, par):
    """The hand-written level's text with its Map component's par set (its layout kept)."""
    pattern = re.compile(r'("type": "Map",\s*"kind": "[A-Za-z]+")(,\s*"par": [0-9.]+)?')
    out, n = pattern.subn(lambda m: m.group(1) + ',\n   "par": %s' % par, map_json_text, count=1)
    if n != 1:
        raise ValueError("no Map component with a kind in the hand-written level")
    return out


def r(v):
    """Rounded for stable, readable output."""
    return [round(x, 3) + 0.0 for x in v]


def piece(prefab, position, rotation=None):
    o = {"prefab": "Course/" + prefab, "position": r(position)}
    if rotation:
        o["rotation"] = r(rotation)
    return o


def bend_left(position):
    """The bend mirrored: the corridor moves 4 m to the left. Same parts as the course piece."""
    with open(os.path.join(COURSE, "Bend.json")) as f:
        bend = json.load(f)
    children = []
    for part in bend["children"]:
        p = dict(part)
        p["name"] = part["name"].replace("Left", "#").replace("Right", "Left").replace("#", "Right")
        x, y, z = part["position"]
        p["position"] = [-x, y, z]
        if "rotation" in part:
            a, b, c = part["rotation"]
            p["rotation"] = [a, -b, c]
        children.append(p)
    return {"name": "BendLeft", "position": r(position), "children": children}


def renderer(mesh, material, shadow=False):
    c = {"type": "MeshRenderer", "mesh": "@Meshes/" + mesh, "materials": ["@Materials/" + material]}
    if shadow:
        c["castShadow"] = True
    return c


def tree(name, at, size, lean):
    o = piece_of("Scenery/Tree", name, at, size)
    o["rotation"] = [0, lean, 0]
    return o


def rock(name, at, size, turn):
    o = piece_of("Scenery/Boulder", name, at, r(size))
    o["rotation"] = [0, turn, 0]
    return o


def piece_of(prefab, name, at, scale):
    return {"prefab": prefab, "name": name, "position": r(at), "scale": scale}


# The scenery's templates, written beside the levels (Resources/Scenery/<Name>.json).
SCENERY_PIECES = {
    "Tree": {"name": "Tree", "children": [
        {"name": "Trunk", "position": [0, 1.5, 0], "scale": [0.4, 1.5, 0.4],
         "components": [renderer("Trunk", "Bark", True)]},
        {"name": "Crown", "position": [0, 4.2, 0], "scale": [2.6, 3.0, 2.6],
         "components": [renderer("Crown", "Leaves", True)]}]},
    "Boulder": {"name": "Boulder", "components": [renderer("Boulder", "Rock", True)]},
    "Hill": {"name": "Hill", "components": [renderer("Hill", "Grass")]},
    "Dune": {"name": "Dune", "components": [renderer("Hill", "Sand")]},
}


def ground(name, at, size, material):
    """A slab of bank whose texture repeats every 4 m, as the texture tiler counts it."""
    return {"name": name, "position": r(at), "scale": r(size),
            "components": [renderer("Slab", material),
                           {"type": "TextureTiler", "tileMultiplier": [0.25, 0.25]}]}


# What stands beside a course of each kind, so that every level is somewhere: a grove on solid
# ground, a canyon of boulders where walls stand, a shore of sand and rocks by the water, dunes
# under the flyers.
PLACES = {"Walk": ("Grass", "grove"), "Walls": ("Grass", "canyon"), "Water": ("Sand", "shore"),
          "Air": ("Sand", "dunes")}


def cluster(out, place, n, side, x, y, z, seed):
    """A clump of scenery a few metres across, centred `x` from the course's middle at `z`."""
    count = 1 + seed % 3
    for k in range(count):
        h = hash_unit(seed, k)
        dx = side * (h * 3.5)
        dz = (hash_unit(seed + 5, k) - 0.5) * 6
        at = [x + dx, y - 0.35, z + dz]
        name = "%s%d_%d" % (place.capitalize(), n, k)
        if place == "grove" or (place == "shore" and k == 0 and h > 0.5):
            out.append(tree(name, at, round(0.8 + h * 0.5, 3), round(h * 360) % 360))
        else:
            s = 0.9 + h * (1.6 if place == "canyon" else 0.9)
            out.append(rock(name, at, [s * 1.2, s * 0.8, s], round(h * 97) % 90))


def hash_unit(*k):
    """A fixed value in [0, 1) for the integers `k`."""
    h = 2166136261
    for v in k:
        h = ((h ^ (v & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 2246822519) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def scenery(index, kind, spans):
    """Banks of grass or sand beside the floors, clumps of trees or boulders on them, and hills on
    the horizon. Nothing here has a collider: the race never meets it."""
    material, place = PLACES[kind]
    out = []
    n = 0
    for (z0, z1, x, y) in spans:
        length = z1 - z0
        for side in (-1, 1):
            out.append(ground("Bank%d" % n, [x + side * 11, y - 0.6, (z0 + z1) / 2], [12, 0.5, length], material))
            # A clump every 16 to 28 m, the two sides out of step, out from the edge by a fixed
            # pattern of the level's number.
            z = z0 + 3 + hash_unit(index, n) * 8 + (side > 0) * 8
            k = 0
            while z < z1 - 3:
                seed = index * 31 + n * 7 + k
                cluster(out, place, n * 10 + k, side, x + side * (7.5 + hash_unit(seed, 1) * 2.5), y, z, seed)
                z += 16 + hash_unit(seed, 2) * 12
                k += 1
            n += 1
    # The horizon: green hills (dunes under the flyers) well beyond the bounds, left to the fog.
    z_end = max(z1 for (_, z1, _, _) in spans)
    hills = []
    z = -20.0
    k = 0
    while z < z_end + 80:
        for side in (-1, 1):
            h = hash_unit(index, k, side + 1)
            size = 26 + h * 22
            hill = piece_of("Scenery/" + ("Dune" if kind == "Air" else "Hill"), "Hill%d" % len(hills),
                            [side * (62 + h * 30), -1.5, z + h * 20],
                            r([size, size * (0.32 + 0.2 * hash_unit(k, index)), size]))
            hill["rotation"] = [0, round(h * 360) % 360, 0]
            hills.append(hill)
        z += 45
        k += 1
    return {"name": "Scenery", "children": out + [{"name": "Horizon", "children": hills}]}


def bounds(floors, end):
    """The deadly volumes that close a course: a ceiling, two sides and an end wall, each a trigger
    tagged "Obstacle" whose cause is "OffCourse"; `floors` as laid by build, `end` the last floor's
    far end."""
    laid = floors + [(0, 0, 0, 0)]
    x0 = min(f[2] for f in laid) - 4.5 - BOUNDS_SIDE
    x1 = max(f[2] for f in laid) + 4.5 + BOUNDS_SIDE
    top = max(f[3] for f in laid) + BOUNDS_TOP
    z0, z1 = -BOUNDS_BACK, end + BOUNDS_END
    t = BOUNDS_THICK
    mx, mz, my, tall = (x0 + x1) / 2, (z0 + z1) / 2, (BOUNDS_BOTTOM + top) / 2, top - BOUNDS_BOTTOM

    def wall(name, center, size):
        return {"name": name, "tag": "Obstacle", "layer": "Obstacle",
                "components": [{"type": "BoxCollider", "isTrigger": True, "center": r(center),
                                "size": r(size)}]}
    return {"name": "Bounds", "components": [{"type": "Hazard", "cause": "OffCourse"}], "children": [
        wall("Ceiling", [mx, top + t / 2, mz], [x1 - x0 + 2 * t, t, z1 - z0 + 2 * t]),
        wall("SideLeft", [x0 - t / 2, my, mz], [t, tall, z1 - z0 + 2 * t]),
        wall("SideRight", [x1 + t / 2, my, mz], [t, tall, z1 - z0 + 2 * t]),
        wall("End", [mx, my, z1 + t / 2], [x1 - x0 + 2 * t, tall, t])]}


def build(index, kind, steps, par):
    children = [{"name": "Start", "position": [0, 0, 0]}, piece("Straight", [0, 0, -10])]
    line = [[0, 0, 0]]  # racing line: [x, floor height, z]
    floors = []  # (z0, z1, x, y) of every floor laid
    x, y, z = 0.0, 0.0, 10.0
    for step in steps:
        what, extras = step[0], step[1:]
        if what == "gap":
            line.append([x, y, z])
            z += extras[0]
            line.append([x, y, z])
            continue
        z0, x0, y0 = z, x, y
        if what == "straight":
            children.append(piece("Straight", [x, y, z]))
        elif what == "up":
            children.append(piece("Slope", [x, y, z]))
            y += 2
        elif what == "down":
            children.append(piece("Slope", [x, y - 2, z + 20], [0, 180, 0]))
            y -= 2
        elif what == "right":
            children.append(piece("Bend", [x, y, z]))
            line += [[x, y, z + 5], [x + 4, y, z + 15]]
            x += 4
        elif what == "left":
            children.append(bend_left([x, y, z]))
            line += [[x, y, z + 5], [x - 4, y, z + 15]]
            x -= 4
        else:
            raise ValueError(what)
        z += 20
        line += [[x0, y0, z0], [x, y, z]]
        floors.append((z0, z, min(x0, x) + (abs(x - x0) / 2), max(y0, y)))
        for e in extras:
            h, dz = e[0], e[1]
            at_z = z0 + dz
            if h == "roof":
                children.append(piece("LowRoof", [x0, y0, at_z]))
            elif h == "water":
                children.append(piece("Water", [x0, y0, at_z]))
            elif h == "wall":
                children.append(piece("BreakableWall", [x0, y0, at_z]))
            elif h == "rock":
                children.append(piece("Obstacle", [x0 + e[2], y0, at_z]))
                if abs(e[2]) < 1.5:  # in the middle: the line passes beside it
                    line += [[x0 + d, y0, at_z + w] for d, w in ((0, -8), (2.2, -2), (2.2, 2), (0, 8))]
            elif h == "swing":
                children.append(piece("SwingingObstacle", [x0, y0, at_z]))
            elif h == "flame":
                children.append(piece("FlameTurret", [x0, y0, at_z]))
            elif h == "spike":
                children.append(piece("SpikeBall", [x0 + e[2], y0 + 1.2 + e[3], at_z]))
                if abs(e[2]) < 1.5 and e[3] == 0:
                    line += [[x0 + d, y0, at_z + w] for d, w in ((0, -8), (-2.5, -2), (-2.5, 2), (0, 8))]
            elif h == "hoop":
                children.append(piece("Hoop", [x0, y0 + e[2], at_z]))
            else:
                raise ValueError(h)
    # The finish stands on the last floor, 10 m before its end.
    finish = [x, y, z - 10]
    children.append(piece("FinishLine", finish))
    children.append(piece("DeadlyVolume", [0, -12, z / 2]))
    if kind != "Air" and index >= 2:
        children.append(piece("LowRoof", [0, 0, TAKE_OFF_ROOF]))
    children.append(bounds(floors, z))
    # One marker per z (the first laid wins: a dodge or a bend over the floor's own ends), at
    # the height a flyer keeps above the floor.
    marks = {}
    for p in line:
        marks.setdefault(round(p[2], 3), p)
    children.append({"name": "RacingLine", "children": [
        {"name": "P%d" % i, "position": r([p[0], p[1] + FLY, p[2]])}
        for i, p in enumerate(sorted(marks.values(), key=lambda p: p[2]))]})
    children.append(scenery(index, kind, [(-10, 10, 0, 0)] + floors))
    return {"name": "Map%d" % index, "components": [{"type": "Map", "kind": kind, "par": par}],
            "children": children}


def main():
    root = output_folder()
    for name, template in SCENERY_PIECES.items():
        with open(output_path(root, "Resources", "Scenery", name + ".json"), "w") as f:
            json.dump(template, f, indent=1)
            f.write("\n")
    best = pars()
    with open(os.path.join(SOURCE_CONTENT, "Resources", "Maps", "Map0.json")) as f:
        first = f.read()
    with open(output_path(root, "Resources", "Maps", "Map0.json"), "w") as f:
        f.write(with_par(first, best.get("Map0", 0)))
    for index, (kind, steps) in sorted(LEVELS.items()):
        level = build(index, kind, steps, best.get("Map%d" % index, 0))
        with open(output_path(root, "Resources", "Maps", "Map%d.json" % index), "w") as f:
            json.dump(level, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
