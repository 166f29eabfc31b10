#!/usr/bin/env python3
"""Checks that everything the build and the tests look for comes from a Debian package that
scripts/install-deps.sh installs, in the right group. Usage:
    tools/check-install-deps.py [--top DIR] [--install-deps SCRIPT]

A machine that has been used for other work has packages no script installed; a build there passes and
a fresh machine fails. So nothing here asks "is it installed": each thing found is traced to the package
that owns its file (dpkg -S), and that package must be one install-deps.sh names, or one that a named
package depends on (following only what apt would pick on a fresh machine: the first of alternatives,
never recommends), or part of every Debian system (Essential, or Priority required).

What is looked for:
  - the CMake files, configured twice in scratch folders: as scripts/play.sh does (no tests, so the
    desktop group) and with everything on (the test group, with a stand-in web site so that the browser
    tests' look-ups run too). Every file path in the cache is a thing found: find_program,
    find_library, find_path results, the modules' own look-ups behind find_package, the pkg-config
    modules' libraries, each config-mode package's config file, the compilers and the tools. Every
    find_*/pkg_* call of every CMake file is also read from the source; the ones neither configure
    reached (the web edition's, or a branch this machine does not take) are run alone in a probe project.
    Those of the web edition are thus resolved for the host: stricter than emscripten needs, never looser.
    What emscripten's toolchain finds itself (its compilers, its sysroot, node) ships with, or is
    depended on by, the emscripten package; its commands (emcmake, node) are checked as commands.
  - the commands the scripts, CI, the tools and the tests run: the command words of every shell script
    and shell snippet (the tests' sessions, their std::system and popen strings, `command -v` and
    missingTool() probes, `for t in ...; do command -v "$t"` loops), the programs the Python tools start,
    and CMake's COMMAND words. A command is looked up on Debian's default PATH, so a copy under
    /usr/local or a user's own folder does not count.
  - the files under /usr they name by their full path (the fonts the tests lay out, googletest's
    sources for the web build), where present.
The registry sources of the web edition (scripts/fetch-web-deps.sh) are not Debian packages: they are
pinned there by version and checksum. What is checked of them is that their client (npm) is installed
by the test group, and that every folder the CMake files read from the fetched tree is one the fetch
script unpacks.

Exit status 0 when everything is accounted for; 1 with one line per problem and how to fix it.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

DEBIAN_PATH = "/usr/local/sbin:/usr/sbin:/usr/bin:/sbin:/bin"
# A fresh Debian's PATH, without /usr/local: what a package installed is what counts.
PACKAGE_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"

DESKTOP, TESTS = "desktop", "tests"

# Commands used only when present, to go faster or report more; nothing fails or is skipped without them.
OPTIONAL_COMMANDS = {
    "ccache": "scripts/web.sh compiles through it when there is one",
    "brotli": "bench/web_costs.py adds compressed sizes when there is one",
}

SHELL_WORDS = set("""
    if then else elif fi for while until do done case esac in function select time ! { } [[ ]]
    cd echo printf read set shift export local return exit test [ true false trap wait eval exec source .
    command type unset declare readonly let shopt getopts break continue alias ulimit umask pwd hash
    builtin times jobs fg bg kill mapfile readarray
""".split())
# Words that run the rest of the line as another command.
PREFIX_COMMANDS = {
    "sudo": 0, "nohup": 0, "nice": 0, "env": 0, "exec": 0, "timeout": 1, "xvfb-run": 0, "xargs": 0,
}
PREFIX_OPTIONS_WITH_VALUE = {"env": {"-u"}, "xvfb-run": {"-s", "-n", "-e", "-f", "-p", "-w"},
                             "timeout": {"-s", "-k"}, "xargs": {"-n", "-I", "-d", "-P"}}
REDIRECTION = re.compile(r"^\d*(>>?|<<<?|<|>&|<&|&>>?|>\|)$")
PUNCTUATION = ";&|()<>"


# ---------------------------------------------------------------- shell

def _tokens(line):
    lexer = shlex.shlex(line, posix=True, punctuation_chars=PUNCTUATION)
    lexer.whitespace_split = True
    lexer.commenters = "#"
    return list(lexer)


def _logical_lines(text):
    """Lines joined where a quote or a backslash continues them."""
    pending = ""
    for line in text.splitlines():
        pending = pending + "\n" + line if pending else line
        if pending.endswith("\\"):
            pending = pending[:-1]
            continue
        try:
            tokens = _tokens(pending)
        except ValueError:  # an open quote: the next line continues it
            continue
        yield pending, tokens
        pending = ""
    if pending:
        try:
            yield pending, _tokens(pending.replace('"', " ").replace("'", " "))
        except ValueError:
            pass


def _substitutions(token):
    """The insides of $( ... ) and backquotes within one word."""
    found = []
    i = 0
    while True:
        start = token.find("$(", i)
        if start < 0:
            break
        if token.startswith("$((", start):
            i = start + 3
            continue
        depth, j = 1, start + 2
        while j < len(token) and depth:
            depth += {"(": 1, ")": -1}.get(token[j], 0)
            j += 1
        found.append(token[start + 2:j - 1 if depth == 0 else j])
        i = j
    found.extend(re.findall(r"`([^`]*)`", token))
    return found


def _variable(word):
    m = re.fullmatch(r"\$\{?(\w+)\}?", word)
    return m.group(1) if m else None


ARITHMETIC = re.compile(r"\$\(\((?:[^()]|\([^()]*\))*\)\)")


def _without_heredocs(text):
    """The text with each here-document's body left out (what it feeds is data, not commands)."""
    kept, ending = [], None
    for line in text.splitlines():
        if ending is not None:
            if line.strip() == ending:
                ending = None
            continue
        kept.append(line)
        m = re.search(r"<<-?\s*(['\"]?)(\w+)\1", line)
        if m and "<<<" not in line:
            ending = m.group(2)
    return "\n".join(kept)


def shell_parts(text):
    """(command words, function names) of a shell text: each word that stands where a command does."""
    commands, functions, loops = [], set(), {}
    text = ARITHMETIC.sub("0", _without_heredocs(text))

    def add(word):
        name = _variable(word)
        for value in (loops.get(name, []) if name is not None else [word]):
            if value not in commands:
                commands.append(value)

    def simple(words):
        words = _without_redirections(words)
        while words and (words[0] in ("!", "{", "}", "then", "else", "do", "time", "elif", "if", "while", "until")
                         or re.match(r"^\w+=", words[0])):
            compiler = re.match(r"^(CC|CXX)=(.+)$", words[0])
            if compiler:  # the compiler a build is told to use
                add(compiler.group(2))
            words = words[1:]
        if not words:
            return
        word = words[0]
        if word == "for" and len(words) >= 3 and words[2] == "in":
            loops[words[1]] = words[3:]
            return
        if word in ("for", "select", "case", "esac", "done", "fi"):
            return
        if word == "command" and len(words) >= 3 and words[1] == "-v":
            for queried in words[2:]:
                add(queried)
            return
        if word in PREFIX_COMMANDS:
            add(word)
            rest, skip_values = words[1:], PREFIX_OPTIONS_WITH_VALUE.get(word, set())
            positional = PREFIX_COMMANDS[word]
            while rest:
                if rest[0] in skip_values:
                    rest = rest[2:]
                elif rest[0].startswith("-") or re.match(r"^\w+=", rest[0]):
                    rest = rest[1:]
                elif positional:
                    positional -= 1
                    rest = rest[1:]
                else:
                    break
            simple(rest)
            return
        add(word)

    tokens = []
    for _, line_tokens in _logical_lines(text):
        tokens += line_tokens + [";"]
    words, cases, pattern, array = [], 0, False, 0
    for i, token in enumerate(tokens):
        following = tokens[i + 1] if i + 1 < len(tokens) else ""
        for inner in _substitutions(token):
            inner_commands, inner_functions = shell_parts(inner)
            functions |= inner_functions
            for command in inner_commands:
                add(command)
        if array:  # the words of name=( ... ) are data
            array += token.count("(") - token.count(")") if all(c in PUNCTUATION for c in token) else 0
            continue
        if token.endswith("=") and following.startswith("(") and not words:
            array = 1 if following == "(" else 0
            words.append(token)
            continue
        if pattern:  # a case item's patterns, up to its ")"
            if token == "esac":
                cases, pattern = max(0, cases - 1), False
            elif token.startswith(")"):
                pattern = False
            continue
        if REDIRECTION.match(token):
            words.append(token)
            continue
        if token and all(c in PUNCTUATION for c in token):
            if token in ("(", "()") and len(words) == 1 and (token == "()" or following == ")"):
                functions.add(words[0])  # name() { ... }
                words = []
                continue
            simple(words)
            if words[:1] == ["case"]:
                cases += 1
                pattern = True
            if ";;" in token and cases:
                pattern = True
            words = []
            continue
        if token == "esac" and not words:
            cases = max(0, cases - 1)
        if token == "in" and words[:1] == ["case"]:
            cases += 1
            pattern = True
            words = []
            continue
        words.append(token)
    return commands, functions


def shell_commands(text):
    commands, functions = shell_parts(text)
    return [c for c in commands if c not in functions]


def _without_redirections(words):
    kept, skip = [], False
    for i, word in enumerate(words):
        if word.isdigit() and i + 1 < len(words) and REDIRECTION.match(words[i + 1]):
            continue  # the 2 of 2>&1
        if skip:
            skip = False
        elif REDIRECTION.match(word):
            skip = True
        else:
            kept.append(word)
    return kept


def is_command_word(word):
    return bool(re.fullmatch(r"[A-Za-z0-9_][A-Za-z0-9_.+-]*", word)) and word not in SHELL_WORDS


# ---------------------------------------------------------------- C++ and Python

CPP_STRING = re.compile(r'R"(?P<d>[^(\s]*)\((?P<raw>.*?)\)(?P=d)"|"(?P<s>(?:\\.|[^"\\])*)"', re.S)


def _cpp_unescape(s):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), s)


