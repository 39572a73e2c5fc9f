#!/usr/bin/env python3
"""Runs one content tool into an empty temporary folder and compares every file it writes with
the committed one: a tool changed without its output, or output edited by hand, fails here.

Usage: generated_content_test.py TOOL.py COMMITTED_FOLDER
COMMITTED_FOLDER is where `make content` points the tool (content/, or tests/scripts/)."""

import filecmp
import os
import subprocess
import sys
import tempfile


def differences(made, committed):
    """Relative paths of the files under `made` that are missing from, or differ in, `committed`."""
    out, count = [], 0
    for folder, _, files in os.walk(made):
        for name in sorted(files):
            count += 1
            rel = os.path.relpath(os.path.join(folder, name), made)
            theirs = os.path.join(committed, rel)
            if not os.path.isfile(theirs):
                out.append(rel + ": made by the tool, not committed")
            elif not filecmp.cmp(os.path.join(folder, name), theirs, shallow=False):
                out.append(rel + ": differs from what the tool makes")
    return count, out


def main(argv):
    tool, committed = argv[1], argv[2]
    with tempfile.TemporaryDirectory() as made:
        run = subprocess.run([sys.executable, tool, made], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            print("%s failed:\n%s" % (tool, run.stderr))
            return 1
        count, problems = differences(made, committed)
    if count == 0:
        print("%s wrote nothing into the folder it was given" % tool)
        return 1
    for p in problems:
        print(p)
    if problems:
        print("run `make content` and commit the result, or mend the tool")
        return 1
    print("%s: %d files as committed" % (os.path.basename(tool), count))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
