#!/usr/bin/env python3
"""What the web edition costs a player, each against a floor measured in the same run:

  download   every file of the site, as sent raw, gzip-compressed (level 9) and brotli-compressed
             (quality 11, where the brotli tool is installed), as a server sends precompressed files
  load       navigation to the first home frame in each browser engine asked for (--engines, default
             blink: headless chromium), against bench/web_floor.html, which loads the same files and
             draws the home background with WebGL directly; a fresh browser profile each time, the two
             pages and the engines interleaved, medians of the rounds
  picture    a first visit over a busy school network (5 Mbit/s, 70 ms, chromium's network emulation):
             navigation to the page's first picture (its first contentful paint; goal 0.3 s) and to the
             first home frame, against bench/web_picture_floor.html, a bare page of the same picture under
             the same network, and against the time the site's bytes take at that rate; interleaved,
             fresh profiles, medians
  spa        the spa's frames in the browser (the interval between the frames the page shows while a
             finger rinses the dog) against the native frame of the same screen
             (build/bench/bench_screens' spa rinsing drag), interleaved

    bench/web_costs.py --site build-web/site --roads build/tests/web/web_roads \\
        [--bench-screens build/bench/bench_screens] [--rounds 7] [--engines blink,gecko,webkit]
"""

import argparse
import gzip
import json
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
import driver  # noqa: E402

# Frame times of the page: every frame's start, and how long the page's own frame callbacks (the
# program's step and drawing) kept the main thread, installed before the page's scripts run.
FRAME_CLOCK = r"""
(() => {
  const plain = window.requestAnimationFrame.bind(window);
  const starts = window.__frameStarts = [];
  const busy = window.__frameBusy = [];
  const tick = (now) => { starts.push(now); plain(tick); };
  plain(tick);
  window.requestAnimationFrame = (callback) => plain((now) => {
    const begun = performance.now();
    callback(now);
    busy.push(performance.now() - begun);
  });
})();
"""


def sizes(site):
    brotli = shutil.which("brotli")
    rows = []
    for folder, _, names in os.walk(site):
        for name in sorted(names):
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                raw = f.read()
            packed = len(gzip.compress(raw, 9, mtime=0))
            squeezed = None
            if brotli:
                squeezed = len(subprocess.run([brotli, "-c", "-q", "11", path], check=True,
                                              capture_output=True).stdout)
            rows.append((os.path.relpath(path, site), len(raw), packed, squeezed))
    return sorted(rows)


def design_tab(instance, touch=False):
    """The browser's page at the design's 640 x 960, one CSS pixel a frame pixel."""
    tab = instance.page()
    tab.send("Emulation.setDeviceMetricsOverride",
             {"width": 640, "height": 960, "deviceScaleFactor": 1, "mobile": touch})
    if touch:
        tab.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    return tab


def load_once(site, floor_dir, page, engine):
    """Milliseconds from navigation to the page's first frame, in a fresh profile."""
    server = browser.SiteServer(site, floor_dir)
    tab = driver.launch(engine, width=640, height=960, server=server)
    try:
        if page == "floor":
            tab.navigate(server.url("/t/web_floor.html"))
            tab.wait_for("window.floorReady || window.floorError", timeout=120, interval=0.02)
            error = tab.evaluate("window.floorError")
            if error:
                raise RuntimeError("floor page: " + error)
            mark = "floor-first-frame"
        else:
            tab.navigate(server.url("/"))
            tab.wait_for("window.pawvella && window.pawvella.ready", timeout=120, interval=0.02)
            mark = "pawvella-first-frame"
        return tab.evaluate(f"performance.getEntriesByName('{mark}')[0].startTime")
    finally:
        tab.close()
        server.close()


# A school network: 5 Mbit/s down and up, 70 ms each way.
SLOW_NETWORK = {"offline": False, "latency": 70, "downloadThroughput": 5e6 / 8, "uploadThroughput": 5e6 / 8}


