#!/usr/bin/env python3
"""What the web edition keeps in the browser, when the browser will not keep it: a full store, no
IndexedDB at all, records that point out of the stored folder; and sound that something outside cut.
The same cases in every engine (ENGINE), run by CTest one at a time like web_play_test.py's.
"""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import driver  # noqa: E402
import web_play_test  # noqa: E402
from web_play_test import ENGINE, SOUNDING_RMS  # noqa: E402

# A store that is full: every write the page asks of IndexedDB fails, and its transaction is aborted,
# as the browser does when the origin's quota is spent. (A real quota is an engine's own setting, which
# only one engine's driver reaches; this refuses the same way in each.)
FULL_STORE = r"""
(() => {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function(...args) {
    const request = put.apply(this, args);
    this.transaction.abort();
    return request;
  };
})();
"""

# A browser without IndexedDB (some private modes, some embedded views).
NO_INDEXEDDB = r"""
(() => {
  for (const holder of [window, Object.getPrototypeOf(window)]) {
    try { Object.defineProperty(holder, 'indexedDB', {get: () => undefined, configurable: true}); } catch (e) {}
  }
})();
"""

# The web edition names no place of its own yet: the game's default sentence.
SAVED = "Your image was saved to your photos!"
# The saved notice's words on a 640 x 960 frame (left, top, right, bottom): each edition names the place
# its photos go, so only the panel and the photo's small picture are compared.
SAVED_WORDS = (250, 600, 540, 790)
NOT_SAVED = "Your image was unable to be saved. Please check your device storage and try again."


def alerts(events):
    return [e.get("arg") for e in events if e["ev"] == "system" and e.get("call") == "popAlertDialog"]


