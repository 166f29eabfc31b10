#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing Pawvella needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libpng-dev libturbojpeg0-dev libjpeg62-turbo-dev libfreetype-dev libpugixml-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  openjdk-17-jdk-headless
  xvfb xauth xdotool imagemagick
  matchbox-window-manager       # the full-screen window test needs a window manager that does it
  desktop-file-utils appstream  # the install tests validate the desktop entry and the metainfo
  gettext                       # msgfmt builds the translations
  clang libclang-rt-14-dev  # the fuzz targets (scripts/fuzz.sh): libFuzzer and the sanitizers' runtimes
  fonts-dejavu-core  # the font tests lay out text in DejaVu Sans
  emscripten  # the web edition (scripts/web.sh); it brings Debian's node
  # The browser tests play the web edition in each engine (tests/web/driver.py): chromium; firefox with
  # a sound server of its own; WebKitGTK's MiniBrowser (in libwebkit2gtk) through its driver, under Xvfb
  chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 pulseaudio
)
# The registry's client for scripts/fetch-web-deps.sh, unless the machine has one: a node from another
# source carries its own npm, which Debian's npm package conflicts with.
command -v npm >/dev/null || packages+=(npm)

# Asset tools: only tools/make-assets.sh and the CI check tools/check-assets-reproducible.sh use them
# (the built game and its tests read the committed assets/). The font is copied from its package.
asset_tool_packages=(
  python3 librsvg2-bin imagemagick sox libsox-fmt-mp3 lame sqlite3 fonts-sil-andika
)
packages+=("${asset_tool_packages[@]}")

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  # A node.js from another source ships its own npm and conflicts with Debian's: either client will do.
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
