#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time; fails on the first input that breaks
# a reader. Usage: scripts/fuzz.sh [seconds-per-target] [build-dir]. See docs/fuzzing.md.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
build="${2:-$top/build-fuzz}"

"$top/scripts/install-deps.sh" --tests
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAWVELLA_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzzers -j "${PAWVELLA_JOBS:-$(nproc)}"

# Found inputs and the fuzzers' artifacts stay out of the source tree.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
failed=0
for corpus in "$top"/tests/fuzz/*/corpus; do
  name="$(basename "$(dirname "$corpus")")"
  mkdir -p "$work/$name/found" "$work/$name/artifacts"
  echo "== fuzzing $name for ${seconds}s"
  if ! "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" \
      "$work/$name/found" "$corpus" >"$work/$name/log.txt" 2>&1; then
    tail -n 60 "$work/$name/log.txt"
    for artifact in "$work/$name/artifacts"/*; do
      [ -e "$artifact" ] || continue
      echo "-- $(basename "$artifact") (base64):"
      base64 "$artifact" | head -c 20000
      echo
    done
    failed=1
    continue
  fi
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$work/$name/log.txt" | tr '\n' ' '
  echo
done
exit "$failed"
