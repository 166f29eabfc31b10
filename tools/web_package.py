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
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import uuid

DATA = "pawvella.data"
UUID = re.compile(r'"package_uuid":\s*"[0-9a-f-]+"')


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
    name = str(uuid.UUID(bytes=hashlib.sha256(data).digest()[:16], version=4))
    code, count = UUID.subn(f'"package_uuid":"{name}"', code)
    if count != 1:
        sys.exit(f"web_package.py: the packager's script names its package {count} times, not once")
    write_whole(os.path.join(options.site, options.data), data)
    write_whole(os.path.join(options.site, options.metadata) if options.metadata else options.js, code.encode("utf-8"))


if __name__ == "__main__":
    main()
