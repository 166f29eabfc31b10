#!/usr/bin/env bash
# Installs the Debian packages Pawvella needs, in two groups. Usage:
#   scripts/install-deps.sh                 what building and playing the desktop game needs (scripts/play.sh)
#   scripts/install-deps.sh --tests         that, and what the tests, the web edition, the fuzzers, the
#                                           benchmarks, CI and the asset tools need (scripts/test.sh, .ci/run)
#   scripts/install-deps.sh --list [--tests]  print the group's packages, one a line, and install nothing
# Safe to run again: apt-get skips what is already there. tools/check-install-deps.py checks that every
# program and library the build and the tests look for comes from a package named here, in the right group.
set -euo pipefail

desktop_packages=(
  build-essential cmake pkgconf
  libsdl2-dev libsdl2-mixer-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri  # EGL finds Mesa's drivers at run time, window or headless
  libpng-dev libturbojpeg0-dev libjpeg62-turbo-dev libfreetype-dev libpugixml-dev libsqlite3-dev
  gettext  # msgfmt builds the translations
)

test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsfml-dev  # the peer the benchmarks measure the engine against
  openjdk-17-jdk-headless  # the Java bridge's tests run it against a real JVM
  python3 git  # tools/check-install-deps.py lists the tree's files with git
  xvfb xauth xdotool imagemagick
  matchbox-window-manager       # the full-screen window test needs a window manager that does it
  faketime                      # runs a program at a date of the test's choosing
  desktop-file-utils appstream  # the install tests validate the desktop entry and the metainfo
  man-db                        # ... and read the manual page with warnings on
  clang libclang-rt-14-dev  # the fuzz targets (scripts/fuzz.sh): libFuzzer and the sanitizers' runtimes
  fonts-dejavu-core  # the font tests lay out text in DejaVu Sans
  emscripten nodejs  # the web edition (scripts/web.sh); its engine tests run under node
  fonttools  # the web edition's font keeps only the letters its texts use (pyftsubset, ttx)
  # The registry's client for scripts/fetch-web-deps.sh. A node from another source carries its own npm,
  # which Debian's npm package conflicts with: either client will do, so it is skipped when one is there.
  npm
  # The browser tests play the web edition in each engine (tests/web/driver.py): chromium; firefox with
  # a sound server of its own; WebKitGTK's MiniBrowser (in libwebkit2gtk) through its driver, under Xvfb
  chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 pulseaudio
  # Asset tools: only tools/make-assets.sh and the CI check tools/check-assets-reproducible.sh use them
  # (the built game and its tests read the committed assets/). The font is copied from its package.
  librsvg2-bin optipng sox libsox-fmt-mp3 lame sqlite3 fonts-sil-andika
)

tests=0 list=0
for argument in "$@"; do
  case "$argument" in
    --tests) tests=1 ;;
    --list) list=1 ;;
    *) echo "install-deps: unknown option $argument (see the top of $0)" >&2; exit 2 ;;
  esac
done

packages=("${desktop_packages[@]}")
if [ "$tests" = 1 ]; then packages+=("${test_packages[@]}"); fi
if [ "$list" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