def cpp_shell_texts(text):
    """Shell text in C++: raw string literals tagged SH, the commands given to std::system and popen
    (string pieces joined, everything else a placeholder), and the tools missingTool() probes."""
    texts = []
    for m in re.finditer(r'R"SH\((.*?)\)SH"', text, re.S):
        texts.append(m.group(1))
    for m in re.finditer(r"missingTool\(\{([^}]*)\}\)", text):
        texts.extend("command -v " + s for s in re.findall(r'"([^"]+)"', m.group(1)))
    # What std::system and popen are given, and what a variable named like a command is set to.
    for m in re.finditer(r"(?:std::system|popen)\s*\(|\b\w*[cC]ommand\s*\+?=", text):
        if m.group(0).endswith("("):
            depth, end = 1, m.end()
            while end < len(text) and depth:
                if text[end] == '"':
                    literal = CPP_STRING.match(text, end)
                    end = literal.end() if literal else end + 1
                    continue
                depth += {"(": 1, ")": -1}.get(text[end], 0)
                end += 1
            expression = text[m.end():end - 1]
        else:
            end = m.end()
            while end < len(text) and text[end] != ";":
                literal = CPP_STRING.match(text, end) if text[end] in 'R"' else None
                end = literal.end() if literal else end + 1
            expression = text[m.end():end]
        pieces, last = [], 0
        for s in CPP_STRING.finditer(expression):
            if expression[last:s.start()].strip(" \n+"):
                pieces.append("@")
            pieces.append(s.group("raw") if s.group("raw") is not None else _cpp_unescape(s.group("s")))
            last = s.end()
        if pieces:
            texts.append("".join(pieces))
    return texts


