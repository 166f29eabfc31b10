#!/usr/bin/env python3
"""The page a child opens, around the game: what it shows while the files come in and when they cannot,
what its address and another site can make it do, and how the browser's back and the exit question
behave in it. The same cases in every engine (ENGINE), run by CTest one at a time like web_play_test.py's.

Set WEB_SHOTS=DIR to keep the browser's screenshots of the loading picture and of each failure page.
"""

import json
import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import driver  # noqa: E402
import web_play_test  # noqa: E402
from web_play_test import ENGINE, FAR_LEVEL, WEB_ROADS  # noqa: E402

SHOTS = os.environ.get("WEB_SHOTS", "")

# The bar's share, each time it changes, and whether the game's canvas was still covered then.
BAR_WATCH = r"""
(() => {
  const seen = window.__bar = [];
  const watch = () => {
    const bar = document.getElementById('loaded');
    if (!bar) return requestAnimationFrame(watch);
    new MutationObserver(() => {
      const share = Number((/scaleX\(([\d.]+)\)/.exec(bar.style.transform) || [0, 0])[1]);
      seen.push({share, covered: !document.getElementById('loading').hidden, ms: performance.now()});
    }).observe(bar, {attributes: true, attributeFilter: ['style']});
  };
  watch();
})();
"""

# A browser that draws no WebGL (switched off, a blocked driver): every canvas refuses the context.
NO_WEBGL = r"""
(() => {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
    return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
  };
})();
"""


def languages(*tags):
    """A browser set to these languages, first the most wanted."""
    return ("(() => { const tags = %s; Object.defineProperty(navigator, 'languages', {get: () => tags});"
            " Object.defineProperty(navigator, 'language', {get: () => tags[0]}); })();" % json.dumps(list(tags)))


