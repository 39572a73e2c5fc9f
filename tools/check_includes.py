#!/usr/bin/env python3
"""Checks the include graph of the source tree.

- src/platform/ never includes a game header (frame/, dna/, summon/, run/, presentation/,
  publisher/) or the application's (app/): the engine layer knows nothing above it.
- The folders of src/platform/ (core, content, render, render/gl, ...) include each other
  without a cycle, since each is a library target linked in one direction.
- The game folders never include the application's headers, and reach the outside libraries
  the engine stands on (SDL, OpenGL, Bullet, OpenAL, libsndfile, stb) only through src/platform/.

Usage: check_includes.py [SRC_DIR]   (default: the src/ folder beside this tool's folder)
Prints one line per fault, naming the file and line, and exits 1 when there is any.
"""

import os
import re
import sys

GAME_FOLDERS = ("frame", "dna", "summon", "run", "presentation", "publisher")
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


def check(src):
    faults = []
    edges = {}
    where = {}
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
            source_folder, target_folder = platform_folder(relative), platform_folder(target)
            if source_folder and target_folder and source_folder != target_folder:
                edges.setdefault(source_folder, set()).add(target_folder)
                where.setdefault((source_folder, target_folder), place)
    cycle = find_cycle(edges)
    if cycle:
        steps = ", ".join(
            f"{a} -> {b} ({where[(a, b)]})" for a, b in zip(cycle, cycle[1:]))
        faults.append(f"src/platform: its folders include each other in a cycle: {steps}")
    return faults


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    src = argv[1] if len(argv) > 1 else os.path.join(here, "..", "src")
    if not os.path.isdir(os.path.join(src, "platform")):
        print(f"{src}: no platform/ folder to check", file=sys.stderr)
        return 2
    faults = check(src)
    for line in faults:
        print(line)
    if not faults:
        print("include graph ok")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
