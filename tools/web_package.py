#!/usr/bin/env python3
"""Packs the web edition's tree (the assets under /assets, the message catalogues under /locale) into
SITE/pawvella.data and the script that loads it (linked into pawvella.js ahead of the page's own).

    tools/web_package.py --packager FILE_PACKAGER --site SITE --js OUT.js \\
                         --tree ASSETS@/assets --tree LOCALE@/locale [--exclude PACKAGED_PATH_GLOB]...
    tools/web_package.py --packager FILE_PACKAGER --site SITE --data NAME.data --metadata NAME.json \\
                         --file DISK@PACKAGED_PATH...

The second form makes a package the page fetches and lays out itself (pawvella-pre.js): SITE/NAME.data
and the packager's list of where its files lie, SITE/NAME.json, with no loader.

(or any of these from a file named as @FILE, one a line, as the build keeps them).

The same files give the same bytes, wherever the build is and whatever order the file system lists
them in: the files go in sorted by their place in the tree, and the package's name for itself (which
the browser uses to tell one package from another) is made from its contents instead of at random.
Otherwise every build would be a new version, and every family would download the whole game again
after each deploy.
"""

import argparse
import fnmatch
import gettext
import hashlib
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import uuid

DATA = "pawvella.data"
UUID = re.compile(r'"package_uuid":\s*"[0-9a-f-]+"')

# Drawn whatever the catalogues say: numbers, and what a name or a message put together in code may hold.
ALWAYS_DRAWN = "".join(chr(c) for c in range(0x20, 0x7F))


def tree_files(source, target, excluded):
    """(path on disk, path in the package) of every file under source whose path in the package, or a
    folder's on the way to it, matches no excluded pattern."""
    def inside(disk):
        return target.rstrip("/") + "/" + os.path.relpath(disk, source).replace(os.sep, "/")

    def kept(disk):
        return not any(fnmatch.fnmatch(inside(disk), pattern) for pattern in excluded)

    found = []
    for folder, folders, names in os.walk(source):
        folders[:] = [f for f in folders if kept(os.path.join(folder, f))]
        found += [(os.path.join(folder, n), inside(os.path.join(folder, n)))
                  for n in names if kept(os.path.join(folder, n))]
    return found


def catalogue_texts(path):
    """Every text of a compiled message catalogue, the English and the translation."""
    with open(path, "rb") as f:
        catalogue = gettext.GNUTranslations(f)._catalog
    for key, text in catalogue.items():
        yield from (key if isinstance(key, tuple) else (key,))
        yield text


