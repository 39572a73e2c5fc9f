#!/usr/bin/env python3
"""The roster tool's animals: at least eight body shapes, no two animals alike in both shape and
proportions, every template in the content written from the tool's table as it stands."""

import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_roster as roster  # noqa: E402

failures = []

shapes = set()
seen = {}
for name, (plan, p), _coats in roster.ROSTER:
    key = json.dumps(p["spine"]) + plan + json.dumps([p.get(k) for k in sorted(p) if k not in ("spine", "extras")])
    if key in seen:
        failures.append("%s has the shape and proportions of %s" % (name, seen[key]))
    seen[key] = name

# The shapes the animals are drawn from: each animal names one by its spine and plan.
for name, (plan, p), _coats in roster.ROSTER:
    for shape, (pl, base) in roster.SHAPES.items():
        if pl != plan or len(base["spine"]) != len(p["spine"]):
            continue
        # A shape stretched by length and height keeps its spine's ratios along z and along y.
        along_z, along_y = set(), set()
        for a, b in zip(base["spine"], p["spine"]):
            if abs(a[0]) > 1e-9:
                along_z.add(round(b[0] / a[0], 6))
            if abs(a[1]) > 1e-9:
                along_y.add(round(b[1] / a[1], 6))
        if len(along_z) <= 1 and len(along_y) <= 1:
            shapes.add(shape)
            break
if len(shapes) < 8:
    failures.append("expected at least 8 body shapes, got %d: %s" % (len(shapes), sorted(shapes)))
if len(roster.ROSTER) < 15:
    failures.append("expected at least 15 animals, got %d" % len(roster.ROSTER))

for name, _shape, _coats in roster.ROSTER:
    path = os.path.join(ROOT, "content", "Resources", "Dinos", name + ".json")
    with open(path) as f:
        shipped = json.load(f)
    entry = [c for c in shipped["components"] if c["type"] == "Dino"]
    if entry != [roster.dino_component(name)]:
        failures.append("%s: the template's Dino differs from the tool's table: run tools/make_roster.py --json-only" % path)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
