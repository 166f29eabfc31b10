#!/usr/bin/env bash
# Builds Pawvella and starts it: a window where there is a display, a headless run where there is none.
# Extra arguments go to the game (see README.md for its options).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"

# Only what building and playing needs: the tests' packages (scripts/install-deps.sh --tests) are left out,
# and so are the tests. scripts/test.sh turns them back on in the same build folder.
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAWVELLA_TESTS=OFF
cmake --build "$build" -j "${PAWVELLA_JOBS:-$(nproc)}" --target pawvella

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless for five seconds (pass --headless --script FILE to drive it)." >&2
  exec "$build/pawvella" --headless --assets "$top/assets" "$@"
fi
exec "$build/pawvella" --assets "$top/assets" "$@"