PY_COMMAND = re.compile(r"""(?:subprocess\.\w+|\bcheck_output|\b\w*cmd|\b\w*command|\bargv)\s*(?:=|\()\s*\[\s*(['"])([\w.+-]+)\1""")


def python_commands(text):
    found = [m.group(2) for m in PY_COMMAND.finditer(text)]
    found += re.findall(r"""shutil\.which\(\s*['"]([\w.+-]+)['"]""", text)
    return found


# ---------------------------------------------------------------- CMake

FIND_CALL = re.compile(r"^\s*(find_program|find_package|pkg_check_modules|pkg_search_module|find_library|find_path|find_file)\s*\(",
                       re.I | re.M)
COMMAND_CALL = re.compile(r"^\s*(add_test|add_custom_command|add_custom_target|execute_process)\s*\(", re.I | re.M)


def _cmake_without_comments(text):
    # Keeps line numbers: a comment becomes blanks. (Bracket comments are not used here.)
    out = []
    for line in text.splitlines():
        quoted = False
        for i, c in enumerate(line):
            if c == '"' and (i == 0 or line[i - 1] != "\\"):
                quoted = not quoted
            elif c == "#" and not quoted:
                line = line[:i]
                break
        out.append(line)
    return "\n".join(out)


def _call_arguments(text, open_paren):
    depth, i = 1, open_paren
    while i < len(text) and depth:
        depth += {"(": 1, ")": -1}.get(text[i], 0)
        i += 1
    body = text[open_paren:i - 1]
    return re.findall(r'"(?:\\.|[^"\\])*"|[^\s"]+', body)