def picture_once(site, floor_dir, chromium, page):
    """Milliseconds from navigation to the first contentful paint and to the first home frame (None for
    the floor), over the slow network in a fresh profile."""
    server = browser.SiteServer(site, floor_dir)
    instance = browser.Chromium(chromium)
    try:
        tab = design_tab(instance)
        tab.send("Network.emulateNetworkConditions", SLOW_NETWORK)
        tab.send("Network.setCacheDisabled", {"cacheDisabled": True})
        tab.navigate(server.url("/t/web_picture_floor.html" if page == "floor" else "/"), timeout=120)
        paint = tab.wait_for("(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime",
                             timeout=120, interval=0.02)
        if page == "floor":
            return paint, None
        tab.wait_for("window.pawvella && window.pawvella.ready", timeout=300, interval=0.05)
        return paint, tab.evaluate("performance.getEntriesByName('pawvella-first-frame')[0].startTime")
    finally:
        instance.close()
        server.close()


def web_spa_frames(site, scripts, chromium, seconds=4.0):
    """Median interval (ms) between the page's frames while a finger rinses the dog on the spa."""
    server = browser.SiteServer(site, scripts)
    instance = browser.Chromium(chromium)
    try:
        tab = design_tab(instance, touch=True)
        tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_CLOCK})
        # The page takes no options from its address: a test's browser hands them over ahead of it.
        tab.send("Page.addScriptToEvaluateOnNewDocument",
                 {"source": 'window.pawvellaTest = {arguments: ["--trace", "/run/trace.jsonl"]};'})
        tab.navigate(server.url("/"))
        tab.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        browser.follow_touches(tab, os.path.join(scripts, "touch-640x960.txt"), 1)
        # The shower from the shelf, then back and forth over the dog, one move a frame or so.
        with open(os.path.join(scripts, "rinse-640x960.txt")) as f:
            path = [tuple(int(v) for v in line.split()[1:3]) for line in f if line.startswith(("down", "move"))]
        touch = lambda kind, point: tab.send("Input.dispatchTouchEvent", {  # noqa: E731
            "type": kind, "touchPoints": [] if kind == "touchEnd" else
            [{"x": point[0], "y": point[1], "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]})
        touch("touchStart", path[0])
        before = tab.evaluate("window.__frameStarts.length")
        busy_before = tab.evaluate("window.__frameBusy.length")
        end = time.monotonic() + seconds
        step = 0
        while time.monotonic() < end:
            step += 1
            touch("touchMove", path[1 + step % (len(path) - 1)])
            time.sleep(1 / 60)
        starts = tab.evaluate(f"window.__frameStarts.slice({before})")
        busy = tab.evaluate(f"window.__frameBusy.slice({busy_before})")
        touch("touchEnd", path[-1])
        gaps = [b - a for a, b in zip(starts, starts[1:])]
        return statistics.median(gaps), len(gaps), statistics.median(busy)
    finally:
        instance.close()
        server.close()


def native_spa_frame(bench_screens):
    out = subprocess.run([bench_screens, "--benchmark_filter=BM_SpaRinseDrag", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True,
                         env=dict(os.environ, SDL_AUDIODRIVER="dummy")).stdout
    rows = [b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"]
    return rows[0]["median_ms"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", default=os.path.join(TOP, "build-web", "site"))
    parser.add_argument("--roads", default=os.path.join(TOP, "build", "tests", "web", "web_roads"))
    parser.add_argument("--bench-screens", default=os.path.join(TOP, "build", "bench", "bench_screens"))
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--engines", default="blink", help="the load's engines, comma-separated: "
                        + ",".join(driver.ENGINES))
    parser.add_argument("--skip", action="append", default=[], choices=["download", "load", "picture", "spa"])
    args = parser.parse_args()
    os.environ["CHROMIUM"] = args.chromium
    engines = args.engines.split(",")

    if "download" not in args.skip:
        rows = sizes(args.site)
        print("| file | raw | gzip -9 | brotli -q 11 |\n| --- | ---: | ---: | ---: |")
        for name, raw, packed, squeezed in rows:
            print(f"| {name} | {raw:,} | {packed:,} | {squeezed:,} |" if squeezed is not None
                  else f"| {name} | {raw:,} | {packed:,} | - |")
        total = [sum(r[i] for r in rows) if all(r[i] is not None for r in rows) else None for i in (1, 2, 3)]
        print(f"| all | {total[0]:,} | {total[1]:,} | {total[2]:,} |" if total[2] is not None
              else f"| all | {total[0]:,} | {total[1]:,} | - |")
        # A device fetches the pictures of one density only (the page's choice): what each downloads.
        for density, other in (("sd", "hd"), ("hd", "sd")):
            mine = [r for r in rows if not r[0].startswith(f"pawvella-{other}.")]
            sums = [sum(r[i] for r in mine) if all(r[i] is not None for r in mine) else None for i in (1, 2, 3)]
            print(f"| a device at {density} | {sums[0]:,} | {sums[1]:,} | "
                  + (f"{sums[2]:,} |" if sums[2] is not None else "- |"))

    work = tempfile.mkdtemp(prefix="pawvella-webcosts-")
    try:
        shutil.copy(os.path.join(TOP, "bench", "web_floor.html"), work)
        shutil.copy(os.path.join(TOP, "bench", "web_picture_floor.html"), work)
        subprocess.run([args.roads, "scripts", work], check=True)
        if "load" not in args.skip:
            times = {(engine, page): [] for engine in engines for page in ("floor", "game")}
            for round_ in range(args.rounds):
                # Interleaved: each engine first in turn, and each page first in every other round.
                turn = round_ % len(engines)
                for engine in engines[turn:] + engines[:turn]:
                    order = ("floor", "game") if round_ % 2 == 0 else ("game", "floor")
                    for page in order:
                        times[(engine, page)].append(load_once(args.site, work, page, engine))
            print(f"\nnavigation to the first home frame, {args.rounds} rounds (goal <= 1.5 x the floor):")
            for engine in engines:
                game, floor = times[(engine, "game")], times[(engine, "floor")]
                f, g = statistics.median(floor), statistics.median(game)
                print(f"  {engine}: game {g:.0f} ms, floor {f:.0f} ms, {g / f:.2f} x the floor\n"
                      f"    game {sorted(round(v) for v in game)}\n    floor {sorted(round(v) for v in floor)}")
        if "picture" not in args.skip:
            paints = {"floor": [], "game": []}
            homes = []
            for round_ in range(args.rounds):
                for page in ("floor", "game") if round_ % 2 == 0 else ("game", "floor"):
                    paint, home = picture_once(args.site, work, args.chromium, page)
                    paints[page].append(paint)
                    if home is not None:
                        homes.append(home)
            raw = sum(r[1] for r in sizes(args.site) if r[0] != "sw.js")
            wire = raw / SLOW_NETWORK["downloadThroughput"] * 1000
            f, g, h = (statistics.median(v) for v in (paints["floor"], paints["game"], homes))
            print(f"\na first visit at 5 Mbit/s and 70 ms, {args.rounds} rounds:\n"
                  f"  first picture: game {g:.0f} ms (goal 300), the picture alone {f:.0f} ms, {g / f:.2f} x\n"
                  f"    game {sorted(round(v) for v in paints['game'])}\n    floor {sorted(round(v) for v in paints['floor'])}\n"
                  f"  first home frame {h:.0f} ms, {h / wire:.2f} x the {raw:,} bytes served at that rate ({wire:.0f} ms)\n"
                  f"    {sorted(round(v) for v in homes)}")
        if "spa" not in args.skip:
            web, busy, native, counts = [], [], [], []
            for _ in range(max(1, args.rounds // 2)):
                median, count, callbacks = web_spa_frames(args.site, work, args.chromium)
                web.append(median)
                busy.append(callbacks)
                counts.append(count)
                native.append(native_spa_frame(args.bench_screens))
            w, b, n = statistics.median(web), statistics.median(busy), statistics.median(native)
            # The browser shows frames on its display's beat: a frame of 17 to 33 ms shows as 33.
            print(f"\nspa, a finger rinsing the dog: browser {w:.1f} ms between frames ({min(counts)}+ frames a "
                  f"round), of which the program's step and drawing {b:.1f} ms on the main thread; native "
                  f"{n:.1f} ms; {w / n:.2f} x native between frames, {b / n:.2f} x on the main thread")
            print(f"  browser {[round(v, 1) for v in web]}, main thread {[round(v, 1) for v in busy]}\n"
                  f"  native {[round(v, 1) for v in native]}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
