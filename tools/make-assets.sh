#!/usr/bin/env bash
# Regenerates every packaged asset under assets/ and the manifest tools/asset_manifest.txt
# from the sources in art/. Needs the asset tools of scripts/install-deps.sh.
#   tools/make-assets.sh [--out DIR] [--manifest FILE]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for tool in python3 rsvg-convert optipng convert sox lame sqlite3; do
  command -v "$tool" >/dev/null || { echo "make-assets: missing tool: $tool" >&2; exit 1; }
done
exec python3 "$top/tools/make_assets.py" "$@"