def cmake_calls(path, text):
    """(kind, line, arguments) of each find_* and pkg_* call; and (line, command word) of each COMMAND."""
    text = _cmake_without_comments(text)
    calls = [(m.group(1).lower(), text.count("\n", 0, m.start(1)) + 1, _call_arguments(text, m.end()))
             for m in FIND_CALL.finditer(text)]
    commands = []
    for m in COMMAND_CALL.finditer(text):
        line = text.count("\n", 0, m.start(1)) + 1
        arguments = _call_arguments(text, m.end())
        for i, argument in enumerate(arguments[:-1]):
            if argument == "COMMAND":
                commands.append((line, arguments[i + 1].strip('"')))
    return calls, commands


# ---------------------------------------------------------------- Debian

def _usr_twins(path):
    return {path, path[4:] if path.startswith("/usr/") else "/usr" + path}


def dpkg_owners(paths):
    """{path: set of packages} for every path some installed package owns. The path as found counts
    first (a library's unversioned link is the -dev package's, its target the runtime's); its target
    only when no package owns the path itself (an alternative's link). Merged /usr either way."""
    every = sorted({v for p in paths for v in _usr_twins(p) | _usr_twins(os.path.realpath(p))})
    owners_of = {}
    for chunk in range(0, len(every), 200):
        done = subprocess.run(["dpkg-query", "-S"] + every[chunk:chunk + 200], capture_output=True, text=True)
        for line in done.stdout.splitlines():
            if line.startswith("diversion ") or ": " not in line:
                continue
            packages, owned = line.split(": ", 1)
            owners_of.setdefault(owned, set()).update(p.strip().split(":")[0] for p in packages.split(","))
    result = {}
    for path in paths:
        for variants in (_usr_twins(path), _usr_twins(os.path.realpath(path))):
            owners = set().union(*(owners_of.get(v, set()) for v in variants))
            if owners:
                result[path] = owners
                break
        else:
            result[path] = set()
    return result


class Installed:
    def __init__(self):
        out = subprocess.run(["dpkg-query", "-W", "-f",
                              "${Package}\t${Status}\t${Priority}\t${Essential}\t${Provides}\t${Pre-Depends}\t${Depends}\n"],
                             capture_output=True, text=True, check=True).stdout
        self.depends, self.base, self.providers = {}, set(), {}
        for line in out.splitlines():
            package, status, priority, essential, provides, pre, depends = (line.split("\t") + [""] * 7)[:7]
            if not status.endswith(" installed"):
                continue
            self.depends[package] = [self._first(d) for d in (pre + "," + depends).split(",") if d.strip()]
            if essential == "yes" or priority == "required":
                self.base.add(package)
            for provided in provides.split(","):
                if provided.strip():
                    self.providers.setdefault(provided.split()[0], set()).add(package)

    @staticmethod
    def _first(dependency):
        return dependency.split("|")[0].split("(")[0].strip().split(":")[0]

    def closure(self, names):
        seen, todo = set(), list(names)
        while todo:
            name = todo.pop()
            if name in seen:
                continue
            seen.add(name)
            if name in self.depends:
                todo.extend(self.depends[name])
            else:  # a virtual package: whichever installed package provides it
                todo.extend(self.providers.get(name, ()))
        return seen


# ---------------------------------------------------------------- what is looked for

class Need:
    def __init__(self, group, what, where, paths):
        self.group, self.what, self.where, self.paths = group, what, where, paths


