#!/usr/bin/env python3
"""What the web edition keeps on the device when the network does not give it the build's files: a
network that answers with a page of its own (a hotel's or a school's sign-in page) in place of a file,
a site caught half-way through a deploy, and a kept copy that turns out broken. The same cases in every
engine (ENGINE), run by CTest one at a time like web_play_test.py's.
"""

import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_play_test  # noqa: E402
from web_play_test import SITE  # noqa: E402

# What a captive portal sends for any address until its form is filled in.
PORTAL = b"<!doctype html><html><head><title>Sign in</title></head><body><form>Accept the terms</form></body></html>"

READY = "window.pawvella && window.pawvella.ready"

# Asks the site for its worker (as the page does at every visit), waits until what it gives is kept or
# not, and says which versions are kept and whether a worker serves or waits to serve.
KEEP = r"""(async () => {
  const registration = await navigator.serviceWorker.register('sw.js');
  if (!registration.installing) {
    try { await registration.update(); } catch (e) {}
  }
  while (registration.installing) await new Promise((done) => setTimeout(done, 50));
  const kept = (await caches.keys()).filter(n => n.startsWith('pawvella-')).sort();
  return {kept: kept, active: !!registration.active, waiting: !!registration.waiting};
})()"""

KEPT = "caches.keys().then(names => names.filter(n => n.startsWith('pawvella-')).sort())"

# Puts a page of some other site in place of one file of the kept version, as an older worker that
# checked nothing would have kept it.
SPOIL = r"""(async (name, text) => {
  const kept = (await caches.keys()).filter(n => n.startsWith('pawvella-'));
  const cache = await caches.open(kept[0]);
  const url = new URL(name, location.href).href;
  if (!(await cache.match(url))) return 'not kept: ' + url;
  await cache.put(url, new Response(text, {headers: {'Content-Type': 'text/html'}}));
  return kept.length;
})"""


class WebKeepTest(web_play_test.WebPlayTest):

    def keep(self):
        return self.page.evaluate(KEEP)

    def cache_of(self, site):
        """The name of the cache the worker of that build keeps its version in."""
        with open(os.path.join(site, "sw.js")) as f:
            return "pawvella-" + re.search(r'const VERSION = "([^"]+)"', f.read()).group(1)

    def assert_plays_offline(self, url):
        """The kept version, alone, starts with no error."""
        thrown = len(self.page.errors())
        self.visit_offline(url)
        # The browser's own note that it could not ask the server for a newer worker is what no network
        # means; any other error is the page's.
        errors = [e for e in self.page.errors()[thrown:] if not e.startswith("network ")]
        self.assertEqual(errors, [], "the page's errors on the visit with no network")

    def test_portal_first_visit(self):
        """The first visit through a sign-in page that answers for the program: that version is not kept
        (before, the sign-in page was kept as the program and every later visit failed); once the
        network is honest, the next visit plays and keeps the build's files, which play offline."""
        portal = os.path.join(self.work, "portal")
        shutil.copytree(SITE, portal)
        with open(os.path.join(portal, "pawvella.wasm"), "wb") as f:
            f.write(PORTAL)
        # Dated before the build's file, so that the server does not call the build's unchanged since the
        # browser's copy (a portal's answers are not kept by the browser's cache).
        os.utime(os.path.join(portal, "pawvella.wasm"), (0, 0))
        self.server.site = portal
        self.open(640, 960)
        url = self.game_url(headless=False)
        self.page.navigate(url)
        self.page.wait_for("document.readyState === 'complete'", timeout=60)
        self.assertEqual(self.keep(), {"kept": [], "active": False, "waiting": False})

        self.server.site = SITE
        self.page.navigate(url)
        self.page.wait_for(READY, timeout=120)
        self.assertEqual(self.keep()["kept"], [self.cache_of(SITE)])
        self.page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", timeout=120)
        self.assert_plays_offline(url)

    def test_half_deploy(self):
        """A visit while a deploy is half done (the new worker, page, script and program, the old data
        package): the new version is not kept and the old one goes on serving; once the deploy is done,
        the new version is kept and taken at the next visit."""
        self.open(640, 960)
        url = self.game_url(headless=False)
        self.page.navigate(url)
        self.page.wait_for(READY, timeout=120)
        self.page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", timeout=120)
        old = self.page.evaluate(KEPT)
        self.assertEqual(len(old), 1, old)

        # The next build packs one more byte; the half-done deploy still serves the old package.
        newer = self.make_version("newer", title="Pawvella, newer", more_data=b"\0")
        half = os.path.join(self.work, "half")
        shutil.copytree(newer, half)
        shutil.copyfile(os.path.join(SITE, "pawvella.data"), os.path.join(half, "pawvella.data"))
        self.server.site = half
        self.page.navigate(url)
        self.page.wait_for(READY, timeout=120)
        self.assertEqual(self.keep(), {"kept": old, "active": True, "waiting": False})
        self.assertEqual(self.page.evaluate("document.title"), "Pawvella")

        self.server.site = newer
        self.page.navigate(url)
        self.page.wait_for(READY, timeout=120)
        self.assertEqual(self.keep(), {"kept": sorted(old + [self.cache_of(newer)]), "active": True, "waiting": True})
        self.page.navigate("about:blank")
        time.sleep(1.0)
        self.page.navigate(url)
        self.page.wait_for(READY, timeout=120)
        self.assertEqual(self.page.evaluate("document.title"), "Pawvella, newer")
        self.assertEqual(self.page.evaluate(KEPT), [self.cache_of(newer)])

    def test_broken_copy_mended(self):
        """A kept copy with a page of another site in place of one of its files (each of the three the
        program needs, in turn): the page drops the copy, loads once from the network and plays, with no
        touch, and keeps a good copy again, which plays offline."""
        self.open(640, 960)
        url = self.game_url(headless=False)
        self.page.navigate(url)
        self.page.wait_for(READY, timeout=120)
        for name in ("pawvella.wasm", "pawvella.data", "pawvella.js"):
            self.page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", timeout=120)
            self.assertEqual(self.page.evaluate(f"{SPOIL}({name!r}, {PORTAL.decode()!r})"), 1, name)
            self.page.navigate(url)
            # Started, or stopped for good (a page that gives up says so in its status).
            self.page.wait_for("window.pawvella && (window.pawvella.ready || window.pawvella.status !== null)",
                               timeout=120)
            log = "\n".join(self.page.evaluate("window.pawvella.log") or [])
            self.assertTrue(self.page.evaluate(READY), f"{name} spoilt: the game did not start\n{log}")
            self.assertFalse(self.page.evaluate("!!navigator.serviceWorker.controller"),
                             f"{name} spoilt: the mended visit comes from the network")
        self.page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", timeout=120)
        self.assert_plays_offline(url)


if __name__ == "__main__":
    unittest.main(verbosity=2)
