#!/usr/bin/env bash
# Runs every libFuzzer target listed by the fuzz build for a fixed time, from its seed corpus.
# usage: run-fuzzers.sh <fuzz build dir> <seconds>
set -euo pipefail
build=$1
seconds=$2
list="$build/fuzz_targets.txt"
# The same leaks inside system libraries are set aside as in the sanitizer test run.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/.ci/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
[ -f "$list" ] || { echo "run-fuzzers: no $list"; exit 1; }
# Undefined behaviour ends the run like a crash, with a stack to find it by.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
status=0
while IFS='|' read -r name corpus max_len; do
  [ -n "$name" ] || continue
  exe="$build/fuzz/$name"
  work="$build/fuzz-work/$name"
  mkdir -p "$work"
  seeds=()
  [ -n "$corpus" ] && [ -d "$corpus" ] && seeds=("$corpus")
  limits=()
  [ -n "$max_len" ] && limits=("-max_len=$max_len")
  echo "== fuzzing $name for ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/" \
      -print_final_stats=1 "${limits[@]}" "$work" "${seeds[@]}" >"$work/output.txt" 2>&1; then
    echo "run-fuzzers: $name failed; last lines:"
    tail -40 "$work/output.txt"
    status=1
  else
    grep -E "stat::number_of_executed_units" "$work/output.txt" || true
  fi
done <"$list"
exit $status
