#!/usr/bin/env python3
"""The web edition played with keys alone, in every engine (ENGINE): the page hands Tab, the arrows, Enter
and Space to the game, which moves its focus ring and presses what it holds. The keys are sent to the page
as keyboard events from script, which every engine's driver can do; the game reads them as the browser's
own keys.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import web_play_test  # noqa: E402

PRESS = """(key => {
  for (const type of ['keydown', 'keyup'])
    window.dispatchEvent(new KeyboardEvent(type, {key, bubbles: true, cancelable: true}));
  return true;
})"""


class WebKeysTest(web_play_test.WebPlayTest):

    def press(self, key):
        self.page.evaluate(f"{PRESS}({key!r})")
        time.sleep(0.3)

    def test_keys_road(self):
        """Enter alone on home opens the dogs, Enter again picks the first and opens the spa; Tab shows the
        ring without pressing anything."""
        self.open(640, 960)
        self.page.navigate(self.game_url(headless=False))
        self.page.wait_for("window.pawvella && window.pawvella.ready", timeout=120)
        time.sleep(0.6)  # past home's first moments, when presses get no answer
        before = self.page.screenshot()
        self.press("Tab")
        ring = self.page.screenshot()
        self.assertNotEqual(before, ring, "Tab drew no ring")
        self.assertEqual(browser.scenes_traced(self.page), ["Home"], "Tab pressed something")
        self.press("Enter")
        self.page.wait_for("window.pawvella.readFile('/run/trace.jsonl') && "
                           "atob(window.pawvella.readFile('/run/trace.jsonl')).includes('\"Select\"')", timeout=30)
        time.sleep(0.6)
        self.press("Enter")
        self.page.wait_for("atob(window.pawvella.readFile('/run/trace.jsonl')).includes('\"Spa\"')", timeout=30)
        self.assertEqual(browser.scenes_traced(self.page), ["Home", "Select", "Spa"])
        self.assert_no_page_errors()


# Only this file's cases: the road's own run in web_play_test.py.
for name in [n for n in dir(web_play_test.WebPlayTest) if n.startswith("test_")]:
    if getattr(WebKeysTest, name) is getattr(web_play_test.WebPlayTest, name):
        setattr(WebKeysTest, name, None)


if __name__ == "__main__":
    unittest.main()