class WebStorageTest(web_play_test.WebPlayTest):

    def photo_script(self):
        """The road as far as the photo, then a shot of the notice that answers it."""
        with open(os.path.join(self.scripts, "road.txt")) as f:
            lines = f.read().splitlines()
        camera = max(i for i, line in enumerate(lines) if line.startswith("tap 500.00 80.00"))
        script = "\n".join(lines[:camera + 1] + ["wait 1.0", "shot notice.png"]) + "\n"
        with open(os.path.join(self.scripts, "photo.txt"), "w") as f:
            f.write(script)
        return "photo.txt"

    def native_notice(self, script, saved):
        """The notice of the same script played natively, its photo saved, or not: a pictures folder
        that is a file, as a desktop whose disk cannot take the photo."""
        folder = os.path.join(self.work, "native-saved" if saved else "native-not-saved")
        for sub in ("data", "pictures", "shots"):
            os.makedirs(os.path.join(folder, sub))
        pictures = os.path.join(folder, "pictures")
        if not saved:
            pictures = os.path.join(folder, "a-file")
            with open(pictures, "w") as f:
                f.write("not a folder")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR="/tmp", LC_ALL="C")
        run = subprocess.run(
            [web_play_test.PROGRAM, "--headless", "--frame", "640x960", "--assets", web_play_test.ASSETS,
             "--data-dir", os.path.join(folder, "data"), "--pictures-dir", pictures,
             "--shot-dir", os.path.join(folder, "shots"), "--script", os.path.join(self.scripts, script)],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        return os.path.join(folder, "shots", "notice.png")

    def page_log(self):
        return self.page.evaluate("window.pawvella.log") or []

    def test_full_store(self):
        """With the browser's storage full, the photo's notice says it was not saved (the picture the
        desktop shows when its disk is full), nothing is downloaded, and every refused write is logged:
        the settings as well as the photo."""
        script = self.photo_script()
        native = self.native_notice(script, saved=False)
        self.open(640, 960)
        self.page.add_pre_script(FULL_STORE)
        events = self.play_script(script, errors_logged=["[error] photo: cannot save "])
        self.assertEqual(alerts(events), [NOT_SAVED])
        self.assertEqual([e for e in events if e["ev"] == "file"], [], "a photo traced as kept")
        self.assert_shows_as("notice.png", native)
        log = self.page_log()
        self.assertTrue([line for line in log if line.startswith("[album] cannot keep")], log)
        self.assertTrue([line for line in log if line.startswith("[storage] cannot store /data")], log)
        self.assertEqual(self.page.evaluate("window.pawvella.listDir('/pictures/Pawvella')") or [], [],
                         "a photo not kept is not left behind")
        with self.assertRaises(driver.DriverError, msg="a photo not kept is not downloaded either"):
            self.page.wait_download(timeout=3)
        self.assert_no_page_errors()

    def test_no_indexeddb(self):
        """Without IndexedDB the game starts and plays to the photo, which downloads and is told as saved;
        one log line says the settings last for the visit."""
        script = self.photo_script()
        native = self.native_notice(script, saved=True)
        self.open(640, 960)
        self.page.add_pre_script(NO_INDEXEDDB)
        events = self.play_script(script)
        self.assertEqual(self.page.evaluate("typeof indexedDB"), "undefined")
        self.assertEqual(alerts(events), [SAVED])
        self.assert_shows_as("notice.png", native, skip=SAVED_WORDS)
        told = [line for line in self.page_log() if line.startswith("[storage]")]
        self.assertEqual(len(told), 1, told)
        self.assertIn("last until the page is closed", told[0])
        path = self.page.wait_download(timeout=30)
        self.assertTrue(path.endswith(".jpg"), path)
        self.assert_no_page_errors()

    def test_foreign_records(self):
        """A stored record whose path leads out of the data folder (another page's doing, or a damaged
        store) is left out with a log line; the packaged catalogue it points at is untouched, and the
        game starts as before, on the next visit too."""
        self.open(640, 960)
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        packaged = self.page.evaluate("window.pawvella.readFile('/assets/dress.db')")
        planted = self.page.evaluate("""new Promise((resolve, reject) => {
            const request = indexedDB.open('/data', 21);
            request.onerror = () => reject(String(request.error));
            request.onsuccess = () => {
              const transaction = request.result.transaction(['FILE_DATA'], 'readwrite');
              const store = transaction.objectStore('FILE_DATA');
              const bytes = new TextEncoder().encode('not a catalogue');
              for (const path of ['/data/../assets/dress.db', '/assets/sd/bg/home_bg.jpg', '/data/./x'])
                store.put({timestamp: new Date(), mode: 33206, contents: bytes}, path);
              transaction.oncomplete = () => { request.result.close(); resolve(true); };
              transaction.onabort = () => reject(String(transaction.error));
            };
        })""")
        self.assertTrue(planted)
        for visit in ("the next visit", "the one after"):
            with self.subTest(visit):
                events = self.play_script(self.photo_script())
                self.assertEqual(browser.scenes_traced(self.page)[:2], ["Home", "Select"])
                self.assertEqual(self.page.evaluate("window.pawvella.readFile('/assets/dress.db')"), packaged)
                left_out = [line for line in self.page_log() if line.startswith("[storage] left out")]
                self.assertEqual(len(left_out), 3, left_out)
                self.assertEqual(alerts(events), [SAVED])
        self.assert_no_page_errors()

    def test_sound_after_interruption(self):
        """Sound cut from outside while the page shows (a call, a voice assistant) comes back at the
        child's next touch, not before: home's music is heard again."""
        self.open(640, 960)
        self.record_sound()
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        tap = self.page.tap
        # A touch on the sky, where home has no button: it only turns the sound on.
        tap(320, 40)
        self.page.wait_for(f"window.__heard.filter(b => b.rms > {SOUNDING_RMS}).length > 10", timeout=60)

        self.page.evaluate("window.pawvellaAudio.context.suspend().then(() => true)")
        cut = self.page.evaluate("performance.now()")
        time.sleep(1.5)
        # A suspended graph plays nothing (its analyser keeps showing its last block, so the state tells).
        silent = self.page.evaluate(f"window.__heard.filter(b => b.ms > {cut} + 200)")
        self.assertTrue(silent)
        self.assertEqual({b["state"] for b in silent}, {"suspended"}, "the sound came back by itself")

        tap(320, 40)
        touched = self.page.evaluate("performance.now()")
        self.page.wait_for(f"window.__heard.filter(b => b.ms > {touched} && b.state === 'running' && "
                           f"b.rms > {SOUNDING_RMS}).length > 10", timeout=30)
        self.assertEqual(self.page.evaluate("window.pawvellaAudio.context.state"), "running")
        self.assert_no_page_errors()


web_play_test.only_own_cases(WebStorageTest)


if __name__ == "__main__":
    unittest.main()
