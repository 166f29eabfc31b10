"""The install-deps check fails on each kind of gap, names what is missing and where it goes; and it
reads commands out of shell text as a shell would, without taking data for commands."""

import os
import re
import runpy
import subprocess
import sys
import tempfile
import types
import unittest

TOP = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECKER = os.path.join(TOP, "tools", "check-install-deps.py")
INSTALL_DEPS = os.path.join(TOP, "scripts", "install-deps.sh")

# The tool is a script, not a package: its functions are read as it runs, without its main.
checker = types.SimpleNamespace(**runpy.run_path(CHECKER, run_name="check_install_deps"))


def edited_install_deps(folder, edit):
    """A copy of scripts/install-deps.sh with `edit` (text -> text) applied."""
    with open(INSTALL_DEPS, encoding="utf-8") as original:
        text = original.read()
    changed = edit(text)
    assert changed != text, "the edit changed nothing: the test no longer matches the install script"
    path = os.path.join(folder, "install-deps.sh")
    with open(path, "w", encoding="utf-8") as out:
        out.write(changed)
    return path


def without(word):
    return lambda text: re.sub(r"(?<=[\s(])" + re.escape(word) + r"(?=\s)", "", text, count=1)


def moved_to_tests(word):
    def edit(text):
        text = without(word)(text)
        return text.replace("test_packages=(\n", "test_packages=(\n  " + word + "\n", 1)
    return edit


