#!/usr/bin/env python3
"""Builds the DNA strand the player paints (content/Resources/Effects/DnaSeq.json) and the two
materials it is drawn with (content/Resources/Materials/DnaBall.mat, DnaRung.mat).

The strand is a double helix: PAIRS levels, each a pair of balls on opposite sides of the
column, the pair turned by TWIST degrees from the one below, joined by a rung; each side's balls
are joined to the next one up by a backbone segment. The whole object turns about its own up
axis (the Dna component), so the helix stays where it stands and the balls pass in front.

Every ball is a paintable DnaBall: tag "DnaBall", layer "DnaBall" (the touch input's mask in the
main scene), a sphere collider, its own material from DnaBall.mat (unpainted grey), and a
"Symbol" child whose sprite shows the stat of the colour it is painted in. Rungs and backbone
carry no collider, so they never shield a ball from the finger.

Strand space: the lowest pair stands at y = BASE, the column on the Y axis; the object is
spawned at the player's DNA spawn point.

Standard library only; the output is the same on every run:
  python3 tools/make_dna_strand.py [CONTENT_DIR]
"""

import json
import math
import os

from content_out import output_folder, output_path

PAIRS = 8            # 16 balls
TWIST = 40.0         # degrees between one pair and the next
LEVEL_SPACING = 0.55  # metres between pairs
RADIUS = 0.8         # metres from the column to a ball's centre
BALL = 0.55          # ball diameter in metres (the built-in sphere is 1 across)
RUNG = 0.09          # rung and backbone thickness
BASE = 0.3           # height of the lowest pair above the spawn point

UNPAINTED = [0.62, 0.62, 0.62, 1]   # no palette colour: an unpainted ball counts for none
REMINDER = [1, 1, 1, 1]             # the blink that points at an unpainted ball
ROTATION_SPEED = 50                 # degrees per second, idle
# Degrees per second squared: under a finger the strand stops within 0.5 s, and picks up its
# speed again as fast once the finger lifts.
DECELERATION = 100

SELF_LIGHT = 0.22  # emission added to the balls' and rungs' own colour

SYMBOLS = ["Resistance", "Speed", "Health", "Stamina", "Force"]  # palette slot order
SYMBOL_SIZE = 0.6  # of the ball's diameter
SPRITE_WORLD = 1.28  # a 128-pixel symbol at 100 pixels per unit


def r(x):
    return round(x, 4)


def align_y(d):
    """Euler angles (degrees, Z then X then Y) that turn local +Y along the direction d."""
    length = math.sqrt(sum(c * c for c in d))
    x, y, z = (c / length for c in d)
    pitch = math.degrees(math.acos(max(-1.0, min(1.0, y))))
    yaw = math.degrees(math.atan2(x, z))
    return [r(pitch), r(yaw), 0]


def bar(name, a, b, material):
    """A cylinder from point a to point b."""
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(c * c for c in d))
    return {
        "name": name,
        "position": [r(c) for c in mid],
        "rotation": align_y(d),
        "scale": [RUNG, r(length / 2), RUNG],  # the built-in cylinder is 2 long
        "components": [{"type": "MeshRenderer", "mesh": "@Meshes/Cylinder", "materials": [material]}],
    }


def ball(name, p):
    symbol_scale = r(SYMBOL_SIZE / SPRITE_WORLD)
    return {
        "name": name,
        "tag": "DnaBall",
        "layer": "DnaBall",
        "position": [r(c) for c in p],
        "scale": BALL,
        "components": [
            {"type": "MeshRenderer", "mesh": "@Meshes/Sphere", "materials": ["@Materials/DnaBall"]},
            {"type": "SphereCollider", "radius": 0.5},
            {"type": "DnaBall", "hasInteracted": False, "firstTouched": False, "colorEase": "OutQuad",
             "innerColor": UNPAINTED},
        ],
        "children": [{
            "name": "Symbol",
            "scale": symbol_scale,
            "components": [
                {"type": "SpriteRenderer", "enabled": False, "sortingOrder": 1},
                {"type": "BallSymbol", "symbols": ["@Sprites/Symbols/" + s for s in SYMBOLS]},
            ],
        }],
    }


