"""Where a content tool writes: the folder named first on its command line (a content folder,
holding Resources/), else this tree's own content/. `make content` passes content/; the tools'
test passes a temporary folder and compares what lands there with what is committed.

What a tool reads (the course pieces, say) always comes from this tree's content/, so that a run
into an empty folder makes the same files."""

import os
import sys

SOURCE_CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))


def output_folder(argv=None, default=SOURCE_CONTENT):
    """The output folder of this run, created when missing."""
    argv = sys.argv if argv is None else argv
    folder = argv[1] if len(argv) > 1 and not argv[1].startswith("--") else default
    os.makedirs(folder, exist_ok=True)
    return folder


def output_path(folder, *parts):
    """`folder`/`parts...`, its parent folders created."""
    path = os.path.join(folder, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path
