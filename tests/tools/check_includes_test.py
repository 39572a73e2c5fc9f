#!/usr/bin/env python3
"""The include-graph check on small trees: each case writes a tree and says which faults it has."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_includes  # noqa: E402


def write_tree(root, files):
    for relative, text in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


BASE = {
    "platform/core/scene.h": "#pragma once\n#include <vector>\n",
    "platform/host/window.cpp": "#include <SDL2/SDL.h>\n",
    "platform/ui/canvas.h": '#pragma once\n#include "platform/core/scene.h"\n',
    "platform/render/mesh.h": '#pragma once\n#include "platform/core/scene.h"\n',
    "platform/render/gl/renderer.h": '#pragma once\n#include "platform/render/mesh.h"\n#include "platform/ui/canvas.h"\n',
    "frame/game.h": '#pragma once\n#include "platform/ui/canvas.h"\n#include "publisher/kv.h"\n',
    "publisher/kv.h": '#pragma once\n#include "frame/game.h"\n',
    "app/app.h": '#pragma once\n#include "frame/game.h"\n',
}


# A game tree in three folders, lowest first, with the table it follows.
LAYERED = {
    "base/kv.h": '#pragma once\n#include "platform/core/scene.h"\n',
    "dna/dna.h": '#pragma once\n#include "base/kv.h"\n',
    "frame/game.h": '#pragma once\n#include "dna/dna.h"\n',
    "frame/game.cpp": '#include "frame/game.h"\n#include "base/kv.h"\n',
}
EDGES = {"base": set(), "dna": {"base"}, "frame": {"base", "dna"}}


class CheckIncludes(unittest.TestCase):
    def faults(self, changes, base=BASE, edges=None, known=None):
        with tempfile.TemporaryDirectory() as root:
            files = dict(base)
            files.update(changes)
            write_tree(root, files)
            return check_includes.check(root, edges, known)

    def test_the_game_folders_follow_their_table(self):
        platform = {k: v for k, v in BASE.items() if k.startswith("platform/")}
        layered = dict(platform, **LAYERED)
        upward = {"dna/dna.cpp": '#include "dna/dna.h"\n\n#include "frame/game.h"\n'}
        known = {("dna/dna.cpp", "frame"): "why it is still there"}
        cases = [
            ("a tree along the table", {}, EDGES, {}, []),
            # The include is named, and so is the cycle it closes with the game's include of dna/.
            ("an include the table does not allow", upward, EDGES, {},
             [["src/dna/dna.cpp:3", "dna/ includes \"frame/game.h\"", "may include only base"],
              ["the game folders include each other in a cycle", "dna -> frame (src/dna/dna.cpp:3)",
               "frame -> dna (src/frame/game.h:2)"]]),
            ("an upward include the list knows", upward, EDGES, known, []),
            ("a known include the tree no longer has", {}, EDGES, known,
             [["src/dna/dna.cpp", "no longer includes frame/", "KNOWN_UPWARD"]]),
            ("a table with a cycle", {}, dict(EDGES, base={"frame"}), {},
             [["the table of folder edges has a cycle", "base -> frame"]]),
        ]
        for what, changes, edges, known_upward, expected in cases:
            with self.subTest(what):
                faults = self.faults(changes, layered, edges, known_upward)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, texts in zip(faults, expected):
                    for text in texts:
                        self.assertIn(text, fault)

    def test_the_real_tree_is_checked_against_the_real_table(self):
        for folder, allowed in check_includes.GAME_EDGES.items():
            self.assertIn(folder, check_includes.GAME_FOLDERS)
            self.assertNotIn(folder, allowed)
        self.assertIsNone(check_includes.find_cycle(check_includes.GAME_EDGES))
        for (path, folder), why in check_includes.KNOWN_UPWARD.items():
            self.assertNotIn(folder, check_includes.GAME_EDGES[path.split("/")[0]], path)
            self.assertTrue(why, path)

    def test_a_layered_tree_passes_and_without_a_table_the_game_folders_are_not_checked(self):
        self.assertEqual(self.faults({}), [])

    def test_each_fault_is_named_with_its_file_and_line(self):
        cases = [
            ("a game header in the platform layer",
             {"platform/ui/button.h": '#pragma once\n\n#include "frame/game.h"\n'},
             ["src/platform/ui/button.h:3", "frame/game.h"]),
            ("an application header in the platform layer",
             {"platform/core/log.cpp": '#include "app/app.h"\n'},
             ["src/platform/core/log.cpp:1", "app/app.h"]),
            ("an application header in the game",
             {"publisher/ads.cpp": '#include "publisher/kv.h"\n#include "app/app.h"\n'},
             ["src/publisher/ads.cpp:2", "app/app.h"]),
            ("an engine library in the game",
             {"frame/game.cpp": '#include <vector>\n#include <SDL2/SDL.h>\n'},
             ["src/frame/game.cpp:2", "<SDL2/SDL.h>"]),
            ("a cycle between two platform folders",
             {"platform/core/scene.cpp": '#include "platform/core/scene.h"\n#include "platform/ui/canvas.h"\n'},
             ["cycle", "core -> ui (src/platform/core/scene.cpp:2)", "ui -> core"]),
            ("a cycle through a sub-folder and a relative include",
             {"platform/render/mesh.cpp": '#include "gl/renderer.h"\n'},
             ["cycle", "render -> render/gl (src/platform/render/mesh.cpp:1)", "render/gl -> render"]),
        ]
        for what, changes, expected in cases:
            with self.subTest(what):
                faults = self.faults(changes)
                self.assertEqual(len(faults), 1, faults)
                for text in expected:
                    self.assertIn(text, faults[0])

    def test_the_command_exits_1_on_a_fault_and_0_on_a_clean_tree(self):
        # The command checks the real tree's table and list; this small tree has neither.
        saved = check_includes.GAME_EDGES, check_includes.KNOWN_UPWARD
        check_includes.GAME_EDGES, check_includes.KNOWN_UPWARD = {}, {}
        self.addCleanup(setattr, check_includes, "GAME_EDGES", saved[0])
        self.addCleanup(setattr, check_includes, "KNOWN_UPWARD", saved[1])
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, BASE)
            self.assertEqual(check_includes.main(["check_includes.py", root]), 0)
            write_tree(root, {"platform/core/time.h": '#include "publisher/kv.h"\n'})
            self.assertEqual(check_includes.main(["check_includes.py", root]), 1)


if __name__ == "__main__":
    unittest.main()