def tracked_files(top):
    out = subprocess.run(["git", "-C", top, "ls-files", "-co", "--exclude-standard"], capture_output=True, text=True)
    if out.returncode == 0:
        return [f for f in out.stdout.splitlines() if os.path.isfile(os.path.join(top, f))]
    found = []
    for folder, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        found += [os.path.relpath(os.path.join(folder, f), top) for f in files]
    return found


def clean_environment():
    env = {k: v for k, v in os.environ.items() if not k.startswith(("PYENV", "VIRTUAL_ENV", "CONDA"))}
    env["PATH"] = PACKAGE_PATH
    for k in ("CC", "CXX", "PKG_CONFIG_PATH", "CMAKE_PREFIX_PATH", "JAVA_HOME"):
        env.pop(k, None)
    return env


def configure(top, scratch, name, options):
    build = os.path.join(scratch, name)
    trace = build + ".trace"
    done = subprocess.run(["cmake", "-S", top, "-B", build, "-DCMAKE_IGNORE_PREFIX_PATH=/usr/local",
                           "--trace-format=json-v1", "--trace-redirect=" + trace] + options,
                          capture_output=True, text=True, env=clean_environment())
    reached = set()
    if os.path.exists(trace):
        for line in open(trace, encoding="utf-8", errors="replace"):
            try:
                entry = json.loads(line)
            except ValueError:
                continue
            if "file" in entry and "line" in entry:
                reached.add((os.path.realpath(entry["file"]), entry["line"]))
    return build, done, reached


def cache_paths(build, ignored):
    """{cache variable: [existing files it names]}, and the variables whose look-up found nothing."""
    found, missing = {}, []
    cache = os.path.join(build, "CMakeCache.txt")
    if not os.path.exists(cache):
        return found, missing
    for line in open(cache, encoding="utf-8", errors="replace"):
        m = re.match(r"^([^#/][^:=]*):(\w+)=(.*)$", line.rstrip("\n"))
        if not m:
            continue
        name, kind, value = m.groups()
        if value.endswith("-NOTFOUND"):
            missing.append(name)
            continue
        files = []
        for item in value.split(";"):
            if not item.startswith("/") or any(item.startswith(i) for i in ignored):
                continue
            if os.path.isfile(item):
                files.append(item)
            elif os.path.isdir(item) and name.endswith("_DIR"):
                files += [os.path.join(item, f) for f in os.listdir(item)
                          if re.search(r"(Config|-config)\.cmake$", f)]
        if files:
            found[name] = files
    return found, missing


def pkg_config_file(module):
    done = subprocess.run(["pkg-config", "--path", module], capture_output=True, text=True, env=clean_environment())
    return done.stdout.strip() if done.returncode == 0 and done.stdout.strip() else None


def which(command):
    for folder in PACKAGE_PATH.split(":"):
        candidate = os.path.join(folder, command)
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    return None


