#!/usr/bin/env python3
"""Checks that a built web edition comes out byte for byte the same when it is made again: its data
packages packed again, its program linked again from the same objects, its page's files copied again,
each into a folder of its own, and every file compared with the site the build made. A file that differs
would give every build a new version, and every family the whole download again after each deploy.

    tools/check-web-reproducible.py BUILD_WEB     (the folder scripts/web.sh builds in: build-web)

It covers what the steps after compiling add (the linker, emscripten's passes over the program and its
script, the packager, the site's version and file list); it reuses the build's objects, so a compiler
that put a path or a time into an object is not caught here (a Release build puts none in).
"""

import filecmp
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    site = os.path.join(build, "site")
    link = os.path.join(build, "app", "CMakeFiles", "pawvella.dir", "link.txt")
    with open(link) as f:
        command = shlex.split(f.read())
    output = command.index("-o")
    if command[output + 1] != "../site/pawvella.js":
        sys.exit(f"{link}: the program is not linked into ../site/pawvella.js: {command[output + 1]}")
    env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))

    work = tempfile.mkdtemp(prefix="pawvella-again-")
    try:
        again = os.path.join(work, "site")
        os.makedirs(again)
        script = os.path.join(work, "pawvella-data.js")
        subprocess.run([sys.executable, os.path.join(TOP, "tools", "web_package.py"),
                        "@" + os.path.join(build, "pawvella-data.args"), "--site", again, "--js", script],
                       check=True)
        # The packages of each density of the pictures that have both, which the page fetches itself.
        for density in ("sd", "hd"):
            subprocess.run([sys.executable, os.path.join(TOP, "tools", "web_package.py"),
                            "@" + os.path.join(build, f"pawvella-{density}.args"), "--site", again], check=True)
        # The program linked from the same objects and libraries, with the loader just packed.
        command[output + 1] = os.path.join(again, "pawvella.js")
        command = [script if part == os.path.join(build, "pawvella-data.js") else part for part in command]
        subprocess.run(command, cwd=os.path.join(build, "app"), check=True, env=env)
        subprocess.run(["cmake", f"-DSOURCE={TOP}/platform/web/site", f"-DSITE={again}",
                        "-P", os.path.join(TOP, "cmake", "PawvellaCopySite.cmake")], check=True)

        differ = []
        names = set()
        for root in (site, again):
            for folder, _, files in os.walk(root):
                names.update(os.path.relpath(os.path.join(folder, n), root) for n in files)
        for name in sorted(names):
            mine, theirs = os.path.join(site, name), os.path.join(again, name)
            if not (os.path.isfile(mine) and os.path.isfile(theirs)):
                differ.append(f"{name}: only in {'the build' if os.path.isfile(mine) else 'the second making'}")
            elif not filecmp.cmp(mine, theirs, shallow=False):
                differ.append(f"{name}: differs")
        if differ:
            sys.exit(f"the site made again from the same sources is not the same ({site} against {again}):\n  "
                     + "\n  ".join(differ))
        print(f"{len(names)} files, the same bytes when made again")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
