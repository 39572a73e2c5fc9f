#!/usr/bin/env bash
# make lint: clang-tidy with the checks of .clang-tidy over every source file under src/ (their
# headers follow through HeaderFilterRegex), the format check of every C++ file the repository
# holds, then the include graph (tools/check_includes.py). Needs the release build's compile
# database (`make lint` configures it).
# Usage: scripts/lint.sh BUILD_DIR JOBS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
jobs=${2:-2}

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no $build/compile_commands.json (configure the release preset first)" >&2
  exit 2
fi

status=0

# The compile database is GCC's: clang warns of GCC-only warning options, which is no finding.
# One clang-tidy per file, in parallel; each prints only its findings.
files=$(python3 -c '
import json, os, sys
root = os.path.realpath(sys.argv[2])
for e in json.load(open(sys.argv[1])):
    f = os.path.realpath(os.path.join(e["directory"], e["file"]))
    if f.startswith(root + "/src/"):
        print(f)
' "$build/compile_commands.json" "$PWD" | sort -u)
# Each batch prints its findings at once, less the "N warnings generated." counts, so that the
# parallel runs' lines do not interleave.
tidy_batch='out=$(clang-tidy -p "$0" --quiet --extra-arg=-Wno-unknown-warning-option "$@" 2>&1); rc=$?
printf "%s\n" "$out" | grep -v -E "^[0-9]+ warnings? generated\.$|^$" >&2 || true
exit $rc'
if ! printf '%s\n' $files | xargs -P "$jobs" -n 4 bash -c "$tidy_batch" "$build"; then
  echo "lint: clang-tidy found the problems above" >&2
  status=1
fi

# Every tracked C++ file, as .clang-format says; `make format` rewrites them.
if ! git ls-files -z -- '*.h' '*.cpp' | xargs -0 -P "$jobs" -n 20 clang-format --dry-run --Werror; then
  echo "lint: files above are not formatted (make format rewrites them)" >&2
  status=1
fi

# The include graph: the engine below the game, the game folders along their table.
if ! python3 tools/check_includes.py src >/dev/null; then
  python3 tools/check_includes.py src >&2 || true
  echo "lint: tools/check_includes.py found the includes above" >&2
  status=1
fi

[ $status -eq 0 ] && echo "lint: clean"
exit $status