def probe_calls(scratch, calls):
    """Runs find_* calls the configures did not reach, each without REQUIRED, in a project of their own.
    Returns {index: [files found]} for those that found something."""
    lines = ["cmake_minimum_required(VERSION 3.25)", "project(probe C CXX)", "find_package(PkgConfig)"]
    for i, (kind, arguments) in enumerate(calls):
        kept = [a for a in arguments if a != "REQUIRED"]
        lines.append('get_cmake_property(before CACHE_VARIABLES)')
        lines.append(f"{kind}({' '.join(kept)})")
        lines.append('get_cmake_property(after CACHE_VARIABLES)')
        lines.append('list(REMOVE_ITEM after ${before})')
        lines.append("set(files \"\")")
        lines.append('foreach(v IN LISTS after)\n  list(APPEND files "${v}=${${v}}")\nendforeach()')
        if kind == "find_package":
            name = kept[0]
            lines.append(f'if({name}_FOUND OR {name.upper()}_FOUND)\n  list(APPEND files "found=1" "${{{name}_CONFIG}}")\nendif()')
        elif kind in ("pkg_check_modules", "pkg_search_module"):
            prefix = kept[0]
            lines.append(f'if({prefix}_FOUND)\n  list(APPEND files "found=1")\nendif()')
        else:
            lines.append(f'if({kept[0]})\n  list(APPEND files "found=1" "${{{kept[0]}}}")\nendif()')
        lines.append(f'file(APPEND "${{CMAKE_BINARY_DIR}}/probe.txt" "{i}\\t${{files}}\\n")')
    source = os.path.join(scratch, "probe")
    os.makedirs(source, exist_ok=True)
    with open(os.path.join(source, "CMakeLists.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")
    subprocess.run(["cmake", "-S", source, "-B", source + "/build", "-DCMAKE_IGNORE_PREFIX_PATH=/usr/local"],
                   capture_output=True, text=True, env=clean_environment())
    results = {}
    report = os.path.join(source, "build", "probe.txt")
    if os.path.exists(report):
        for line in open(report):
            index, _, values = line.rstrip("\n").partition("\t")
            items = values.split(";")
            if "found=1" not in items:
                continue
            files = []
            for item in items:
                value = item.split("=", 1)[-1]
                if value.startswith("/") and os.path.isfile(value):
                    files.append(value)
            results[int(index)] = files
    return results


def web_sources_problems(top, files):
    """Folders the CMake files read from the fetched web sources that scripts/fetch-web-deps.sh does not unpack."""
    fetch = os.path.join(top, "scripts", "fetch-web-deps.sh")
    if not os.path.exists(fetch):
        return []
    unpacked = set(re.findall(r'^\s*"\S+@\S+\s+[0-9a-f]{64}\s+\S+\s+(\S+)"', open(fetch).read(), re.M))
    problems = []
    for f in files:
        if not (f.endswith(".cmake") or f.endswith("CMakeLists.txt")):
            continue
        text = open(os.path.join(top, f), encoding="utf-8", errors="replace").read()
        wanted = set(re.findall(r"\$\{PAWVELLA_WEB_DEPS\}/([\w.+-]+)/", text))
        m = re.search(r"foreach\(need ([^)]*)\)[^\n]*\n[^\n]*PAWVELLA_WEB_DEPS", text)
        if m:
            wanted |= {w.split("/")[0] for w in m.group(1).split()}
        for folder in sorted(wanted - unpacked):
            problems.append(f"{f}: reads ${{PAWVELLA_WEB_DEPS}}/{folder}/, which scripts/fetch-web-deps.sh does not "
                            f"unpack: add the registry package that has it to its list (name@version, sha256, folder)")
    return problems


ABSOLUTE_FILE = re.compile(r"(?<![\w.$}/-])(/usr/(?:share|lib|include|src|bin)/[A-Za-z0-9_./+-]*[A-Za-z0-9_+-])")


def files_named(top, files):
    """[(group, path, where)] for the files under /usr the scripts, tools, tests and CMake files name by
    their full path (a font a test lays out, the sources the web build compiles its test framework from).
    Only those present here can be traced to a package; a missing one fails the tests that read it."""
    named = []
    for f in files:
        if not f.startswith(("scripts/", "tools/", "tests/", "art/", "bench/", "cmake/", ".ci/")) or "/corpus/" in f:
            continue
        try:
            text = open(os.path.join(top, f), encoding="utf-8").read()
        except (UnicodeDecodeError, OSError):
            continue
        for path in dict.fromkeys(ABSOLUTE_FILE.findall(text)):
            if os.path.isfile(path):
                named.append((script_group(f), path, f))
    return named


def script_group(path):
    return DESKTOP if path in ("scripts/play.sh", "scripts/install-deps.sh") else TESTS


def commands_needed(top, files):
    """[(group, command, where)] for the commands the scripts, tools and tests run. A shell function
    defined anywhere (the tests' sessions share theirs) is not a command."""
    found, functions = [], set()
    for f in files:
        if f.startswith(("platform/", "engine/", "Classes/", "app/", "build")) or "/corpus/" in f:
            continue
        try:
            text = open(os.path.join(top, f), encoding="utf-8").read()
        except (UnicodeDecodeError, OSError):
            continue
        first = text.split("\n", 1)[0]
        texts = []
        if f.endswith(".sh") or f == ".ci/run" or (first.startswith("#!") and re.search(r"\b(ba)?sh\b", first)):
            texts = [text]
        elif f.endswith((".cpp", ".h")) and f.startswith(("tests/", "bench/")):
            texts = cpp_shell_texts(text)
        elif f.endswith(".py"):
            found += [(f, c) for c in python_commands(text)]
        for snippet in texts:
            commands, defined = shell_parts(snippet)
            functions |= defined
            found += [(f, c) for c in commands]
    return [(script_group(f), c, f) for f, c in dict.fromkeys(found) if is_command_word(c) and c not in functions]


def check(top, install_deps):
    problems, notes = [], []
    files = tracked_files(top)
    lists = {}
    for group, option in ((DESKTOP, []), (TESTS, ["--tests"])):
        done = subprocess.run(["bash", install_deps, "--list"] + option, capture_output=True, text=True)
        if done.returncode != 0:
            return [f"{install_deps} --list {' '.join(option)} failed: {done.stderr.strip()}"], notes
        lists[group] = done.stdout.split()
    installed = Installed()
    for name in lists[TESTS]:
        if name not in installed.depends and name not in installed.providers:
            problems.append(f"scripts/install-deps.sh names {name}, which is not installed here: "
                            f"run scripts/install-deps.sh --tests, then this check again")
    reach = {DESKTOP: installed.closure(lists[DESKTOP]) | installed.closure(installed.base),
             TESTS: installed.closure(lists[TESTS]) | installed.closure(installed.base)}
    named = {DESKTOP: set(lists[DESKTOP]), TESTS: set(lists[TESTS])}

    needs = []
    with tempfile.TemporaryDirectory(prefix="check-install-deps-") as scratch:
        site = os.path.join(scratch, "site")
        os.makedirs(site)
        open(os.path.join(site, "index.html"), "w").close()
        ignored = [scratch, os.path.realpath(top) + "/"]
        reached, configured = set(), []
        for group, options in ((DESKTOP, ["-DPAWVELLA_TESTS=OFF"]),
                               (TESTS, ["-DPAWVELLA_TESTS=ON", "-DPAWVELLA_BENCH=ON", "-DPAWVELLA_WEB_SITE=" + site])):
            build, done, group_reached = configure(top, scratch, group, options)
            reached |= group_reached
            if done.returncode != 0:
                errors = [l for l in done.stderr.splitlines() if l.strip()][:12]
                problems.append(f"the {group} configure ({' '.join(options)}) fails here, so something it looks "
                                f"for is not installed:\n      " + "\n      ".join(errors))
            configured.append((group, build, group_reached))
            if group == DESKTOP:
                desktop_reached = group_reached

        unreached, cmake_commands, asked_by = [], [], {}
        for f in files:
            if not (f.endswith(".cmake") or f.endswith("CMakeLists.txt")):
                continue
            full = os.path.realpath(os.path.join(top, f))
            calls, commands = cmake_calls(f, open(full, encoding="utf-8", errors="replace").read())
            for kind, line, arguments in calls:
                where = f"{f}:{line}"
                if kind != "find_package" and arguments:
                    asked_by[arguments[0]] = f"{kind} at {where}"
                group = DESKTOP if (full, line) in desktop_reached else TESTS
                if kind in ("pkg_check_modules", "pkg_search_module"):
                    # After the prefix: the modules, among options (all capitals).
                    modules = [re.split(r"[<>=]", a.strip('"'))[0] for a in arguments[1:] if not a.isupper()]
                    for module in modules:
                        pc = pkg_config_file(module)
                        needs.append(Need(group, f"pkg-config module {module}", where, [pc] if pc else []))
                    if (full, line) in reached:
                        continue
                if (full, line) not in reached:
                    unreached.append((kind, arguments, where))
            for line, command in commands:
                if is_command_word(command):
                    group = DESKTOP if (full, line) in desktop_reached else TESTS
                    cmake_commands.append((group, command, f"{f}:{line}"))
        cached_desktop = set()
        for group, build, _ in configured:
            found, missing = cache_paths(build, ignored)
            for variable, paths in found.items():
                if group == TESTS and variable in cached_desktop:
                    continue
                if group == DESKTOP:
                    cached_desktop.add(variable)
                needs.append(Need(group, variable, asked_by.get(variable, f"the {group} configure"), paths))
            for variable in missing:
                if variable in asked_by:
                    needs.append(Need(group, variable, asked_by[variable], []))
        executables = set()
        for f in files:
            if f.endswith("CMakeLists.txt") or f.endswith(".cmake"):
                executables |= set(re.findall(r"add_executable\(\s*([\w-]+)",
                                              open(os.path.join(top, f), encoding="utf-8", errors="replace").read()))
        probed = probe_calls(scratch, [(k, a) for k, a, _ in unreached]) if unreached else {}
        for i, (kind, arguments, where) in enumerate(unreached):
            if kind in ("pkg_check_modules", "pkg_search_module"):
                continue
            what = f"{kind}({' '.join(a for a in arguments if a != 'REQUIRED')})"
            if i not in probed:
                needs.append(Need(TESTS, what, where, []))
            elif probed[i]:
                needs.append(Need(TESTS, what, where, probed[i]))
            else:
                notes.append(f"{what} ({where}) is found without a file of its own (the compiler's or the C library's)")

    # Each command once, under the group that needs it first: the desktop's wins.
    commands = {}
    for group, command, where in cmake_commands + commands_needed(top, files):
        if command in executables or command in OPTIONAL_COMMANDS:
            continue
        if command not in commands or (group == DESKTOP and commands[command][0] == TESTS):
            commands[command] = (group, where)
    for command, (group, where) in commands.items():
        path = which(command)
        needs.append(Need(group, f"command {command}", where, [path] if path else []))

    paths = {}
    for group, path, where in files_named(top, files):
        if path not in paths or group == DESKTOP:
            paths[path] = (group, where)
    for path, (group, where) in paths.items():
        needs.append(Need(group, f"file {path}", where, [path]))

    owners = dpkg_owners(sorted({p for n in needs for p in n.paths}))
    fix_group = {DESKTOP: "desktop_packages", TESTS: "test_packages"}
    for need in needs:
        flag = "" if need.group == DESKTOP else " --tests"
        if not need.paths:
            problems.append(f"{need.what} ({need.where}) is not installed, so scripts/install-deps.sh{flag} installs "
                            f"nothing that has it: add the Debian package with it (apt-file search, or "
                            f"packages.debian.org) to {fix_group[need.group]} in scripts/install-deps.sh")
            continue
        packages = set().union(*(owners.get(p, set()) for p in need.paths))
        if not packages:
            problems.append(f"{need.what} ({need.where}) is found at {need.paths[0]}, which no Debian package "
                            f"installed: a fresh machine has no such file; add the Debian package that has it to "
                            f"{fix_group[need.group]} in scripts/install-deps.sh")
            continue
        if packages & reach[need.group]:
            notes.append(f"{need.group}: {need.what} ({need.where}): {need.paths[0]} from {', '.join(sorted(packages))}")
            continue
        names = ", ".join(sorted(packages))
        if need.group == DESKTOP and packages & reach[TESTS]:
            problems.append(f"{need.what} ({need.where}) is found at {need.paths[0]}, from {names}, which only "
                            f"scripts/install-deps.sh --tests installs: scripts/play.sh needs it too; move it to "
                            f"desktop_packages")
            continue
        problems.append(f"{need.what} ({need.where}) is found at {need.paths[0]}, from the Debian package {names}, "
                        f"which scripts/install-deps.sh{flag} does not install: add {names} to "
                        f"{fix_group[need.group]} in scripts/install-deps.sh")

    if "npm" not in named[TESTS]:
        problems.append("scripts/fetch-web-deps.sh fetches with npm, which scripts/install-deps.sh --tests does not "
                        "name: add npm to test_packages")
    problems += web_sources_problems(top, files)
    return problems, notes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--top", default=here, help="the source tree (default: this checkout)")
    parser.add_argument("--install-deps", help="the install script to hold the tree to (default: its own)")
    parser.add_argument("--verbose", action="store_true", help="also say what needs no file of its own")
    args = parser.parse_args()
    install_deps = args.install_deps or os.path.join(args.top, "scripts", "install-deps.sh")
    problems, notes = check(os.path.abspath(args.top), install_deps)
    if args.verbose:
        for note in notes:
            print("note: " + note)
    for problem in problems:
        print("check-install-deps: " + problem, file=sys.stderr)
    if problems:
        print(f"check-install-deps: {len(problems)} problem(s). A used machine hides these; a fresh one fails on "
              f"them.", file=sys.stderr)
        return 1
    print("check-install-deps: everything the build, the tests and the scripts look for comes from a package "
          "scripts/install-deps.sh names, in the right group")
    return 0


if __name__ == "__main__":
    sys.exit(main())