def run_check(top, install_deps):
    done = subprocess.run([sys.executable, CHECKER, "--top", top, "--install-deps", install_deps],
                          capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class CheckCatchesGapsTest(unittest.TestCase):
    def test_a_package_left_out_or_in_the_wrong_group_is_named_with_its_fix(self):
        cases = [
            # what the edit does, the edit, what the report must say
            ("the browser of the web tests", without("chromium"),
             [r"PAWVELLA_CHROMIUM \(find_program at tests/web/CMakeLists.txt:\d+\)", "from the Debian package chromium",
              "add chromium to test_packages"]),
            # (libsdl2-dev would not do: libsdl2-mixer-dev depends on it, so apt installs it all the same.)
            ("a library the game links", without("libpugixml-dev"),
             [r"pugixml_DIR .*from the Debian package libpugixml-dev", "add libpugixml-dev to desktop_packages"]),
            ("a program only a test's shell session runs", without("xdotool"),
             [r"command xdotool \(tests/", "add xdotool to test_packages"]),
            ("the translations' compiler, moved to the test group", moved_to_tests("gettext"),
             [r"MSGFMT \(find_program at cmake/PawvellaTranslations.cmake:\d+\)", "only scripts/install-deps.sh --tests",
              "move it to desktop_packages"]),
        ]
        for what, edit, said in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                status, out = run_check(TOP, edited_install_deps(folder, edit))
                self.assertEqual(status, 1, out)
                for pattern in said:
                    self.assertRegex(out, pattern)

    def test_a_new_look_up_in_any_cmake_file_is_held_to_the_list(self):
        # A tree of one CMake file: its look-ups are found by reading it, whatever they ask for.
        cases = [
            ("find_program(PAWVELLA_TOOL NAMES pawvella-no-such-tool)", r"PAWVELLA_TOOL .*is not installed"),
            ("find_program(PAWVELLA_SORTER sort)\nfind_program(PAWVELLA_CLICKER NAMES xdotool)",
             r"PAWVELLA_CLICKER .*from the Debian package xdotool"),
            ("if(FALSE)\n  find_package(PawvellaNoSuchPackage)\nendif()",
             r"find_package\(PawvellaNoSuchPackage\) \(CMakeLists.txt:4\) is not installed"),
        ]
        for calls, said in cases:
            with self.subTest(calls), tempfile.TemporaryDirectory() as top:
                with open(os.path.join(top, "CMakeLists.txt"), "w") as out:
                    out.write("cmake_minimum_required(VERSION 3.25)\nproject(probe NONE)\n" + calls + "\n")
                status, out = run_check(top, edited_install_deps(top, without("xdotool")))
                self.assertEqual(status, 1, out)
                self.assertRegex(out, said)
                # What the base system has (coreutils' sort) is never a problem.
                self.assertNotIn("PAWVELLA_SORTER", out)


class WebSourcesTest(unittest.TestCase):
    def test_a_folder_read_from_the_fetched_tree_must_be_one_the_fetch_script_unpacks(self):
        with tempfile.TemporaryDirectory() as top:
            os.makedirs(os.path.join(top, "scripts"))
            with open(os.path.join(top, "scripts", "fetch-web-deps.sh"), "w") as out:
                out.write('packages=(\n  "some@1.0.0 ' + "a" * 64 + ' src/lib lib"\n)\n')
            with open(os.path.join(top, "CMakeLists.txt"), "w") as out:
                out.write('add_library(a "${PAWVELLA_WEB_DEPS}/lib/a.c" "${PAWVELLA_WEB_DEPS}/other/b.c")\n')
            problems = checker.web_sources_problems(top, ["CMakeLists.txt"])
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("${PAWVELLA_WEB_DEPS}/other/", problems[0])


class ShellCommandsTest(unittest.TestCase):
    def test_commands_are_the_words_where_a_command_stands(self):
        cases = [
            # shell text, commands it runs
            ("a | b && c; d || e &", ["a", "b", "c", "d", "e"]),
            ('x="$(dirname "$0")"; wid=$(findit --name y)', ["dirname", "findit"]),
            ("FOO=1 BAR=2 tool --frame 2>&1 >/dev/null", ["tool"]),
            ("CC=clang CXX=clang++ cmake -S .", ["clang", "clang++", "cmake"]),
            ("timeout 120 xvfb-run -a -s '-screen 0 640x480x24' sh run.sh", ["timeout", "xvfb-run", "sh"]),
            ("sudo_cmd=()\n\"${sudo_cmd[@]}\" apt-get install", []),
            ('command -v lame >/dev/null 2>&1', ["lame"]),
            ('for tool in sox sqlite3; do\n  command -v "$tool" >/dev/null || exit 1\ndone', ["sox", "sqlite3"]),
            ("if [ -x f ]; then\n  grep -q x f\nfi", ["grep"]),
        ]
        for text, expected in cases:
            with self.subTest(text):
                found = [c for c in checker.shell_commands(text) if checker.is_command_word(c)]
                self.assertEqual(found, expected)

    def test_data_is_not_taken_for_commands(self):
        cases = [
            # shell text, words that must not be commands
            ("packages=(\n  libfoo-dev bar  # a comment\n  baz\n)\ntool", ["libfoo-dev", "bar", "baz"]),
            ('case "$how" in\n  freeze) kill -STOP $s ;;\n  freeze-then-stop|end) kill $s ;;\nesac\nwait', ["freeze", "freeze-then-stop", "end"]),
            ("waitfor() { grep -q x f; }\nwaitfor y", ["waitfor"]),
            ("echo $((X + 160)) FF0000 'quoted words here'", ["X", "FF0000", "quoted"]),
            ("python3 - <<'EOF'\nprint(figures)\nEOF\nls", ["print", "figures"]),
        ]
        for text, not_commands in cases:
            with self.subTest(text):
                found = checker.shell_commands(text)
                for word in not_commands:
                    self.assertNotIn(word, found)

    def test_the_commands_a_test_gives_the_shell_are_read_out_of_its_cpp(self):
        source = r'''
const char* kSession = R"SH(
shoot() { import -window root "$1"; }
shoot a.png
)SH";
void run() {
    if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
    const std::string command = "sox " + quoted(name) + " -t raw - 2>/dev/null";
    const std::string missing = testsupport::missingTool({"xvfb-run", "xdotool"});
}
'''
        found = []
        for text in checker.cpp_shell_texts(source):
            found += checker.shell_commands(text)
        found = [c for c in found if checker.is_command_word(c)]
        for command in ("import", "lame", "sox", "xvfb-run", "xdotool"):
            self.assertIn(command, found)
        for word in ("is", "not", "installed", "raw"):
            self.assertNotIn(word, found)


if __name__ == "__main__":
    unittest.main()