def database_texts(path):
    """Every text in every table of a database (the dress catalogue's names)."""
    with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
        tables = [row[0] for row in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
        for table in tables:
            for row in db.execute(f'SELECT * FROM "{table}"'):
                yield from (value for value in row if isinstance(value, str))


def subset_font(font, texts, work, tools):
    """The font with only the letters the texts use (and ALWAYS_DRAWN); the build stops, naming the
    letter and a text, if the font lacks one. Outlines, hinting, metrics and kerning are kept as they
    are, so every letter draws exactly as from the whole font."""
    needed = {}
    for text in list(texts) + [ALWAYS_DRAWN]:
        for letter in text:
            if letter.isprintable():
                needed.setdefault(letter, text)
    letters = os.path.join(work, "letters.txt")
    with open(letters, "w", encoding="utf-8") as f:
        f.write("".join(sorted(needed)))
    subset = os.path.join(work, os.path.basename(font))
    subprocess.run([tools["pyftsubset"], font, "--text-file=" + letters, "--output-file=" + subset,
                    "--layout-features=*", "--notdef-outline",
                    # The names that say whose it is and under which licence, as well as its own.
                    "--name-IDs=0,1,2,3,4,5,6,13,14",
                    # A table of another shaping system, which FreeType never reads: dropped either way.
                    "--drop-tables+=Silt"],
                   check=True)
    cmap = subprocess.run([tools["ttx"], "-q", "-t", "cmap", "-o", "-", subset],
                          check=True, capture_output=True, text=True).stdout
    has = {chr(int(code, 16)) for code in re.findall(r'<map code="(0x[0-9a-fA-F]+)"', cmap)}
    missing = sorted(set(needed) - has)
    if missing:
        sys.exit("web_package.py: the font " + font + " has no letter for " + ", ".join(
            f"U+{ord(letter):04X} {letter!r} (in {needed[letter]!r})" for letter in missing))
    return subset


def write_whole(path, data):
    """Writes the file through a temporary one beside it, so a reader never meets half of it."""
    folder = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".")
    with os.fdopen(handle, "wb") as f:
        f.write(data)
    os.chmod(temporary, 0o644)
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter,
                                     fromfile_prefix_chars="@")
    parser.add_argument("--packager", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--js")
    parser.add_argument("--data", default=DATA, help="the package's file name in the site")
    parser.add_argument("--metadata", help="the file name in the site of the list of its files, instead of a loader")
    parser.add_argument("--tree", action="append", default=[], help="SOURCE@TARGET")
    parser.add_argument("--file", action="append", default=[], help="SOURCE@TARGET")
    parser.add_argument("--exclude", action="append", default=[])
    parser.add_argument("--subset-font", help="the packaged path of the font to keep only the letters of the texts in")
    parser.add_argument("--texts-catalogues", help="the packaged folder whose .mo catalogues hold the texts")
    parser.add_argument("--texts-database", help="the packaged path of a database whose texts are shown")
    parser.add_argument("--pyftsubset", default="pyftsubset")
    parser.add_argument("--ttx", default="ttx")
    options = parser.parse_args()
    if not options.js and not options.metadata:
        parser.error("--js or --metadata is needed")

    files = []
    for tree in options.tree:
        source, target = tree.rsplit("@", 1)
        files += tree_files(source, target, options.exclude)
    files += [tuple(pair.rsplit("@", 1)) for pair in options.file]
    files.sort(key=lambda pair: pair[1])
    if any("@" in disk for disk, _ in files):
        sys.exit("web_package.py: a packaged file's path holds '@', which the packager reads as its separator")

    os.makedirs(options.site, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=options.site, prefix=".package-") as work:
        if options.subset_font:
            on_disk = dict((inside, disk) for disk, inside in files)
            texts = []
            for inside, disk in on_disk.items():
                if options.texts_catalogues and inside.startswith(options.texts_catalogues.rstrip("/") + "/") \
                        and inside.endswith(".mo"):
                    texts += catalogue_texts(disk)
            if options.texts_database:
                texts += database_texts(on_disk[options.texts_database])
            subset = subset_font(on_disk[options.subset_font], texts, work,
                                 {"pyftsubset": options.pyftsubset, "ttx": options.ttx})
            files = [(subset if inside == options.subset_font else disk, inside) for disk, inside in files]
        script = os.path.join(work, "data.js")
        # Run inside the site, so that the script names the package by its file name alone and nothing
        # of the build folder's path gets into it.
        # The packager's reminder to link with the file system is answered by the build; the rest it says
        # is passed on.
        packed = subprocess.run([sys.executable, options.packager, options.data, "--preload",
                        *[f"{os.path.abspath(disk)}@{inside}" for disk, inside in files],
                        "--use-preload-plugins", "--no-node", "--js-output=" + script,
                        *(["--separate-metadata"] if options.metadata else [])],
                       cwd=work, stderr=subprocess.PIPE, text=True)
        sys.stderr.write("".join(line for line in packed.stderr.splitlines(True)
                                 if "FORCE_FILESYSTEM" not in line))
        if packed.returncode != 0:
            sys.exit(f"web_package.py: the packager failed ({packed.returncode})")
        with open(os.path.join(work, options.data), "rb") as f:
            data = f.read()
        with open(script + ".metadata" if options.metadata else script, encoding="utf-8") as f:
            code = f.read()
    # A package that is not the one packed (a page of another site in its place, or a file of another
    # build) stops the loader where the page can see it, instead of handing the program files cut short.
    count = 1
    if not options.metadata:
        code, count = re.subn(r"(assert\(arrayBuffer instanceof ArrayBuffer, [^;]*\);)",
                              r"\1 assert(arrayBuffer.byteLength === REMOTE_PACKAGE_SIZE, "
                              r"'pawvella.data: ' + arrayBuffer.byteLength + ' bytes, not the ' + "
                              r"REMOTE_PACKAGE_SIZE + ' packed');", code)
    if count != 1:
        sys.exit(f"web_package.py: the packager's loader checks its input {count} times, not once")
    name = str(uuid.UUID(bytes=hashlib.sha256(data).digest()[:16], version=4))
    code, count = UUID.subn(f'"package_uuid":"{name}"', code)
    if count != 1:
        sys.exit(f"web_package.py: the packager's script names its package {count} times, not once")
    write_whole(os.path.join(options.site, options.data), data)
    write_whole(os.path.join(options.site, options.metadata) if options.metadata else options.js, code.encode("utf-8"))


if __name__ == "__main__":
    main()
