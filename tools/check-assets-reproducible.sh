#!/usr/bin/env bash
# Regenerates the assets into a temporary folder and compares them, byte for byte, with the
# committed assets/, tools/asset_manifest.txt and the desktop and web icons. Exit status 1 names every difference.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$top/tools/make-assets.sh" --out "$work/assets" --manifest "$work/asset_manifest.txt" >/dev/null
status=0
if ! diff -r -q "$top/assets" "$work/assets"; then status=1; fi
if ! cmp -s "$top/tools/asset_manifest.txt" "$work/asset_manifest.txt"; then
  echo "tools/asset_manifest.txt differs from a fresh one"; status=1
fi
python3 "$top/tools/make_icons.py" --out "$work/icons" --web-out "$work/web-icons"
if ! diff -r -q "$top/desktop/icons" "$work/icons"; then status=1; fi
if ! diff -r -q "$top/platform/web/site/icons" "$work/web-icons"; then status=1; fi
if [ "$status" -eq 0 ]; then echo "assets: the generators reproduce the committed files"; fi
exit "$status"
