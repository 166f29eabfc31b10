#!/usr/bin/env python3
"""What the web edition costs while the player does nothing, and while a finger rinses the dog, in CPU
time across every process of the browser (the page's, the GPU process where WebGL is rasterised, the
browser's own), read in nanoseconds from /proc/PID/task/*/schedstat of the browser's session:

  home    the home screen left still                 against a WebGL page that drew its picture once
  spa     the spa left still (the dog blinks, wags)  against the same still page
  rinse   CPU per frame while a finger drags the shower back and forth over the dog, against a page
          that draws one full-frame quad in every animation frame under the same drag
  gl      WebGL getError calls per frame the game made during the rinse (none is the aim in live play)

Headless chromium (SwiftShader) at 640 x 960, one CSS pixel a frame pixel, a fresh browser for each
measurement, the cases (and the sites, with --before) interleaved round by round, medians. Pin it, and
the browser with it, to a few cores: `taskset -c 0-3 bench/web_rest.py`.

    bench/web_rest.py --site build-web/site --roads build/tests/web/web_roads [--before OTHER_SITE]
        [--rounds 5] [--seconds 6]
"""

import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests", "web"))
import browser  # noqa: E402

# Counts the page's animation-frame callbacks and WebGL's getError calls, without asking for frames of
# its own (which would keep a resting page awake).
COUNTERS = r"""
(() => {
  window.__frames = 0;
  window.__getErrors = 0;
  const plain = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => plain((now) => { ++window.__frames; callback(now); });
  const getError = WebGLRenderingContext.prototype.getError;
  WebGLRenderingContext.prototype.getError = function () { ++window.__getErrors; return getError.call(this); };
})();
"""

CASES = ("still-floor", "home", "home-silent", "spa", "spa-silent", "quad-floor", "rinse")


def session_cpu(session):
    """Nanoseconds of CPU each process of the session has used, by pid."""
    used = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[3]) != session:  # the session id, field 6 of stat
                continue
            pid = int(stat.split("/")[2])
            total = 0
            for task in glob.glob(f"/proc/{pid}/task/*/schedstat"):
                with open(task) as f:
                    total += int(f.read().split()[0])
            used[pid] = total
        except (OSError, ValueError, IndexError):
            continue  # gone meanwhile
    return used


def rinse_path(scripts):
    with open(os.path.join(scripts, "rinse-640x960.txt")) as f:
        return [tuple(int(v) for v in line.split()[1:3]) for line in f if line.startswith(("down", "move"))]


def measure(site, scripts, case, seconds, chromium):
    """(CPU as a share of one core, frames a second, CPU ms a frame, getError calls a frame)."""
    server = browser.SiteServer(site, scripts)
    instance = browser.Chromium(chromium)
    try:
        tab = instance.page()
        tab.send("Emulation.setDeviceMetricsOverride", {"width": 640, "height": 960, "deviceScaleFactor": 1,
                                                        "mobile": True})
        tab.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": COUNTERS})
        if case.endswith("floor"):
            draw = "every" if case == "quad-floor" else "once"
            tab.navigate(server.url(f"/t/web_rest_floor.html?draw={draw}"))
            tab.wait_for("window.floorReady", timeout=60)
        else:
            # The floor page plays no music: the silent cases show what the music costs.
            silent = "&arg=--nosound" if case.endswith("silent") else ""
            tab.navigate(server.url("/?arg=--trace&arg=/run/trace.jsonl" + silent))
            tab.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
            if not case.startswith("home"):
                browser.follow_touches(tab, os.path.join(scripts, "touch-640x960.txt"), 1)
        # The last pictures in and the screen's entrance over.
        time.sleep(2)
        dragging = case in ("rinse", "quad-floor")
        path = rinse_path(scripts)
        touch = lambda kind, point: tab.send("Input.dispatchTouchEvent", {  # noqa: E731
            "type": kind, "touchPoints": [] if kind == "touchEnd" else
            [{"x": point[0], "y": point[1], "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]})
        if dragging:
            touch("touchStart", path[0])
            time.sleep(0.3)
        frames0, errors0 = tab.evaluate("[window.__frames, window.__getErrors]")
        session = instance.process.pid
        cpu0, wall0 = session_cpu(session), time.monotonic()
        step = 0
        while time.monotonic() < wall0 + seconds:
            if dragging:
                step += 1
                touch("touchMove", path[1 + step % (len(path) - 1)])
                time.sleep(1 / 60)
            else:
                time.sleep(0.1)
        cpu1, wall1 = session_cpu(session), time.monotonic()
        frames1, errors1 = tab.evaluate("[window.__frames, window.__getErrors]")
        if dragging:
            touch("touchEnd", path[-1])
        used = sum(v - cpu0.get(pid, 0) for pid, v in cpu1.items()) / 1e9
        wall = wall1 - wall0
        frames = frames1 - frames0
        return (used / wall, frames / wall, 1000 * used / frames if frames else float("nan"),
                (errors1 - errors0) / frames if frames else 0.0)
    finally:
        instance.close()
        server.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", default=os.path.join(TOP, "build-web", "site"))
    parser.add_argument("--before", help="another build's site, measured in the same rounds")
    parser.add_argument("--roads", default=os.path.join(TOP, "build", "tests", "web", "web_roads"))
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=6)
    args = parser.parse_args()
    os.environ["CHROMIUM"] = args.chromium
    sites = [("after", args.site)] + ([("before", args.before)] if args.before else [])
    pinned = len(os.sched_getaffinity(0))

    work = tempfile.mkdtemp(prefix="pawvella-webrest-")
    try:
        shutil.copy(os.path.join(TOP, "bench", "web_rest_floor.html"), work)
        subprocess.run([args.roads, "scripts", work], check=True)
        results = {}
        runs = [(label, site, case) for label, site in sites for case in CASES
                if not (case.endswith("floor") and label == "before")]
        for round_ in range(args.rounds):
            # Interleaved: each round starts one run further on, so no case always follows the same one.
            turn = round_ % len(runs)
            for label, site, case in runs[turn:] + runs[:turn]:
                results.setdefault((label, case), []).append(measure(site, work, case, args.seconds, args.chromium))

        def median(label, case, field):
            return statistics.median(r[field] for r in results[(label, case)])

        still = median("after", "still-floor", 0)
        quad = median("after", "quad-floor", 2)
        print(f"{args.rounds} rounds of {args.seconds:g} s on {pinned} cores; CPU across the browser's processes")
        print(f"  floors: a still WebGL page {100 * still:.2f} % of a core; a one-quad page "
              f"{quad:.2f} ms a frame at {median('after', 'quad-floor', 1):.0f} frames/s")
        for label, _ in sites:
            for case, goal in (("home", 1.2), ("home-silent", 1.2), ("spa", 2), ("spa-silent", 2)):
                cpu = median(label, case, 0)
                print(f"  {label}: {case} still {100 * cpu:.2f} % of a core ({cpu / still:.2f} x; goal <= {goal:g}), "
                      f"{median(label, case, 1):.1f} frames/s")
            rinse = median(label, "rinse", 2)
            print(f"  {label}: rinse {rinse:.2f} ms a frame ({rinse / quad:.2f} x; goal <= 1.5) at "
                  f"{median(label, 'rinse', 1):.0f} frames/s, {median(label, 'rinse', 3):.2f} getError a frame")
        for key, rows in sorted(results.items()):
            print(f"    {key[0]} {key[1]}: " + ", ".join(f"{100 * r[0]:.2f} % {r[1]:.0f} f/s {r[2]:.2f} ms/f"
                                                    for r in rows))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
