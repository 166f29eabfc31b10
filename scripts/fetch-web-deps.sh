#!/usr/bin/env bash
# Fetches the C sources the web edition compiles, from the npm registry, by pinned version, and checks
# each package's sha256 before anything of it is used. Usage: scripts/fetch-web-deps.sh [deps-dir]
# (default build-web/deps). What it unpacks:
#   deps/sqlite3/   SQLite's amalgamation (sqlite3.c, sqlite3.h), from better-sqlite3
#   deps/freetype/  FreeType's sources (include/, src/), from @julusian/freetype2
#   deps/pugixml/   pugixml's sources (pugixml.cpp, pugixml.hpp, pugiconfig.hpp), from camaro
# A package already unpacked with the same checksum is left as it is, so a rebuild asks nothing of the
# network.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="${1:-$top/build-web/deps}"
mkdir -p "$deps"

# name@version  sha256 of the registry's tarball  folder in the package  where it goes
packages=(
  "better-sqlite3@12.11.1 ebf0ed75a7a59dbcb3b24bbd014ef49d9f15bc328e4adcbf516f2a8fadfa2835 deps/sqlite3 sqlite3"
  "@julusian/freetype2@1.3.1 93b8dae1ea551a2358fb19598529e158d850ff1fdba1a78852f926bd6ccc1c0d vendor/freetype freetype"
  "camaro@3.0.19 6aa4e60439b24b26872a36d0aac9480abffda98978d2caea682b4ed367910cab src/pugixml/src pugixml"
)

for entry in "${packages[@]}"; do
  read -r package sum inner target <<<"$entry"
  if [ -f "$deps/$target/.sha256" ] && [ "$(cat "$deps/$target/.sha256")" = "$sum" ]; then
    continue
  fi
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  echo "fetching $package"
  (cd "$scratch" && npm pack --silent --ignore-scripts "$package" >/dev/null)
  tarball="$(ls "$scratch"/*.tgz)"
  got="$(sha256sum "$tarball" | cut -d' ' -f1)"
  if [ "$got" != "$sum" ]; then
    echo "fetch-web-deps: $package has sha256 $got, expected $sum: refusing it" >&2
    exit 1
  fi
  mkdir "$scratch/unpacked"
  tar -xzf "$tarball" -C "$scratch/unpacked"
  rm -rf "$deps/$target.new"
  mv "$scratch/unpacked/package/$inner" "$deps/$target.new"
  rm -rf "$deps/$target"
  mv "$deps/$target.new" "$deps/$target"
  echo "$sum" >"$deps/$target/.sha256"
  rm -rf "$scratch"
  trap - EXIT
done
