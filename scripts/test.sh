#!/usr/bin/env bash
# Builds Pawvella and runs every test (CTest). Usage: scripts/test.sh [build-dir] [extra cmake args...]
# Set PAWVELLA_CTEST_ARGS to pass options to ctest (for example "-L engine").
# The web edition is built first (scripts/web.sh, into build-web/): the tests that play it in a browser
# and its engine tests under node (label "web") are added only when its site exists at configure time.
# PAWVELLA_WEB=0 leaves it out, for a run that needs none of them.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$top/build}"
shift || true

"$top/scripts/install-deps.sh" --tests
if [ "${PAWVELLA_WEB:-1}" != 0 ]; then "$top/scripts/web.sh"; fi
jobs="${PAWVELLA_JOBS:-$(nproc)}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAWVELLA_TESTS=ON -DPAWVELLA_BENCH=ON "$@"
cmake --build "$build" -j "$jobs"
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp}"
# shellcheck disable=SC2086
ctest --test-dir "$build" --output-on-failure -j "$jobs" ${PAWVELLA_CTEST_ARGS:-}