class WebPageTest(web_play_test.WebPlayTest):

    def keep_shot(self, name):
        png = self.page.screenshot()
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            with open(os.path.join(SHOTS, f"{name}-{ENGINE}.png"), "wb") as f:
                f.write(png)
        return png

    def pixel_counts(self, png):
        """How many of the screenshot's pixels are black, and how many the sky blue of the page."""
        path = os.path.join(self.work, "shot.png")
        with open(path, "wb") as f:
            f.write(png)
        reply = subprocess.run([WEB_ROADS, "colours", path, "000000", "74c7f2"], capture_output=True, text=True)
        self.assertEqual(reply.returncode, 0, reply.stderr)
        return json.loads(reply.stdout)

    def shows(self, element):
        return self.page.evaluate(f"!document.getElementById({json.dumps(element)}).hidden")

    def test_loading_picture(self):
        """A first visit over a slow network: before any of the game has come, the page shows the game's
        picture and a bar, the bar grows as the bytes come in, and the game's first frame replaces both."""
        self.server.slow_down("pawvella.data", 4.0)
        self.server.slow_down("pawvella.wasm", 2.0)
        self.open(640, 960)
        self.page.add_pre_script(BAR_WATCH)
        self.page.navigate(self.game_url(headless=False))
        time.sleep(0.5)
        shot = self.keep_shot("loading")
        counts = self.pixel_counts(shot)
        self.assertLess(counts["000000"], counts["pixels"] // 10, "a black page while the game loads")
        self.assertGreater(counts["74c7f2"], counts["pixels"] // 3, "the page's sky behind the picture")
        self.assertTrue(self.page.evaluate("document.querySelector('#loading img').complete && "
                                           "document.querySelector('#loading img').naturalWidth > 0"))
        self.assertTrue(self.shows("loading"))
        self.assertFalse(self.page.evaluate("window.pawvella && window.pawvella.ready"))

        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        bar = self.page.evaluate("window.__bar")
        covered = [b["share"] for b in bar if b["covered"]]
        # The bar only grows, through many steps, to the whole before the game shows.
        self.assertEqual(covered, sorted(covered))
        self.assertGreater(len(set(covered)), 10, covered)
        self.assertLess(covered[0], 0.5, covered)
        self.assertEqual(covered[-1], 1.0, covered)
        self.assertFalse(self.shows("loading"))
        self.assertFalse(self.shows("failure"))
        self.assert_no_page_errors()

    def test_failures(self):
        """What the child and the grown-up meet when the game cannot play, in the browser's language, and
        the button that tries again once the fault is gone."""
        cases = [
            # (name, files held back, script ahead of the page, languages, words expected); a file held
            # back is an error of the page's, which the browser reports, and the only one
            ("data-missing", ["pawvella.data"], None, ["de-AT", "de"], "Das Spiel wurde nicht geladen"),
            ("program-missing", ["pawvella.wasm"], None, ["pt-BR"], "O jogo não carregou. Verifique a conexão"),
            ("script-missing", ["pawvella.js"], None, ["xx", "fr-CA"], "Le jeu ne s'est pas chargé"),
            ("no-webgl", [], NO_WEBGL, ["en-GB"], "This browser cannot show the game's pictures"),
        ]
        for name, missing, script, tags, words in cases:
            with self.subTest(name):
                if self.page:
                    self.page.close()
                self.server.close()
                self.server = browser.SiteServer(web_play_test.SITE, self.scripts)
                self.open(640, 960)
                self.page.add_pre_script(languages(*tags))
                if script:
                    self.page.add_pre_script(script)
                self.server.hold_back(*missing)
                self.page.navigate(self.game_url(headless=False))
                self.page.wait_for("window.pawvellaPage && window.pawvellaPage.failure", timeout=60)
                self.assertTrue(self.shows("failure"))
                self.assertFalse(self.shows("loading"))
                self.assertIn(words, self.page.evaluate("document.getElementById('grown-up').textContent"))
                counts = self.pixel_counts(self.keep_shot("failure-" + name))
                self.assertGreater(counts["74c7f2"], counts["pixels"] // 3, "the failure page's picture")
                if not missing:
                    self.assert_no_page_errors()
                if script:
                    continue  # the browser still has no WebGL: trying again fails again
                # The file is back: the button starts the game.
                self.server.hold_back()
                box = self.page.evaluate("(() => { const r = document.getElementById('again')"
                                         ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                self.page.tap(*box)
                self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
                self.assertFalse(self.shows("failure"))

    def test_address_gives_no_options(self):
        """A link that names options, a script and a file to fetch plays the plain game: no script, no
        trace, nothing fetched; and the page runs under its own policy, sent as a header as well, with
        nothing refused."""
        self.open(640, 960)
        with open(os.path.join(self.scripts, "steal.txt"), "w") as f:
            f.write("wait 1\ntap 320 600\n")
        self.page.navigate(self.server.url(
            "/?arg=--help&arg=--script&arg=/run/steal.txt&arg=--trace&arg=/data/settings.xml"
            "&arg=--shot-dir&arg=/data&file=/t/steal.txt"))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        time.sleep(1.5)
        self.assertIsNone(self.page.evaluate("window.pawvella.status"))
        self.assertEqual(self.page.evaluate("window.pawvella.listDir('/run')"), [])
        settings = self.page.read_file("/data/settings.xml") or b""
        self.assertNotIn(b'"ev"', settings, "the settings were overwritten by a trace")
        self.assertEqual([n for n in self.page.evaluate("window.pawvella.listDir('/data')") if n.endswith(".png")], [])
        self.assertEqual([r for r in self.server.requests if r.startswith("/t/")], [])
        policy = self.page.evaluate("document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
        directives = {d.split()[0]: d.split()[1:] for d in policy.split(";") if d.strip()}
        # (webkit's test server names its own scripts ahead of the page's by their hashes)
        self.assertEqual([s for s in directives["script-src"] if not s.startswith("'sha256-")],
                         ["'self'", "'wasm-unsafe-eval'"])
        self.assertEqual(directives["style-src"], ["'self'"])
        self.assertEqual(directives["connect-src"], ["'self'"])
        self.assert_no_page_errors()

    def test_framed_by_another_site(self):
        """Another site's page that frames the game gets no game: refused by the browser where the host
        sends its header, and by the page itself where the host sends none. Either way the program's
        files are never asked for."""
        other = os.path.join(self.work, "other")
        os.makedirs(other)
        for host_headers in (True, False):
            with self.subTest(host_headers=host_headers):
                if self.page:
                    self.page.close()
                self.server.close()
                self.server = browser.SiteServer(web_play_test.SITE, self.scripts, host_headers=host_headers)
                with open(os.path.join(other, "index.html"), "w") as f:
                    f.write(f'<!doctype html><title>another site</title>'
                            f'<iframe src="{self.server.url("/")}" width="600" height="800"></iframe>')
                framing = browser.SiteServer(other)
                self.addCleanup(framing.close)
                self.open(640, 960)
                try:
                    self.page.navigate(framing.url("/"))
                except driver.DriverError as error:
                    # gecko's driver reports the frame the browser refused as the page's navigation failing
                    if not host_headers:
                        raise
                    print(f"{ENGINE} says of the refused frame: {error}")
                time.sleep(3)
                asked = self.server.requests
                self.assertEqual([r for r in asked if r.startswith(("/pawvella.js", "/pawvella.wasm", "/pawvella.data"))],
                                 [], asked)
                if host_headers:
                    self.assertEqual([r for r in asked if r.startswith("/pawvella-page.js")], [],
                                     "the browser let the framed page run")
                else:
                    self.assertIn("/pawvella-page.js", asked)
                    self.keep_shot("failure-framed")
                framing.close()

    def test_back_and_exit(self):
        """The browser's back is the game's back key once the child has touched the page: on home it asks
        the exit question; agreeing to it keeps home, which still plays; a page is never left dead."""
        self.open(640, 960)
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        time.sleep(1.2)
        self.page.tap(330, 120)  # the sky: no button
        time.sleep(0.5)
        home = self.screenshot_file("home")
        length = self.page.evaluate("history.length")
        self.page.evaluate("history.back()")
        time.sleep(1.0)
        self.assertEqual(self.page.evaluate("location.pathname"), "/", "the page was left")
        asked = self.screenshot_file("asked")
        self.assertGreater(self.changed(home, asked), 20000, "no question over home")

        self.page.tap(320, 600)  # OK
        time.sleep(1.5)
        self.assertIsNone(self.page.evaluate("window.pawvella.status"), "the program ended")
        trace = browser.trace_events(self.page.read_file("/run/trace.jsonl").decode())
        self.assertEqual([e for e in trace if e["ev"] == "end"], [])
        self.assertEqual(browser.scenes_traced(self.page), ["Home"])
        self.assertLess(self.changed(home, self.screenshot_file("after")), 2000, "home is not back")
        # Home still plays: its sound switch answers, and the back is the game's again.
        browser.follow_touches(self.page, os.path.join(self.scripts, "sound-640x960.txt"), 1)
        self.page.wait_for("window.pawvella.readFile('/run/trace.jsonl') && "
                           "atob(window.pawvella.readFile('/run/trace.jsonl')).includes('\"value\":false')", timeout=10)
        self.assertEqual(self.page.evaluate("history.length"), length)
        self.page.evaluate("history.back()")
        time.sleep(1.0)
        self.assertGreater(self.changed(home, self.screenshot_file("asked-again")), 20000, "no question the second time")
        self.assert_no_page_errors()

    def test_turned_upright(self):
        """A phone started sideways and then turned upright shows what one started upright shows: the
        game fills the page (the design's shape, taken sideways, left bands over a quarter of it)."""
        self.open(360, 740, mobile=True)
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        if not self.page.evaluate("matchMedia('(pointer: coarse)').matches"):
            self.cannot("a phone's page: its driver makes no device whose pointer is a finger")
            return
        time.sleep(1.5)
        upright = self.screenshot_file("upright")
        self.page.close()
        self.open(740, 360, mobile=True)
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        try:
            self.page.turn(360, 740)
        except driver.Unsupported as error:
            self.cannot(f"a turn of the device ({error})")
            return
        time.sleep(1.5)
        self.keep_shot("turned-upright")
        turned = self.screenshot_file("turned")
        result = json.loads(subprocess.run([WEB_ROADS, "compare", upright, turned, str(FAR_LEVEL)],
                                           check=True, capture_output=True, text=True).stdout)
        print(f"turned upright against started upright: mean {result['mean']:.2f}, {result['over']} far")
        self.assertTrue(result["size"], result)
        # The home screen's own movement (the dogs' blinks, the hearts) is all that may differ.
        self.assertLess(result["over"], 360 * 740 * 0.05, result)
        self.assert_no_page_errors()

    def screenshot_file(self, name):
        path = os.path.join(self.work, name + ".png")
        with open(path, "wb") as f:
            f.write(self.page.screenshot())
        return path

    def changed(self, first, second):
        result = json.loads(subprocess.run([WEB_ROADS, "compare", first, second, str(FAR_LEVEL)],
                                           check=True, capture_output=True, text=True).stdout)
        return result["over"]


if __name__ == "__main__":
    unittest.main(verbosity=2)
