#!/bin/sh
# check-installed-game.sh prefix|deb BUILD_DIR BUILD_PROGRAM SOURCE_ASSETS
#   prefix: `cmake --install` into a temporary prefix, which is then moved, so nothing may point back
#           at the build or the source tree;
#   deb:    `cpack -G DEB`, the package's fields, then `dpkg-deb -x` into a temporary root.
# Either way the installed files are validated, and the installed program, started from another folder,
# must draw the home screen exactly as the build tree's program does.
set -eu
form=$1 build=$2 built_program=$3 source_assets=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case $form in
prefix)
  cmake --install "$build" --component game --prefix "$work/staging" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
  mv "$work/staging" "$work/moved"
  root=$work/moved
  ;;
deb)
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
  deb=$(ls "$work"/package/pawvella_*.deb)
  [ "$(dpkg-deb -f "$deb" Package)" = pawvella ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
  version=$(dpkg-deb -f "$deb" Version)
  case $version in [0-9]*.[0-9]*.[0-9]*-[0-9]*) ;; *) fail "version $version is not UPSTREAM-REVISION" ;; esac
  dpkg-deb -x "$deb" "$work/root"
  # Every shared library the packaged program needs comes from a package it depends on.
  depends=$(dpkg-deb -f "$deb" Depends)
  depended=$(echo "$depends" | sed 's/([^)]*)//g; s/|/,/g' | tr ',' '\n' | sed 's/^ *//; s/ *$//')
  sonames=$(readelf -d "$work/root/usr/games/pawvella" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  # Where the loader finds each one, under both spellings of a merged /usr, in one exact look-up (a
  # pattern makes dpkg -S match every file it knows, which takes seconds).
  paths=$(ldd "$work/root/usr/games/pawvella" | sed -n 's/.* => \(\/[^ ]*\) .*/\1/p' |
          sed 's/^\/usr//' | while read -r path; do echo "$path"; echo "/usr$path"; done)
  dpkg -S $paths >"$work/owners.txt" 2>/dev/null || true
  for soname in $sonames; do
    owners=$(grep -F "/$soname" "$work/owners.txt" | grep "/$soname\$" | sed 's/: .*//; s/,/ /g' | tr ' ' '\n' |
             sed 's/:.*//' | sort -u)
    [ -n "$owners" ] || fail "no package has $soname"
    found=no
    for owner in $owners; do
      echo "$depended" | grep -Fxq "$owner" && found=yes
    done
    [ $found = yes ] || fail "$soname comes from $owners, which Depends lacks: $depends"
  done
  dpkg-deb -c "$deb" | grep -q ' \./usr/share/doc/pawvella/copyright$' || fail "no copyright file"
  root=$work/root/usr
  ;;
*) fail "unknown form $form" ;;
esac

program=$root/games/pawvella
id=org.pawvella.Pawvella
[ -x "$program" ] || fail "no program at $program"
desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "metainfo"; }
for size in 64 128 256 512; do
  icon=$root/share/icons/hicolor/${size}x$size/apps/$id.png
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "icon $icon"
done
[ -s "$root/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
man_warnings=$(MANWIDTH=80 man --warnings -l "$root/share/man/man6/pawvella.6.gz" 2>&1 >"$work/man.txt")
[ -z "$man_warnings" ] || fail "manual page: $man_warnings"
for option in --fullscreen --nosound --noquit pawvella.conf; do
  grep -q -- "$option" "$work/man.txt" || fail "the manual page does not mention $option"
done

# From a folder of its own, as a user starts it; the build tree's program gives the expected picture.
mkdir -p "$work/elsewhere"
printf 'wait 0.5\nshot home.png\n' >"$work/script.txt"
play() {
  (cd "$work/elsewhere" && "$1" --headless --script ../script.txt --shot-dir "$2" --data-dir "$2/data" \
     --pictures-dir "$2/pictures" --trace "$2/trace.jsonl" $3) >"$2.log" 2>&1 || { cat "$2.log"; fail "$1 failed"; }
}
play "$program" "$work/installed" ""
play "$built_program" "$work/built" "--assets $source_assets"
grep -q '"name":"Home"' "$work/installed/trace.jsonl" || fail "no home screen"
grep -q "assets from $root/games/../share/games/pawvella/assets/" "$work/installed.log" ||
  { cat "$work/installed.log"; fail "the installed program did not find its own assets"; }
cmp "$work/installed/home.png" "$work/built/home.png" || fail "the installed program draws another picture"

# The installed catalogues: a German desktop gets its messages from beside the program.
for language in de fr es; do
  [ -s "$root/share/locale/$language/LC_MESSAGES/pawvella.mo" ] || fail "no $language messages"
done
(export LANG=de_DE.UTF-8; unset LANGUAGE LC_ALL LC_MESSAGES; play "$program" "$work/german" "")
grep -q "messages for de_DE.UTF-8 from $root/games/../share/locale" "$work/german.log" ||
  { cat "$work/german.log"; fail "the installed program did not find its messages"; }

# --assets still wins over the installed tree.
play "$program" "$work/override" "--assets $source_assets"
grep -q "assets from $source_assets/" "$work/override.log" || { cat "$work/override.log"; fail "--assets ignored"; }
echo "installed ($form) and played"
