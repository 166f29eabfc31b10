#!/usr/bin/env python3
"""The child's album in the browser: photos taken on one visit are in the album on the next (from the
browser's storage), their small pictures show as the desktop shows the same photos, and a photo a
grown-up deletes through the check leaves the browser's storage too. In every engine (ENGINE), run by
CTest one case at a time like web_play_test.py's.
"""

import base64
import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_play_test  # noqa: E402

STORED_NAMES = """new Promise((resolve, reject) => {
  const request = indexedDB.open('pawvella-album', 1);
  request.onerror = () => reject(String(request.error));
  request.onsuccess = () => {
    const keys = request.result.transaction('photos').objectStore('photos').getAllKeys();
    keys.onsuccess = () => { request.result.close(); resolve(keys.result.map(String).sort()); };
    keys.onerror = () => reject(String(keys.error));
  };
})"""

# Home, the album button, the newest photo, its delete button: the grown-ups' check is open.
TO_THE_CHECK = ["wait 0.3", "tap 453 80", "wait 0.5", "shot grid.png", "tap 116 650", "wait 0.5",
                "shot photo.png", "tap 580 900", "wait 0.5"]


class WebAlbumTest(web_play_test.WebPlayTest):

    def write_script(self, name, lines):
        with open(os.path.join(self.scripts, name), "w") as f:
            f.write("\n".join(lines) + "\n")
        return name

    def two_photos(self):
        """The road as far as the photo, then another photo on the next background."""
        with open(os.path.join(self.scripts, "road.txt")) as f:
            lines = f.read().splitlines()
        camera = max(i for i, line in enumerate(lines) if line.startswith("tap 500.00 80.00"))
        return self.write_script("two-photos.txt", lines[:camera + 1] + [
            "wait 1.1", "tap 320 80", "wait 1.1", "tap 500 80", "wait 1.2"])

    def native_shot(self, photos, script, shot, visits=1):
        """`shot` of `script` played natively over an album holding the same photos, on the last of
        `visits` (from the second on, the small pictures are the ones kept on the first)."""
        folder = os.path.join(self.work, "native-" + os.path.splitext(script)[0])
        for sub in ("data", "pictures/Pawvella", "shots"):
            os.makedirs(os.path.join(folder, sub))
        for name, data in photos.items():
            with open(os.path.join(folder, "pictures", "Pawvella", name), "wb") as f:
                f.write(data)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR="/tmp", LC_ALL="C")
        for _ in range(visits):
            run = subprocess.run(
                [web_play_test.PROGRAM, "--headless", "--frame", "640x960", "--assets", web_play_test.ASSETS,
                 "--data-dir", os.path.join(folder, "data"), "--pictures-dir", os.path.join(folder, "pictures"),
                 "--shot-dir", os.path.join(folder, "shots"), "--script", os.path.join(self.scripts, script)],
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
            self.assertEqual(run.returncode, 0, run.stderr.decode())
        return os.path.join(folder, "shots", shot)

    def album_files(self):
        return sorted(self.page.evaluate("window.pawvella.listDir('/pictures/Pawvella')") or [])

    def test_album(self):
        """Two photos, then on the next visit the album: both small pictures as the desktop draws them,
        newest first; the check left unanswered deletes nothing; its right answer deletes the newest, in
        the page and in the browser's storage, and the older one is there on the visit after."""
        self.open(640, 960)
        events = self.play_script(self.two_photos())
        self.assertEqual(len([e for e in events if e["ev"] == "file"]), 2, events)
        stored = self.page.evaluate(STORED_NAMES)
        self.assertEqual(len(stored), 2, stored)
        self.assertTrue(all(re.fullmatch(r"[0-9]+\.jpg", name) for name in stored), stored)

        # The next visit: the album comes back from the browser's storage.
        to_check = self.write_script("to-check.txt", TO_THE_CHECK)
        events = self.play_script(to_check)
        self.assertEqual([e["name"] for e in events if e["ev"] == "scene"], ["Home", "Album"])
        self.assertEqual([e.get("photos") for e in events if e["ev"] == "album" and "page" in e], [2])
        self.assertEqual([e.get("photo") for e in events if e["ev"] == "album" and "photo" in e],
                         ["/pictures/Pawvella/" + stored[1]], "the newest first")
        self.assertEqual(self.album_files(), stored)
        photos = {name: base64.b64decode(self.page.evaluate(
            f"window.pawvella.readFile('/pictures/Pawvella/{name}')")) for name in stored}
        self.assert_shows_as("grid.png", self.native_shot(photos, to_check, "grid.png"))
        self.assertEqual(self.page.evaluate(STORED_NAMES), stored, "an open check deletes nothing")

        # The check's numbers come from the game's seeded dice: the same steps meet the same question.
        gate = [e for e in events if e["ev"] == "gate"]
        self.assertEqual(len(gate), 1, events)
        first, second = map(int, re.search(r"(\d+) \+ (\d+)", gate[0]["question"]).groups())
        answers = [int(a) for a in gate[0]["answers"].split()]
        right = answers.index(first + second)
        events = self.play_script(self.write_script("delete.txt", TO_THE_CHECK + [
            f"tap {320 + (right - 1) * 140} 460", "wait 0.5", "shot after.png"]))
        self.assertEqual([e["path"] for e in events if e["ev"] == "deleted"], ["/pictures/Pawvella/" + stored[1]])
        self.assertEqual(self.album_files(), stored[:1])
        deadline = time.monotonic() + 30
        while self.page.evaluate(STORED_NAMES) != stored[:1] and time.monotonic() < deadline:
            time.sleep(0.25)
        self.assertEqual(self.page.evaluate(STORED_NAMES), stored[:1], "the browser's storage forgot it")
        # The grid now draws the small picture kept on the visit before, which the browser's own encoder
        # made (its colours subsampled, unlike the desktop's): fine detail lies further apart than a
        # picture drawn the same way does, the picture as a whole no further.
        self.assert_shows_as("after.png", self.native_shot({stored[0]: photos[stored[0]]},
                                                           self.write_script("grid.txt", TO_THE_CHECK[:4]),
                                                           "grid.png", visits=2), far_level=48)
        events = self.play_script(self.write_script("again.txt", TO_THE_CHECK[:4]))
        self.assertEqual([e.get("photos") for e in events if e["ev"] == "album" and "page" in e], [1])
        self.assert_no_page_errors()


web_play_test.only_own_cases(WebAlbumTest)


if __name__ == "__main__":
    unittest.main()
