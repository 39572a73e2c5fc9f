#!/usr/bin/env python3
"""Writes the collection's recipes (content/Resources/Collection/Recipes.json): for every entry
of the main scene's roster, the simplest painting of the shipped strand that summons it, and a
hint for the card of an entry not found yet.

Every painting (every way of sharing the strand's balls among the five palette colours) is keyed
as the strand keys it and matched as the summon matches it (src/summon/matching.cpp), in 32-bit
floats as the game computes. The simplest painting of an entry uses the fewest colours; among
those, the one nearest the entry's own colour profile (in balls), then the one with the most balls
in the lowest palette slots. The game's tests feed every recipe through the real matching.

Reads the roster order from content/scenes/Main.json, the profiles from
content/Resources/Dinos/<Name>.json and the ball count from content/Resources/Effects/DnaSeq.json,
all of this tree. Standard library only; the output is the same on every run:
  python3 tools/make_recipes.py [CONTENT_FOLDER]
"""

import json
import os
import struct
import sys

from content_out import SOURCE_CONTENT, output_folder, output_path

# Palette slots, in order: the stat each one stands for and the symbol the bar draws on it.
STATS = ["resistance", "speed", "health", "stamina", "force"]
SYMBOLS = ["Sprites/Symbols/Resistance", "Sprites/Symbols/Speed", "Sprites/Symbols/Health",
           "Sprites/Symbols/Stamina", "Sprites/Symbols/Force"]
MAX_CANDIDATES = 5
FORMAT_VERSION = 1


def f32(x):
    """`x` rounded to a 32-bit float, as the game holds it."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def load(*parts):
    with open(os.path.join(SOURCE_CONTENT, *parts), encoding="utf-8") as f:
        return json.load(f)


def walk(obj):
    yield obj
    for child in obj.get("children", []):
        yield from walk(child)


def roster_names():
    """Template names of the summon manager's allDinos, in roster order."""
    for root in load("scenes", "Main.json"):
        for obj in walk(root):
            for c in obj.get("components", []):
                if c.get("type") == "SummonManager":
                    return [ref.split("/")[-1] for ref in c["allDinos"]]
    raise SystemExit("make_recipes: the main scene holds no SummonManager")


def strand_balls():
    strand = load("Resources", "Effects", "DnaSeq.json")
    return sum(1 for obj in walk(strand) for c in obj.get("components", []) if c.get("type") == "DnaBall")


def dino_of(name):
    template = load("Resources", "Dinos", name + ".json")
    for c in template["components"]:
        if c.get("type") == "Dino":
            return {
                "template": name,
                "name": c["dinoName"],
                "number": c["dinoInventoryIndex"],
                "profile": [f32(c.get(s, 0.0)) for s in STATS],
            }
    raise SystemExit("make_recipes: Dinos/%s.json has no Dino component" % name)


def is_dominant(profile, slot):
    best = profile[0]
    for value in (profile[1], profile[2], profile[3], profile[4]):
        if value > best:
            best = value
    return best == profile[slot]


def key_of(counts, balls):
    """(slot, share) pairs, largest share first, equal shares in slot order (a stable sort)."""
    key = [(s, f32(n / balls)) for s, n in enumerate(counts)]
    return sorted(key, key=lambda e: -e[1])


def match(roster, key):
    """Index into `roster` of the summoned entry, or None."""
    candidates = [i for i, d in enumerate(roster) if is_dominant(d["profile"], key[0][0])][:MAX_CANDIDATES]
    if not candidates:
        return None
    i = 1
    while True:
        if len(candidates) == 1:
            return candidates[0]
        if i >= len(key):
            return None
        slot, share = key[i]
        ranked = sorted(candidates, key=lambda c: f32(abs(roster[c]["profile"][slot] - share)))
        candidates = ranked[:-1]
        i += 1


def paintings(balls, slots=len(STATS)):
    """Every way of sharing `balls` among `slots` colours, as count lists."""
    if slots == 1:
        yield [balls]
        return
    for n in range(balls, -1, -1):
        for rest in paintings(balls - n, slots - 1):
            yield [n] + rest


def simplicity(counts, profile, balls):
    used = sum(1 for n in counts if n)
    off_profile = sum(abs(n - p * balls) for n, p in zip(counts, profile))
    # Most balls in the lowest slots last: the counts negated sort the larger first.
    return (used, off_profile, [-n for n in counts])


def recipes():
    names = roster_names()
    roster = [dino_of(n) for n in names]
    balls = strand_balls()
    best = [None] * len(roster)
    for counts in paintings(balls):
        found = match(roster, key_of(counts, balls))
        if found is None:
            continue
        rank = simplicity(counts, roster[found]["profile"], balls)
        if best[found] is None or rank < best[found][0]:
            best[found] = (rank, counts)
    entries = []
    for d, b in zip(roster, best):
        if b is None:
            raise SystemExit("make_recipes: no painting of %d balls summons %s" % (balls, d["name"]))
        counts = b[1]
        paint = [{"slot": s, "stat": STATS[s], "symbol": SYMBOLS[s], "balls": counts[s]}
                 for s in sorted(range(len(STATS)), key=lambda s: (-counts[s], s)) if counts[s]]
        top = paint[0]["slot"]
        entries.append({
            "template": d["template"],
            "name": d["name"],
            "number": d["number"],
            "paint": paint,
            "text": ", ".join("%d %s" % (p["balls"], p["stat"]) for p in paint),
            "hint": {"slot": top, "stat": STATS[top], "symbol": SYMBOLS[top],
                     "text": "Paint mostly %s" % STATS[top]},
        })
    return {"version": FORMAT_VERSION, "balls": balls, "recipes": entries}


def main(argv):
    folder = output_folder(argv)
    data = recipes()
    with open(output_path(folder, "Resources", "Collection", "Recipes.json"), "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
