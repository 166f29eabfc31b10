#!/usr/bin/env python3
"""The web edition in a real browser, played along the same road as the desktop's play-through tests:
the scripts come from web_roads (written by the same code as the desktop tests' scripts), and what the
page shows, plays and keeps is checked against the native program run with the same script. The same
cases run in each browser engine (ENGINE: blink, gecko or webkit; driver.py); a step an engine's driver
cannot take is said in the test's output ("not checked in ENGINE: ...") and the rest is checked.

CTest runs one case in one engine at a time (see CMakeLists.txt); by hand:

    ENGINE=gecko PAWVELLA_WEB_SITE=build-web/site PAWVELLA_PROGRAM=build/app/pawvella PAWVELLA_ASSETS=assets \\
    WEB_ROADS=build/tests/web/web_roads python3 tests/web/web_play_test.py [WebPlayTest.test_road]
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import driver  # noqa: E402

SITE = os.environ.get("PAWVELLA_WEB_SITE", "")
PROGRAM = os.environ.get("PAWVELLA_PROGRAM", "")
ASSETS = os.environ.get("PAWVELLA_ASSETS", "")
WEB_ROADS = os.environ.get("WEB_ROADS", "")
ENGINE = os.environ.get("ENGINE", "blink")
TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Screenshots of the two editions. Both draw in software here (Mesa's rasteriser natively, the
# browser's own for WebGL), and on this machine every screen of the road came out within one level a
# channel of the native shot, everywhere. The limits leave room for what another machine may do
# differently (a rasteriser's other SIMD path rounding a filtered or blended edge another way) while a
# sprite out of place, missing or of the wrong colour still fails: it moves thousands of pixels.
MEAN_LIMIT = 1.0          # levels of 255, over every channel of every pixel
FAR_LEVEL = 16            # a pixel is "far" when a channel is more than this apart
FAR_LIMIT = 0.001         # of the frame's pixels (about 600 at 640 x 960), each tile of them named

# Both editions must come from the same sources: a site left from an older checkout differs for that
# reason alone.
STALE = f"(is {SITE} built from these sources? scripts/web.sh rebuilds it)"

# A 50 ms block counts as sounding above this RMS (of full scale, about -46 dBFS); silence is exact
# zeros, which is what a gain of zero makes.
SOUNDING_RMS = 0.005

# Collects what the page's sound output carries, in blocks of the analyser's size, from the moment the
# page makes its audio graph. Installed before the page's own scripts run.
# The pictures the home screen does not draw are read once its first frame shows; on a slow device
# that takes a while. Holding them back two seconds makes a road that reaches another screen before
# they are in fail on the picture it meets first.
SLOW_LATE_PICTURES = r"""
(() => {
  const source = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, "src");
  Object.defineProperty(HTMLImageElement.prototype, "src", {
    get() { return source.get.call(this); },
    set(url) {
      if (window.pawvella && window.pawvella.ready) setTimeout(() => source.set.call(this, url), 2000);
      else source.set.call(this, url);
    },
  });
})();
"""

RECORDER = r"""
(() => {
  const heard = window.__heard = [];
  let analyser = null, samples = null, switchedOff = false;
  setInterval(() => {
    const audio = window.pawvellaAudio;
    if (!analyser && audio && audio.output && audio.context) {
      analyser = audio.context.createAnalyser();
      analyser.fftSize = 2048;
      samples = new Float32Array(analyser.fftSize);
      // An analyser only runs while something downstream pulls it; a silent gain does.
      const sink = audio.context.createGain();
      sink.gain.value = 0;
      audio.output.connect(analyser);
      analyser.connect(sink);
      sink.connect(audio.context.destination);
    }
    if (!analyser) return;
    if (!switchedOff && window.pawvella && window.pawvella.readFile) {
      const trace = window.pawvella.readFile('/run/trace.jsonl');
      switchedOff = !!trace && atob(trace).includes('"key":"kIs_Sound","value":false');
    }
    analyser.getFloatTimeDomainData(samples);
    let sum = 0, peak = 0;
    for (const v of samples) { sum += v * v; peak = Math.max(peak, Math.abs(v)); }
    heard.push({ms: performance.now(), rms: Math.sqrt(sum / samples.length), peak,
                state: audio.context.state, off: switchedOff});
  }, 40);
})();
"""


def what_the_player_meets(events):
    """The screens, music and effects of a trace, in order, as comparable tuples (effect ids aside)."""
    out = []
    for e in events:
        if e["ev"] == "scene":
            out.append(("scene", e["name"]))
        elif e["ev"] == "music":
            out.append(("music", e["file"], e["loop"]))
        elif e["ev"] == "effect":
            out.append(("effect", e["file"], e["loop"]))
    return out


def site_files(site, density="sd"):
    """Every file of the built site but the service worker and the pictures of the other density,
    relative to it."""
    other = {"sd": "hd", "hd": "sd"}[density]
    files = []
    for folder, _, names in os.walk(site):
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), site)
            if rel != "sw.js" and not rel.startswith(f"pawvella-{other}."):
                files.append(rel.replace(os.sep, "/"))
    return sorted(files)


FETCHED = "performance.getEntriesByType('resource').map(e => new URL(e.name).pathname.replace(/^\\//, ''))"


def options_script(script=None, extra_args=(), headless=True):
    """The script a test's browser runs ahead of the page's own, handing the program its options and
    files: the page takes none from its address."""
    files = []
    args = []
    if headless:
        args.append("--headless")
    if script:
        files.append("/t/" + script)
        args += ["--script", "/run/" + script]
    args += ["--trace", "/run/trace.jsonl", "--shot-dir", "/run/shots"] + list(extra_args)
    return "window.pawvellaTest = " + json.dumps({"arguments": args, "files": files}) + ";"


@unittest.skipUnless(SITE and os.path.isfile(os.path.join(SITE, "index.html")), "no built site")
class WebPlayTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="pawvella-webtest-")
        self.scripts = os.path.join(self.work, "t")
        os.makedirs(self.scripts)
        subprocess.run([WEB_ROADS, "scripts", self.scripts], check=True)
        self.server = browser.SiteServer(SITE, self.scripts)
        self.native_runs = []
        self.page = None
        self.addCleanup(self.cleanUp)

    def cleanUp(self):
        for process in self.native_runs:
            if process.poll() is None:
                process.kill()
            process.communicate()
        if self.page:
            self.page.close()
        self.server.close()
        shutil.rmtree(self.work, ignore_errors=True)

    # -- helpers

    def open(self, width=640, height=960, ratio=1, mobile=False, autoplay=True):
        """The engine's browser with one page of that many CSS pixels at that device pixel ratio."""
        self.page = driver.launch(ENGINE, width=width, height=height, ratio=ratio, mobile=mobile,
                                  server=self.server, autoplay=autoplay)
        print(f"{ENGINE}: {self.page.version}, taps by {self.page.touch}")

    def cannot(self, what):
        """Says what this engine's driver does not let the test check; the test goes on with the rest."""
        print(f"not checked in {ENGINE}: {what}")

    def assert_shows_as(self, web_shot_name, native_shot, far_level=FAR_LEVEL, skip=()):
        """The page's shot `web_shot_name` draws what the desktop's `native_shot` does, but in the boxes
        of `skip` (x, y, width, height)."""
        mine = os.path.join(self.work, "web-" + web_shot_name)
        with open(mine, "wb") as f:
            f.write(self.page.read_file("/run/shots/" + web_shot_name))
        result = json.loads(subprocess.run([WEB_ROADS, "compare", native_shot, mine, str(far_level), *map(str, skip)],
                                           check=True, capture_output=True, text=True).stdout)
        report = f"{web_shot_name}: mean {result['mean']:.3f}, {result['over']} far in {result['boxes'][:8]}"
        self.assertLess(result["mean"], MEAN_LIMIT, report)
        self.assertLessEqual(result["over"], FAR_LIMIT * 640 * 960, report)

    def game_url(self, script=None, extra_args=(), headless=True):
        """The page a child opens, with the test's options handed over ahead of its own scripts on every
        later load of this browser."""
        self.page.add_pre_script(options_script(script, extra_args, headless))
        return self.server.url("/")

    def assert_no_page_errors(self):
        self.assertEqual(self.page.errors(), [], "the page's errors")

    def record_sound(self):
        self.page.add_pre_script(RECORDER)

    def play_script(self, script, timeout=600, errors_logged=(), extra_args=()):
        """Opens the page on a script in fixed-step mode and waits for the program's end (or for an
        uncaught error in the page, which ends the program without a status). The program logs no error
        but those beginning as one of `errors_logged` says."""
        thrown = len(self.page.errors())
        self.page.navigate(self.game_url(script, extra_args))
        deadline = time.monotonic() + timeout
        while True:
            status = self.page.evaluate("window.pawvella ? window.pawvella.status : null")
            errors = self.page.errors()[thrown:]
            if status is not None or errors or time.monotonic() > deadline:
                break
            time.sleep(0.25)
        log = "\n".join(self.page.evaluate("window.pawvella.log") or [])
        if errors:
            self.fail(f"{script}: " + "\n".join(errors) + f"\n{log}")
        self.assertEqual(status, 0, f"{script}: no end in {timeout} s\n{log}" if status is None else log)
        unexpected = [line for line in log.splitlines()
                      if line.startswith("[error]") and not line.startswith(tuple(errors_logged))]
        self.assertEqual(unexpected, [], log)
        return browser.trace_events(self.page.read_file("/run/trace.jsonl").decode())

    def run_native(self, script, name):
        folder = os.path.join(self.work, name)
        for sub in ("data", "pictures", "shots"):
            os.makedirs(os.path.join(folder, sub))
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR="/tmp", LC_ALL="C")
        process = subprocess.Popen(
            [PROGRAM, "--headless", "--frame", "640x960", "--assets", ASSETS,
             "--data-dir", os.path.join(folder, "data"), "--pictures-dir", os.path.join(folder, "pictures"),
             "--trace", os.path.join(folder, "trace.jsonl"), "--shot-dir", os.path.join(folder, "shots"),
             "--script", os.path.join(self.scripts, script)],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.native_runs.append(process)
        return folder, process

    def heard(self):
        return self.page.evaluate("window.__heard") or []

    def visit_offline(self, url):
        """The next visit with no network at all (the browser told it is offline where its driver can,
        and the server gone as well): the game starts from what the worker kept."""
        try:
            self.page.offline()
        except driver.Unsupported as e:
            self.cannot(f"the browser told it is offline ({e}): the server is gone alone, every request refused")
        self.server.close()
        self.page.navigate(url)
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        self.assertTrue(self.page.evaluate("!!navigator.serviceWorker.controller"))

    def make_version(self, name, title, more_data=b""):
        """The next build of the site, as the build's own copy step makes it: the page's title changed
        and the data package longer by those bytes (none of the packed files, which the loader reads
        where they were packed)."""
        folder = os.path.join(self.work, name)
        shutil.copytree(SITE, folder)
        source = os.path.join(self.work, name + "-page")
        shutil.copytree(os.path.join(TOP, "platform", "web", "site"), source)
        with open(os.path.join(source, "index.html")) as f:
            page = f.read()
        self.assertIn("<title>Pawvella</title>", page)
        with open(os.path.join(source, "index.html"), "w") as f:
            f.write(page.replace("<title>Pawvella</title>", f"<title>{title}</title>"))
        with open(os.path.join(folder, "pawvella.data"), "ab") as f:
            f.write(more_data)
        if more_data:
            # The loader knows the size it packed, and refuses a package of another.
            with open(os.path.join(folder, "pawvella.js")) as f:
                program = f.read()
            size = os.path.getsize(os.path.join(SITE, "pawvella.data"))
            told = f'"remote_package_size":{size}'
            self.assertEqual(program.count(told), 1)
            with open(os.path.join(folder, "pawvella.js"), "w") as f:
                f.write(program.replace(told, f'"remote_package_size":{size + len(more_data)}'))
        subprocess.run(["cmake", f"-DSOURCE={source}", f"-DSITE={folder}",
                        "-P", os.path.join(TOP, "cmake", "PawvellaCopySite.cmake")], check=True)
        return folder

    # -- the cases

    def test_road(self):
        """The whole road in fixed steps: the same screens, music and effects as the desktop, the same
        pictures within the rasterisers' difference, music heard, the photo downloaded, and no request
        to the network once the game has started; the pictures off the home screen come in late."""
        native, process = self.run_native("road.txt", "native")
        self.open(640, 960)
        self.record_sound()
        self.page.add_pre_script(SLOW_LATE_PICTURES)
        started = time.monotonic()
        web = self.play_script("road.txt")
        web_seconds = time.monotonic() - started
        _, errors = process.communicate(timeout=600)
        self.assertEqual(process.returncode, 0, errors.decode())
        with open(os.path.join(native, "trace.jsonl")) as f:
            desktop = browser.trace_events(f.read())

        with self.subTest("screens, music and effects"):
            self.assertEqual(what_the_player_meets(web), what_the_player_meets(desktop), STALE)
            # Fixed steps: each of them on the same frame.
            web_times = [round(e["t"] * 60) for e in web if e["ev"] in ("scene", "music", "effect")]
            desktop_times = [round(e["t"] * 60) for e in desktop if e["ev"] in ("scene", "music", "effect")]
            self.assertEqual(web_times, desktop_times)

        with self.subTest("screenshots"):
            shots = sorted(os.listdir(os.path.join(native, "shots")))
            self.assertEqual(sorted(self.page.evaluate("window.pawvella.listDir('/run/shots')") or []),
                             shots)
            web_shots = os.path.join(self.work, "web-shots")
            os.makedirs(web_shots)
            report = []
            for name in shots:
                mine = os.path.join(web_shots, name)
                with open(mine, "wb") as f:
                    f.write(self.page.read_file("/run/shots/" + name))
                result = json.loads(subprocess.run(
                    [WEB_ROADS, "compare", os.path.join(native, "shots", name), mine, str(FAR_LEVEL)],
                    check=True, capture_output=True, text=True).stdout)
                self.assertTrue(result["size"], f"{name}: {result}")
                report.append(f"{name}: mean {result['mean']:.3f}, worst {result['worst']}, "
                              f"{result['over']} far in {result['boxes'][:8]}")
                self.assertLess(result["mean"], MEAN_LIMIT, report[-1] + " " + STALE)
                self.assertLessEqual(result["over"], FAR_LIMIT * 640 * 960, report[-1] + " " + STALE)
            print("\n".join(report))

        with self.subTest("music heard"):
            heard = self.heard()
            sounding = [b for b in heard if b["rms"] > SOUNDING_RMS]
            self.assertTrue(heard, "the page made no audio graph to tap")
            self.assertEqual(heard[-1]["state"], "running")
            # The road plays music on every screen: once the page has decoded its sounds, which may take
            # a while of the road on a slow machine, something sounds nearly all the time.
            self.assertGreater(len(sounding), len(heard) / 3, f"{len(sounding)} of {len(heard)} blocks sound")

        with self.subTest("photo downloaded"):
            path = self.page.wait_download(timeout=30)
            photos = [e for e in web if e["ev"] == "file"]
            self.assertEqual(len(photos), 1, photos)
            # Named for a parent to find: the game and the moment (the browser's zone is this process's).
            taken = int(os.path.basename(photos[0]["path"]).split(".")[0]) / 1000
            self.assertEqual(os.path.basename(path), time.strftime("Pawvella %Y-%m-%d %H.%M.%S.jpg", time.localtime(taken)))
            size = subprocess.run([WEB_ROADS, "size", path], capture_output=True, text=True)
            self.assertEqual(size.returncode, 0, f"{path} does not decode")
            self.assertEqual(size.stdout.split(), ["640", "960"])
            with open(path, "rb") as f:
                self.assertEqual(f.read(3), b"\xff\xd8\xff", "a JPEG")

        with self.subTest("nothing fetched once started"):
            requests = self.page.requests()
            origin = self.server.url("")
            for url, _ in requests:
                self.assertTrue(url.startswith(origin) or url.startswith(("data:", "blob:")), url)
            # The road's own file (its script) is fetched before main; once the first frame shows, the
            # page asks for nothing (the browser may still fetch the page's icon when it likes).
            first_frame = self.page.evaluate(
                "performance.getEntriesByName('pawvella-first-frame').map(e => e.startTime)")
            self.assertTrue(first_frame, "no pawvella-first-frame mark")
            late = [url for url, start in requests if start > first_frame[0]]
            self.assertEqual([u for u in late if not u.startswith(origin + "/icons/") and not u.startswith("blob:")], [])

        with self.subTest("no errors"):
            self.assert_no_page_errors()
        print(f"web road in {ENGINE}: first frame {first_frame[0]:.0f} ms after navigation, "
              f"{web_seconds:.1f} s in the browser")

    def test_sound_switch(self):
        """In wall-clock play, as a child hears it: home's music sounds; switched off, the page goes silent
        at once; after a reload the switch is still off and home stays silent, its music playing at
        volume zero."""
        self.open(640, 960)
        self.record_sound()
        url = self.game_url(headless=False)
        self.page.navigate(url)
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        ready = time.monotonic()
        # The page decodes its sounds while it starts; on a slow machine the music may take a while.
        self.page.wait_for(f"window.__heard.filter(b => b.rms > {SOUNDING_RMS}).length > 20", timeout=60)
        until_heard = time.monotonic() - ready
        browser.follow_touches(self.page, os.path.join(self.scripts, "sound-640x960.txt"), 1)
        self.page.wait_for("window.__heard.filter(b => b.off).length > 40", timeout=30)
        first = browser.trace_events(self.page.read_file("/run/trace.jsonl").decode())
        self.assertEqual([e["value"] for e in first if e["ev"] == "setting" and e["key"] == "kIs_Sound"],
                         [True, False])
        heard = self.heard()
        on = [b for b in heard if not b["off"]]
        off = [b for b in heard if b["off"]]
        self.assertGreater(sum(b["rms"] > SOUNDING_RMS for b in on), 20, "home's music before the switch")
        # The block that saw the switch may still hold the end of the music and the switch's own click
        # (an effect started just before the volumes went to zero); after that, nothing.
        late = off[len(off) // 4:]
        self.assertEqual([b["peak"] for b in late if b["peak"] > 0], [])

        # The next visit: the setting comes back from the browser's storage. Listened to for longer than
        # the music took to sound the first time.
        self.page.navigate(url)
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        time.sleep(until_heard + 1.5)
        second = browser.trace_events(self.page.read_file("/run/trace.jsonl").decode())
        self.assertEqual([e for e in second if e["ev"] == "setting"], [], "a relaunch writes nothing")
        self.assertEqual(sorted({e["value"] for e in second if e["ev"] == "volume"}), [0])
        self.assertTrue(any(e["ev"] == "music" for e in second), second)
        heard = self.heard()
        self.assertGreater(len(heard), 20)
        self.assertEqual(heard[-1]["state"], "running")
        self.assertEqual(max(b["peak"] for b in heard), 0.0)
        self.assert_no_page_errors()

    def test_first_touch_sound(self):
        """As a browser out of the box holds a page's sound until it is touched: home is silent, and the
        first touch anywhere, on nothing of the game's, starts its music."""
        self.open(640, 960, autoplay=False)
        self.record_sound()
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        self.page.wait_for("window.__heard.length > 25", timeout=30)
        before = self.heard()
        self.assertEqual({b["state"] for b in before}, {"suspended"}, "the browser let the page sound untouched")
        self.assertEqual(max(b["peak"] for b in before), 0.0)

        # The sky between the clouds: no button, no dog.
        if self.page.touch != "touch":
            self.cannot(f"the first touch by a finger (its driver taps with the {self.page.touch})")
        self.page.tap(330, 120)
        self.page.wait_for(f"window.__heard.filter(b => b.rms > {SOUNDING_RMS}).length > 20", timeout=60)
        self.assertEqual(self.heard()[-1]["state"], "running")
        self.assertEqual(browser.scenes_traced(self.page), ["Home"])
        self.assert_no_page_errors()

    def test_finger_rinse(self):
        """A finger brings the shower from the spa's shelf over the dog: the shower sounds as it is picked
        up and while it is used, and the dog on screen is wet after it."""
        self.open(640, 960)
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        if self.page.touch != "touch":
            self.cannot(f"a finger through the engine's own input: its driver drags the {self.page.touch}")
        browser.follow_touches(self.page, os.path.join(self.scripts, "touch-640x960.txt"), 1)
        before = os.path.join(self.work, "before.png")
        with open(before, "wb") as f:
            f.write(self.page.screenshot())
        with open(os.path.join(self.scripts, "rinse-640x960.txt")) as f:
            points = [(int(x), int(y)) for kind, x, y in (line.split() for line in f) if kind in ("down", "move")]
        self.page.drag(points, step_seconds=0.15)
        time.sleep(0.5)
        after = os.path.join(self.work, "after.png")
        with open(after, "wb") as f:
            f.write(self.page.screenshot())

        trace = browser.trace_events(self.page.read_file("/run/trace.jsonl").decode())
        effects = [e["file"] for e in trace if e["ev"] == "effect"]
        self.assertIn("showerhead_pick.mp3", effects)
        self.assertIn("showerhead_use2.mp3", effects)
        size = subprocess.run([WEB_ROADS, "size", after], capture_output=True, text=True)
        self.assertEqual(size.stdout.split(), ["640", "960"], "the page's screenshot")
        # The wet coat and the shower over it: about 180000 pixels here, where the spa left alone for as
        # long changes none.
        result = json.loads(subprocess.run([WEB_ROADS, "compare", before, after, str(FAR_LEVEL)],
                                           check=True, capture_output=True, text=True).stdout)
        print(f"the rinse changed {result['over']} pixels by more than {FAR_LEVEL} levels")
        self.assertGreater(result["over"], 5000, result)
        self.assert_no_page_errors()

    def screenshot(self, name):
        path = os.path.join(self.work, name + ".png")
        with open(path, "wb") as f:
            f.write(self.page.screenshot())
        return path

    def pixel(self, path, x, y):
        out = subprocess.run([WEB_ROADS, "pixel", path, str(x), str(y)], check=True, capture_output=True, text=True)
        return tuple(int(v) for v in out.stdout.split())

    def far_pixels(self, first, second):
        """How many pixels of two screenshots differ by more than FAR_LEVEL in a channel."""
        result = json.loads(subprocess.run([WEB_ROADS, "compare", first, second, str(FAR_LEVEL)],
                                           check=True, capture_output=True, text=True).stdout)
        return result["over"]

    def test_lost_context(self):
        """The browser takes the WebGL context away in the middle of the spa: the game holds still and
        silent, the page says with its own picture that the game stopped drawing once the context has
        not come back for a while, and when the context does come back the game is drawn again at the
        same screen with the dog as wet as it was, and plays on."""
        self.open(640, 960)
        self.record_sound()
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        browser.follow_touches(self.page, os.path.join(self.scripts, "touch-640x960.txt"), 1)
        with open(os.path.join(self.scripts, "rinse-640x960.txt")) as f:
            points = [(int(x), int(y)) for kind, x, y in (line.split() for line in f) if kind in ("down", "move")]
        # Half the rinse: the coat is partly wet, a state only the coat's picture holds.
        self.page.drag(points[:len(points) // 2], step_seconds=0.15)
        time.sleep(0.5)
        before = self.screenshot("before")
        scenes_before = browser.scenes_traced(self.page)
        # The dog wags its tail and blinks by itself: the screen after is compared with the closest of
        # a few shots of the screen before.
        stills = [before]
        for i in range(5):
            time.sleep(0.3)
            stills.append(self.screenshot(f"still-{i}"))
        by_itself = max(self.far_pixels(before, still) for still in stills)

        has_extension = self.page.evaluate("""(() => {
            const canvas = document.getElementById('canvas');
            const gl = canvas.getContext('webgl') || canvas.getContext('experimental-webgl');
            window.__loss = gl && gl.getExtension('WEBGL_lose_context');
            if (!window.__loss) return false;
            window.__lostAt = performance.now();
            window.__loss.loseContext();
            return true;
        })()""")
        if not has_extension:
            self.cannot("a lost context: the engine has no WEBGL_lose_context")
            return
        self.page.wait_for("window.pawvella.context.lost", timeout=10)
        time.sleep(1.0)
        self.assertIsNone(self.page.evaluate("window.pawvella.status"), "the program still runs")
        self.assertFalse(self.page.evaluate("window.pawvella.context.pictureShown"),
                         "the page waits a while before it says anything")
        # The page's picture once the context has stayed away: the sky to the corners, the round white
        # button in the middle.
        self.page.wait_for("window.pawvella.context.pictureShown", timeout=10)
        lost = self.screenshot("lost")
        sky, middle = self.pixel(lost, 10, 10), self.pixel(lost, 320, 480)
        print(f"the lost picture: corner {sky}, button {middle}")
        self.assertTrue(all(abs(a - b) <= 2 for a, b in zip(sky[:3], (0x8f, 0xd3, 0xf4))), sky)
        self.assertTrue(all(v >= 250 for v in middle[:3]), middle)
        lost_at = self.page.evaluate("window.__lostAt")
        quiet = [h for h in self.heard() if h["ms"] > lost_at + 500]
        self.assertTrue(quiet, "the sound was recorded while the context was away")
        self.assertTrue(all(h["rms"] < SOUNDING_RMS for h in quiet),
                        f"silent while the game cannot be seen: {max(h['rms'] for h in quiet):.4f}")

        restored_at = self.page.evaluate("window.__loss.restoreContext(), performance.now()")
        self.page.wait_for("window.pawvella.log.some(l => l.includes('draws again in a new WebGL context'))",
                           timeout=20)
        self.assertFalse(self.page.evaluate("window.pawvella.context.pictureShown"), "the page's picture gone")
        time.sleep(1.5)
        after = self.screenshot("after")
        changed = min(self.far_pixels(still, after) for still in stills)
        print(f"pixels more than {FAR_LEVEL} levels apart: {by_itself} as the spa moves by itself, "
              f"{changed} between the screen before the loss and after it")
        self.assertLessEqual(changed, max(by_itself, 640 * 960 * FAR_LIMIT), "the screen as it was")
        self.assertEqual(browser.scenes_traced(self.page), scenes_before, "the same screen, not a new start")
        if self.page.evaluate("window.pawvellaAudio.context.state") == "running":
            self.assertTrue(any(h["rms"] >= SOUNDING_RMS for h in self.heard() if h["ms"] > restored_at),
                            "the sound back with the game")
        else:
            self.cannot("the sound after the context: the audio context is not running")

        # The game plays on: the shower, taken from its shelf again, wets the rest of the coat.
        self.page.drag(points, step_seconds=0.15)
        time.sleep(0.5)
        rinsed = self.screenshot("rinsed")
        self.assertGreater(self.far_pixels(after, rinsed), 5000, "the rest of the rinse")
        log = self.page.evaluate("window.pawvella.log")
        self.assertEqual([line for line in log if line.startswith("[error]")], [], "\n".join(log))
        self.assert_no_page_errors()

    def test_largest_screen(self):
        """The largest tablet (1024 x 1366 CSS pixels at a pixel ratio of 2, a 2048 x 2732 canvas) played
        to the spa and through a rinse: the game drawn over the whole canvas, and what the page holds,
        its wasm heap and every packaged picture decoded at once, well under what a tablet's browser
        lets a tab have (256 MB)."""
        limit = 256 * 1024 * 1024
        self.open(1024, 1366, ratio=2, mobile=True)
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        log = self.page.evaluate("window.pawvella.log")
        self.assertIn("[info] page: canvas 2048x2732 pixels to draw", log)
        at_home = self.page.evaluate("window.pawvella.memory()")
        browser.follow_touches(self.page, os.path.join(self.scripts, "touch-2048x2732.txt"), 2)
        with open(os.path.join(self.scripts, "rinse-2048x2732.txt")) as f:
            points = [(int(x) // 2, int(y) // 2) for kind, x, y in (line.split() for line in f)
                      if kind in ("down", "move")]
        self.page.drag(points, step_seconds=0.15)
        time.sleep(0.5)
        in_spa = self.page.evaluate("window.pawvella.memory()")
        megabytes = lambda n: f"{n / 1048576:.1f} MB"
        for where, figures in (("home", at_home), ("the spa after a rinse", in_spa)):
            held = figures["heap"] + figures["decoded"]
            print(f"{where}: wasm heap {megabytes(figures['heap'])}, {figures['decodedCount']} pictures read "
                  f"{megabytes(figures['decoded'])} decoded, {megabytes(held)} in all "
                  f"(every one of the {figures['pictureCount']} pictures decoded: {megabytes(figures['allPictures'])})")
            self.assertLess(held, limit, where)
        shot = self.screenshot("spa")
        size = subprocess.run([WEB_ROADS, "size", shot], capture_output=True, text=True)
        self.assertEqual(size.stdout.split(), ["2048", "2732"], "the page's screenshot")
        # The game to the canvas's edges: the spa's tiles at the top corners, not black bands.
        for x, y in ((8, 8), (2040, 8), (1024, 2724)):
            self.assertGreater(sum(self.pixel(shot, x, y)[:3]), 60, f"at {x}, {y}")
        errors = [line for line in self.page.evaluate("window.pawvella.log") if line.startswith("[error]")]
        self.assertEqual(errors, [])
        self.assert_no_page_errors()

    def test_offline_touch(self):
        """Installed on a phone: the first visit keeps every file; the second, with no network at all,
        starts from the cache and a finger plays it to the spa."""
        self.open(360, 640, ratio=2, mobile=True)
        url = self.game_url(headless=False)
        self.page.navigate(url)
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        self.page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", timeout=120)
        cached = self.page.evaluate("""(async () => {
            const names = (await caches.keys()).filter(n => n.startsWith('pawvella-'));
            if (names.length !== 1) return names;
            const keys = await (await caches.open(names[0])).keys();
            return keys.map(r => new URL(r.url).pathname.replace(/^\\//, ''));
        })()""")
        self.assertEqual(sorted(p for p in cached if p), site_files(SITE))

        self.visit_offline(url)
        self.assertEqual(self.page.evaluate(
            "(() => { const c = document.querySelector('canvas'); return [c.width, c.height]; })()"), [720, 1280])

        # The phone's taps, from the same road; the frame's pixels are half CSS pixels here.
        tap = self.page.tap
        if self.page.touch != "touch":
            self.cannot(f"a finger through the engine's own input (its driver taps with the {self.page.touch}): "
                        "touch events made by script play the page's touch handling instead")
            tap = self.page.script_tap
        browser.follow_touches(self.page, os.path.join(self.scripts, "touch-720x1280.txt"), 2, tap=tap)
        self.assertEqual(browser.scenes_traced(self.page), ["Home", "Select", "Spa"])
        self.assert_no_page_errors()

    def test_dense_pictures(self):
        """A page whose frame searches hd/ (2000 pixels or more along a side) fetches the hd pictures and
        not the sd copies of them, and shows what the desktop shows at that frame; a smaller one fetches
        the sd ones alone."""
        script = "dense.txt"
        with open(os.path.join(self.scripts, script), "w") as f:
            f.write("wait 1\nshot home.png\n")
        # A tablet's page at two device pixels per CSS pixel, playing live.
        self.open(768, 1024, ratio=2)
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        fetched = self.page.evaluate(FETCHED)
        self.assertEqual(self.page.evaluate("window.pawvella.density"), "hd")
        self.assertIn("pawvella-hd.data", fetched)
        self.assertNotIn("pawvella-sd.data", fetched)
        self.assertEqual(self.page.evaluate(
            "(() => { const c = document.querySelector('canvas'); return [c.width, c.height]; })()"), [1536, 2048])

        # The same frame in fixed steps, against the desktop's run at 1536 x 2048.
        folder = os.path.join(self.work, "native")
        for sub in ("data", "pictures", "shots"):
            os.makedirs(os.path.join(folder, sub))
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR="/tmp", LC_ALL="C")
        subprocess.run(
            [PROGRAM, "--headless", "--nosound", "--frame", "1536x2048", "--assets", ASSETS,
             "--data-dir", os.path.join(folder, "data"), "--pictures-dir", os.path.join(folder, "pictures"),
             "--shot-dir", os.path.join(folder, "shots"), "--script", os.path.join(self.scripts, script)],
            env=env, check=True, capture_output=True, timeout=300)
        self.play_script(script, extra_args=("--frame", "1536x2048"))
        self.assertEqual(self.page.evaluate("window.pawvella.density"), "hd")
        mine = os.path.join(self.work, "web-home.png")
        with open(mine, "wb") as f:
            f.write(self.page.read_file("/run/shots/home.png"))
        result = json.loads(subprocess.run(
            [WEB_ROADS, "compare", os.path.join(folder, "shots", "home.png"), mine, str(FAR_LEVEL)],
            check=True, capture_output=True, text=True).stdout)
        print(f"home at 1536x2048: mean {result['mean']:.3f}, worst {result['worst']}, {result['over']} far")
        self.assertTrue(result["size"], result)
        self.assertLess(result["mean"], MEAN_LIMIT, STALE)
        self.assertLessEqual(result["over"], FAR_LIMIT * 1536 * 2048, f"{result['boxes'][:8]} {STALE}")

        # A frame under 2000 pixels: the sd pictures alone.
        self.play_script(script)
        self.assertEqual(self.page.evaluate("window.pawvella.density"), "sd")
        fetched = self.page.evaluate(FETCHED)
        self.assertIn("pawvella-sd.data", fetched)
        self.assertNotIn("pawvella-hd.data", fetched)
        self.assert_no_page_errors()

    def test_new_version(self):
        """A new build replaces the kept one whole: its worker keeps its own files while the old version
        still serves the open page, and once no page of the old one is open, the next visit is the new
        version and the old cache is gone."""
        self.open(640, 960)
        url = self.game_url(headless=False)
        self.page.navigate(url)
        self.page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", timeout=120)
        old = self.page.evaluate("caches.keys()")
        self.assertEqual(len(old), 1, old)

        # The next build: the same files but a page that says so, and so a version of its own.
        self.server.site = self.make_version("newer", "Pawvella, newer")

        # Still the old version on this visit, the new one kept beside it and waiting.
        self.page.navigate(url)
        self.page.wait_for("navigator.serviceWorker.getRegistration().then(r => !!(r && r.waiting))", timeout=60)
        self.assertEqual(self.page.evaluate("document.title"), "Pawvella")
        both = self.page.evaluate("caches.keys()")
        self.assertEqual(len(both), 2, both)
        self.assertIn(old[0], both)
        # Each page started before it is left: a page left while it loads has its loads cut short, which
        # firefox reports as errors of the worker that answered them.
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)

        # The page closed; the next visit is the new version alone.
        self.page.navigate("about:blank")
        time.sleep(1.0)
        self.page.navigate(url)
        self.page.wait_for(f"caches.keys().then(k => k.length === 1 && k[0] !== {old[0]!r})", timeout=60)
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        self.page.navigate(url)
        self.assertEqual(self.page.evaluate("document.title"), "Pawvella, newer")
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        self.assert_no_page_errors()



def only_own_cases(test_class):
    """Leaves in a subclass of WebPlayTest only the cases it defines itself: the road's own run in
    web_play_test.py."""
    for name in [n for n in dir(WebPlayTest) if n.startswith("test_")]:
        if getattr(test_class, name) is getattr(WebPlayTest, name):
            setattr(test_class, name, None)

if __name__ == "__main__":
    unittest.main(verbosity=2)
