#!/usr/bin/env python3
"""Writes tests/scripts/home_to_race.txt: an input script that plays a level from the home
screen on the default 1248x2688 screen.

It presses play, then paints the strand row by row with pointer drags, a colour per band of rows:
resistance on the top five rows, speed on the next two, health on the lowest. Each band is swept
several times with the finger lifted in between, so that the strand turns again and brings the
balls of the far side to the front. Then it presses create, waits for the burst and the summon,
presses the race button, lets the dinosaur run the first course, and presses next. Positions are screen pixels
from the bottom left, as the layout of the main scene puts them.

Run it again after moving the play button, the colour bar, the create or race button or the
strand.
"""

import pathlib
import sys

PLAY = (624, 560)
CREATE = (624, 560)
RACE = (624, 560)
NEXT = (624, 1224)
RACE_FRAMES = 1500  # long enough for the first course at a walker's pace
ELEMENTS = {"resistance": (164, 274), "speed": (394, 274), "health": (624, 274)}
STRAND_LEFT, STRAND_RIGHT = 250, 1000
# Rows of the strand, top to bottom, as the DNA view shows them.
ROWS = [2097, 1922, 1745, 1570, 1394, 1217, 1042, 866]
BANDS = [("resistance", ROWS[0:5]), ("speed", ROWS[5:7]), ("health", ROWS[7:8])]
PASSES = 4
STEPS = 24  # moves in one sweep across a row


def main() -> None:
    out = ["# From the home screen to the race: play, paint every ball, create, race.",
           "# Written by tools/make_home_to_race_script.py; edit the tool, not this file."]
    f = 30
    out.append(f"{f} down {PLAY[0]} {PLAY[1]}")
    out.append(f"{f + 2} up {PLAY[0]} {PLAY[1]}")
    f += 90
    for colour, rows in BANDS:
        x, y = ELEMENTS[colour]
        out.append(f"# {colour}")
        out.append(f"{f} down {x} {y}")
        out.append(f"{f + 2} up {x} {y}")
        f += 10
        for p in range(PASSES):
            for i, row in enumerate(rows):
                # Alternate the direction so that each sweep starts where the last one ended.
                left_to_right = (i + p) % 2 == 0
                xs = [STRAND_LEFT + (STRAND_RIGHT - STRAND_LEFT) * k / STEPS for k in range(STEPS + 1)]
                if not left_to_right:
                    xs.reverse()
                out.append(f"{f} down {xs[0]:.0f} {row}")
                for k, sx in enumerate(xs[1:], start=1):
                    out.append(f"{f + k} move {sx:.0f} {row}")
                f += STEPS + 1
                out.append(f"{f} up {xs[-1]:.0f} {row}")
                f += 4
            # Let go and let the strand turn the far side to the front.
            f += 45
    f += 30
    out.append("# create, then the burst and the summon")
    out.append(f"{f} down {CREATE[0]} {CREATE[1]}")
    out.append(f"{f + 2} up {CREATE[0]} {CREATE[1]}")
    f += 300
    out.append("# race: the summoned dinosaur runs the first course")
    out.append(f"{f} down {RACE[0]} {RACE[1]}")
    out.append(f"{f + 2} up {RACE[0]} {RACE[1]}")
    f += RACE_FRAMES
    out.append("# next: on to the second level")
    out.append(f"{f} down {NEXT[0]} {NEXT[1]}")
    out.append(f"{f + 2} up {NEXT[0]} {NEXT[1]}")
    f += 900
    out.append(f"{f} quit")
    # The output folder is the first argument (tests/scripts/ when none is given).
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "tests" / "scripts"
    folder.mkdir(parents=True, exist_ok=True)
    path = folder / "home_to_race.txt"
    path.write_text("\n".join(out) + "\n")
    print(f"wrote {path} ({f} frames)")


if __name__ == "__main__":
    main()