def strand():
    balls, rungs, backbone = [], [], []
    sides = ([], [])
    for i in range(PAIRS):
        y = BASE + i * LEVEL_SPACING
        a = math.radians(i * TWIST)
        left = [RADIUS * math.cos(a), y, RADIUS * math.sin(a)]
        right = [-left[0], y, -left[2]]
        sides[0].append(left)
        sides[1].append(right)
        balls.append(ball("Ball%02dA" % i, left))
        balls.append(ball("Ball%02dB" % i, right))
        rungs.append(bar("Rung%02d" % i, left, right, "@Materials/DnaRung"))
    for s, side in enumerate(sides):
        for i in range(PAIRS - 1):
            backbone.append(bar("Backbone%s%02d" % ("AB"[s], i), side[i], side[i + 1], "@Materials/DnaRung"))
    middle = BASE + (PAIRS - 1) * LEVEL_SPACING / 2
    top = BASE + (PAIRS - 1) * LEVEL_SPACING
    glow = {
        "name": "Glow", "position": [0, r(middle), 0],
        "components": [
            {"type": "ParticleSystem", "duration": 2, "looping": True,
             "startLifetime": {"min": 1.2, "max": 1.8}, "startSpeed": {"min": 0, "max": 0.15},
             "startSize": {"min": 0.08, "max": 0.16}, "startColor": [1, 1, 1, 0.7],
             "simulationSpace": "Local", "maxParticles": 40,
             "emission": {"rateOverTime": 14},
             "shape": {"shapeType": "Box", "boxSize": [2 * RADIUS, r(top - BASE + BALL), 2 * RADIUS]},
             "colorOverLifetime": {"enabled": True, "color": {
                 "colorKeys": [{"color": [1, 1, 1, 1], "time": 0}, {"color": [1, 1, 1, 1], "time": 1}],
                 "alphaKeys": [{"alpha": 0, "time": 0}, {"alpha": 1, "time": 0.4}, {"alpha": 0, "time": 1}]}}},
            {"type": "ParticleSystemRenderer", "materials": ["@Materials/ParticleAdditive"]},
        ],
    }
    return {
        "name": "DnaSeq",
        "components": [
            {"type": "Dna", "canRotate": True, "rotationSpeed": ROTATION_SPEED,
             "decelerationRate": DECELERATION, "acceleratingToShowDino": False, "maxSpeedTostop": 1000,
             "highlightUnslectedColor": REMINDER, "fxPos": "FxPos"},
        ],
        "children": [{"name": "FxPos", "position": [0, r(middle), 0]}, glow] + rungs + backbone + balls,
    }


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def main():
    root = os.path.join(output_folder(), "Resources")
    doc = strand()
    lines = ['{"name": "DnaSeq",', ' "components": ' + json.dumps(doc["components"]) + ",", ' "children": [']
    lines.append(",\n".join("  " + json.dumps(c) for c in doc["children"]))
    lines.append(" ]}")
    write(output_path(root, "Effects", "DnaSeq.json"), "\n".join(lines) + "\n")
    # The DNA view looks at the strand's shaded side: a little of its own light keeps the
    # palette colours, and the difference between them, readable there.
    glow = {"keywords": ["_EMISSION"], "emissionColor": [SELF_LIGHT, SELF_LIGHT, SELF_LIGHT, 1]}
    write(output_path(root, "Materials", "DnaBall.mat"),
          json.dumps(dict({"shader": "Standard", "color": UNPAINTED}, **glow)) + "\n")
    write(output_path(root, "Materials", "DnaRung.mat"),
          json.dumps(dict({"shader": "Standard", "color": [0.93, 0.95, 0.97, 1]}, **glow)) + "\n")


if __name__ == "__main__":
    main()
