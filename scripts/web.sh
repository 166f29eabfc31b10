#!/usr/bin/env bash
# The web edition. Usage:
#   scripts/web.sh                build it into build-web/site/ (installs what it needs, fetches the
#                                 registry sources, then emcmake cmake and a build)
#   scripts/web.sh serve [PORT]   serve build-web/site/ on 127.0.0.1 (default port 8080), with the
#                                 headers a host should send (scripts/web_serve.py)
# Set PAWVELLA_WEB_JOBS to limit the parallel compiles (default: every core).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build-web"

if [ "${1:-}" = "serve" ]; then
  port="${2:-8080}"
  if [ ! -f "$build/site/index.html" ]; then
    echo "web.sh: no $build/site/index.html: run scripts/web.sh first" >&2
    exit 1
  fi
  exec python3 "$top/scripts/web_serve.py" "$build/site" "$port"
fi

"$top/scripts/install-deps.sh" --tests
"$top/scripts/fetch-web-deps.sh" "$build/deps"
# Debian's emscripten looks for its node modules (acorn) in Debian's folder, which node does not.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
emcmake cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPAWVELLA_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${PAWVELLA_WEB_JOBS:-${PAWVELLA_JOBS:-$(nproc)}}"
echo "The web edition is in $build/site/ (scripts/web.sh serve to play it)"
