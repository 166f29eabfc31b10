#!/usr/bin/env python3
"""The web edition's font is cut down to the letters its texts use (tools/web_package.py): every letter
of a text stays, and a text the font has no letter for stops the build, naming the letter and the text,
instead of showing a box in a child's language.
"""

import os
import re
import runpy
import shutil
import subprocess
import tempfile
import types
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT = os.path.join(TOP, "assets", "Marker Felt.ttf")
TOOLS = {"pyftsubset": os.environ.get("PYFTSUBSET", "pyftsubset"), "ttx": os.environ.get("TTX", "ttx")}

# The tool is a script, not a package: its functions are read as it runs, without its main.
web_package = types.SimpleNamespace(
    **runpy.run_path(os.path.join(TOP, "tools", "web_package.py"), run_name="web_package"))


def letters_of(font):
    cmap = subprocess.run([TOOLS["ttx"], "-q", "-t", "cmap", "-o", "-", font],
                          check=True, capture_output=True, text=True).stdout
    return {chr(int(code, 16)) for code in re.findall(r'<map code="(0x[0-9a-fA-F]+)"', cmap)}


class FontSubsetTest(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="pawvella-font-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def test_keeps_every_letter_of_the_texts_and_little_else(self):
        texts = ["Möchtest du das Spiel wirklich beenden?", "Игра не загрузилась", "Îți place? Șapcă, ţ",
                 "Çok güzel, ğ ı İ", "Ærlig talt, ø å"]
        subset = web_package.subset_font(FONT, texts, self.work, TOOLS)
        has = letters_of(subset)
        wanted = set("".join(texts) + web_package.ALWAYS_DRAWN)
        self.assertEqual(wanted - has, set())
        self.assertLess(len(has - wanted), 10, sorted(has - wanted))
        self.assertLess(os.path.getsize(subset), os.path.getsize(FONT) / 5)

    def test_a_letter_the_font_lacks_stops_the_build_naming_it(self):
        cases = [("Greek", "Καλημέρα", "U+039A"), ("Chinese", "游戏", "U+6E38")]
        for script, text, named in cases:
            with self.subTest(script), self.assertRaises(SystemExit) as stopped:
                web_package.subset_font(FONT, ["Hello", text], self.work, TOOLS)
            self.assertIn(named, str(stopped.exception))
            self.assertIn(repr(text), str(stopped.exception))


if __name__ == "__main__":
    unittest.main(verbosity=2)
