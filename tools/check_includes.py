#!/usr/bin/env python3
"""Checks the include graph of the source tree.

- src/platform/ never includes a game header (frame/, dna/, summon/, run/, presentation/,
  publisher/) or the application's (app/): the engine layer knows nothing above it.
- The folders of src/platform/ (core, content, render, render/gl, ...) include each other
  without a cycle, since each is a library target linked in one direction.
- The game folders never include the application's headers, and reach the outside libraries
  the engine stands on (SDL, OpenGL, Bullet, OpenAL, libsndfile, stb) only through src/platform/.
- The game folders include each other only along GAME_EDGES, the table of which folder may
  include which: the flow of a level, lowest first (base, the services, the effects, then the
  strand, the summon and the run, the conductor, the menus). The table has no cycle. An include
  outside it is a fault unless it is one of KNOWN_UPWARD, the upward includes still to be cut,
  each with its reason; an entry there that the tree no longer has is a fault too, so that the
  list only shrinks. The folder graph without those entries has no cycle.

Usage: check_includes.py [SRC_DIR]   (default: the src/ folder beside this tool's folder)
Prints one line per fault, naming the file and line, and exits 1 when there is any.
"""

import os
import re
import sys

GAME_FOLDERS = ("base", "publisher", "effects", "dna", "summon", "run", "frame", "presentation")

# Which game folder may include which (besides itself and src/platform/).
_STEPS = {"base", "publisher", "effects"}
GAME_EDGES = {
    "base": set(),
    "publisher": {"base"},
    "effects": {"base"},
    "dna": _STEPS,
    "summon": _STEPS | {"dna"},
    "run": _STEPS | {"dna", "summon"},
    "frame": _STEPS | {"dna", "summon", "run"},
    "presentation": _STEPS | {"dna", "summon", "run", "frame"},
}

# The upward includes the tree still has: (file below src/, folder it includes) -> why. None is
# left; an include that must go upward for a while is named here with its reason.
KNOWN_UPWARD = {}
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
ENGINE_LIBRARIES = ("SDL", "epoxy/", "GL/", "bullet/", "btBullet", "LinearMath/", "AL/", "sndfile", "stb")


def sources(root):
    for folder, _dirs, files in os.walk(root):
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(folder, name)


def includes(path, pattern=INCLUDE):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = pattern.match(line)
            if m:
                yield number, m.group(1)


def resolve(src, path, included):
    """The include as a path below src/, or None when it is not one of ours."""
    beside = os.path.join(os.path.dirname(path), included)
    if os.path.isfile(beside):
        return os.path.relpath(beside, src).replace(os.sep, "/")
    if os.path.isfile(os.path.join(src, included)):
        return os.path.normpath(included).replace(os.sep, "/")
    return None


def platform_folder(relative):
    """'platform/render/gl/x.h' -> 'render/gl'; None outside platform/."""
    parts = relative.split("/")
    if parts[0] != "platform" or len(parts) < 3:
        return None
    return "/".join(parts[1:-1])


def find_cycle(edges):
    """One cycle of the folder graph as a list of folders, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(src, game_edges=None, known_upward=None):
    """The faults of the tree under src. The folder table and the list of known upward includes
    default to none (a small tree of the tests names its own); main() checks the real tree
    against GAME_EDGES and KNOWN_UPWARD."""
    game_edges = game_edges or {}
    known_upward = known_upward or {}
    faults = []
    edges = {}
    where = {}
    game_graph = {}
    game_where = {}
    upward_seen = set()
    for path in sources(src):
        relative = os.path.relpath(path, src).replace(os.sep, "/")
        top = relative.split("/")[0]
        if top in GAME_FOLDERS:
            for number, included in includes(path, SYSTEM_INCLUDE):
                if included.startswith(ENGINE_LIBRARIES):
                    faults.append(f"src/{relative}:{number}: the game includes <{included}>, "
                                  "which only the platform layer may use")
        for number, included in includes(path):
            target = resolve(src, path, included)
            if target is None:
                continue
            target_top = target.split("/")[0]
            place = f"src/{relative}:{number}"
            if top == "platform" and (target_top in GAME_FOLDERS or target_top == "app"):
                faults.append(f"{place}: the platform layer includes \"{included}\", a header above it")
            elif top in GAME_FOLDERS and target_top == "app":
                faults.append(f"{place}: the game includes \"{included}\", an application header")
            if game_edges and top in GAME_FOLDERS and target_top in GAME_FOLDERS and target_top != top:
                allowed = game_edges.get(top, set())
                key = (relative, target_top)
                if target_top not in allowed and key in known_upward:
                    # Left out of the cycle check: the list names the cycles still to be cut.
                    upward_seen.add(key)
                else:
                    if target_top not in allowed:
                        faults.append(f"{place}: {top}/ includes \"{included}\", but {top}/ may include only "
                                      f"{', '.join(sorted(allowed)) or 'no other game folder'} "
                                      "(the table of folder edges in tools/check_includes.py)")
                    game_graph.setdefault(top, set()).add(target_top)
                    game_where.setdefault((top, target_top), place)
            source_folder, target_folder = platform_folder(relative), platform_folder(target)
            if source_folder and target_folder and source_folder != target_folder:
                edges.setdefault(source_folder, set()).add(target_folder)
                where.setdefault((source_folder, target_folder), place)
    cycle = find_cycle(edges)
    if cycle:
        steps = ", ".join(
            f"{a} -> {b} ({where[(a, b)]})" for a, b in zip(cycle, cycle[1:]))
        faults.append(f"src/platform: its folders include each other in a cycle: {steps}")
    if game_edges:
        for key in sorted(set(known_upward) - upward_seen):
            faults.append(f"src/{key[0]}: no longer includes {key[1]}/: drop it from KNOWN_UPWARD")
        cycle = find_cycle({a: set(b) for a, b in game_edges.items()})
        if cycle:
            faults.append("the table of folder edges has a cycle: " + " -> ".join(cycle))
        cycle = find_cycle(game_graph)
        if cycle:
            steps = ", ".join(f"{a} -> {b} ({game_where[(a, b)]})" for a, b in zip(cycle, cycle[1:]))
            faults.append(f"the game folders include each other in a cycle: {steps}")
    return faults


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    src = argv[1] if len(argv) > 1 else os.path.join(here, "..", "src")
    if not os.path.isdir(os.path.join(src, "platform")):
        print(f"{src}: no platform/ folder to check", file=sys.stderr)
        return 2
    faults = check(src, GAME_EDGES, KNOWN_UPWARD)
    for line in faults:
        print(line)
    if not faults:
        print("include graph ok")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
