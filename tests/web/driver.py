"""One way to drive a browser for the web tests, whatever its engine, with Python's standard library alone.

    page = driver.launch("gecko", width=640, height=960)   # or "blink", "webkit"
    try:
        page.navigate(server.url("/"))
        page.wait_for("window.pawvella && window.pawvella.ready")
    finally:
        page.close()

Every back end (blink.py: chromium over the DevTools pipe; gecko.py: firefox over WebDriver BiDi;
webkit.py: WebKitGTK's MiniBrowser through WebKitWebDriver under its own X server) has the same methods:

    engine, version            "blink", "gecko" or "webkit"; the browser's own version string
    touch                      what tap and drag deliver: "touch" (touch events) or "mouse" (the
                               engine's driver has no touch: mouse events, which the page reads as a pointer)
    navigate(url)              loads url and waits for its load event
    evaluate(expression)       the JSON value of a JavaScript expression, a promise awaited
    wait_for(expression)       polls an expression until it is truthy, returns its value
    screenshot()               the page as the player sees it, PNG bytes
    tap(x, y), drag(points)    a finger (or the mouse) at CSS pixels
    script_tap(x, y)           a finger made up by script: touch events dispatched at the element there
                               (the page's own touch handling, for an engine whose driver has no touch)
    add_pre_script(source)     a script run before the page's own on every later load (webkit: the
                               site server puts it into each page it serves, so launch it with server=)
    offline()                  tells the browser it has no network; raises Unsupported where the engine
                               cannot (stop the server as well: that works everywhere)
    turn(width, height)        the device turned: the page (and a phone's screen) becomes that many CSS
                               pixels; raises Unsupported where the engine cannot
    wait_download(timeout)     the path of the next completed download (they land in a folder of the
                               driver's own)
    errors()                   what the page reported as errors so far: uncaught exceptions, rejected
                               promises, console.error (and the engine's own warnings about the page's
                               WebGL where it has them), as strings
    read_file(path)            a file of the game's own file system (the trace, its screenshots), or None
    requests()                 every URL the page itself asked for, with its start in ms of the page's
                               clock (resource timing), so a test can tell what came after a moment
    close()                    ends the browser and every process it started

launch(engine, width, height, ratio=1, mobile=False, server=None, env=None, autoplay=True) opens one page
of that size in CSS pixels at that device pixel ratio (mobile: a phone's page with touch, where the engine
can say so). With autoplay the page may sound before anyone touches it; without, the engine holds its
sound until a first touch, click or key, as a browser does out of the box.
A step an engine cannot do raises Unsupported: a test then says what it did not check there and goes on.

Each back end starts what it needs (an X server, a sound server, the driver) on free ports or displays,
and a watcher process ends all of it if the test dies without closing, whether it failed or was killed.
"""

import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

ENGINES = ("blink", "gecko", "webkit")


class Unsupported(RuntimeError):
    """A step this engine's driver cannot take."""


class DriverError(RuntimeError):
    pass


def launch(engine, **options):
    if engine == "blink":
        import blink
        return blink.Blink(**options)
    if engine == "gecko":
        import gecko
        return gecko.Gecko(**options)
    if engine == "webkit":
        import webkit
        return webkit.WebKit(**options)
    raise ValueError(f"no engine {engine!r}: one of {', '.join(ENGINES)}")


# Installed before the page's own scripts in every engine: an engine whose driver shows no console
# still has the page's errors to read back.
ERROR_CATCHER = r"""
(() => {
  if (window.__pageErrors) return;
  const errors = window.__pageErrors = [];
  const stack = error => error && error.stack ? "\n" + error.stack : "";
  addEventListener("error", e => errors.push("uncaught " + e.message + stack(e.error)));
  addEventListener("unhandledrejection", e => errors.push("unhandled rejection " + e.reason + stack(e.reason)));
  // What the page's policy refused: a page that needs what its policy forbids is broken where a host
  // sends the policy.
  document.addEventListener("securitypolicyviolation",
                            e => errors.push("refused by the policy: " + e.violatedDirective + " " + e.blockedURI));
  const original = console.error;
  console.error = function(...args) { errors.push("console.error " + args.join(" ")); return original.apply(this, args); };
})();
"""

# One touch event as a touch screen would send it, for the page's handlers: the engine's own touch lists
# cannot be made from script everywhere, so the lists are plain arrays of the fields a handler reads.
SCRIPT_TOUCH = r"""((kind, x, y, id) => {
  const target = document.elementFromPoint(x, y) || document.body;
  const point = {identifier: id, target, clientX: x, clientY: y, pageX: x + scrollX, pageY: y + scrollY,
                 screenX: x, screenY: y, radiusX: 4, radiusY: 4, force: 1};
  const held = kind === "touchstart" || kind === "touchmove" ? [point] : [];
  const event = new (window.TouchEvent || Event)(kind, {bubbles: true, cancelable: true});
  Object.defineProperties(event, {touches: {value: held}, targetTouches: {value: held},
                                  changedTouches: {value: [point]}});
  target.dispatchEvent(event);
  return true;
})"""

PAGE_REQUESTS = ("performance.getEntriesByType('resource').map(e => [e.name, e.startTime])"
                 ".concat(performance.getEntriesByType('navigation').map(e => [e.name, 0]))")


class PageScripts:
    """What a page's own scripts answer, through its `evaluate`."""

    def wait_for(self, expression, timeout=60, interval=0.1):
        """Polls a JavaScript expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise DriverError(f"still false after {timeout} s: {expression}")
            time.sleep(interval)

    def read_file(self, path):
        """A file of the program's in-memory file system, or None."""
        text = self.evaluate(f"window.pawvella && window.pawvella.readFile({json.dumps(path)})")
        return None if text is None else base64.b64decode(text)


class Driver(PageScripts):
    """What the back ends share; each fills in the rest of the interface above."""

    engine = ""
    version = ""
    touch = "touch"

    def __init__(self, width=640, height=960, ratio=1, mobile=False, server=None, env=None, executable=None,
                 autoplay=True):
        self.work = tempfile.mkdtemp(prefix=f"pawvella-{self.engine}-")
        self.downloads = os.path.join(self.work, "downloads")
        os.makedirs(self.downloads)
        self.reaper = Reaper()
        self.reaper.send("rm " + self.work)
        self.helpers = []
        self._downloads_seen = set()
        try:
            self._open(width=width, height=height, ratio=ratio, mobile=mobile, server=server,
                       env=dict(env or os.environ), executable=executable, autoplay=autoplay)
        except BaseException:
            self.stop_helpers()
            raise

    def start(self, name, argv, env=None, **popen):
        helper = Helper(name, argv, self.reaper, env=env, **popen)
        self.helpers.append(helper)
        return helper

    def script_tap(self, x, y):
        for kind in ("touchstart", "touchend"):
            self.evaluate(f"{SCRIPT_TOUCH}({json.dumps(kind)}, {x}, {y}, 1)")
            time.sleep(0.08)

    def requests(self):
        return [tuple(r) for r in self.evaluate(PAGE_REQUESTS) or []]

    def wait_download(self, timeout=30):
        """The first file completed in the downloads folder since the last call."""
        deadline = time.monotonic() + timeout
        while True:
            for name in sorted(os.listdir(self.downloads)):
                path = os.path.join(self.downloads, name)
                if name in self._downloads_seen or not os.path.isfile(path) or self._partial(name):
                    continue
                self._downloads_seen.add(name)
                return path
            if time.monotonic() > deadline:
                raise DriverError(f"{self.engine}: no download in {timeout} s: {os.listdir(self.downloads)}")
            time.sleep(0.1)

    @staticmethod
    def _partial(name):
        return name.endswith((".part", ".crdownload", ".download")) or name.startswith(".")

    def drag(self, points, step_seconds=1 / 60):
        raise Unsupported(f"{self.engine}: drag")

    def offline(self):
        raise Unsupported(f"{self.engine}: cannot tell the page it is offline")

    def turn(self, width, height):
        raise Unsupported(f"{self.engine}: cannot turn the device")

    def stop_helpers(self):
        for helper in reversed(self.helpers):
            helper.stop()
        self.helpers = []
        self.reaper.close()
        shutil.rmtree(self.work, ignore_errors=True)


def end_group(group):
    """Ends whatever is left of a process group (a browser's children may outlive it)."""
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass


def free_port():
    """A TCP port nobody listens on at this moment (for a driver that must be told one)."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, process, timeout=30, what="driver"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise DriverError(f"the {what} ended at start with status {process.returncode}")
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.05)
    raise DriverError(f"the {what} did not listen on port {port} in {timeout} s")


# The watcher: reads process group ids on its input, one a line ("-ID" forgets one; "rm PATH" names a
# folder of the test's), and when the input closes (the test ended, whichever way) ends every group
# still named, then removes the folders.
_REAPER = r"""
import os, shutil, signal, sys, time
groups = set()
folders = []
for line in sys.stdin:
    line = line.rstrip("\n")
    if line.startswith("rm "):
        folders.append(line[3:])
    elif line.startswith("-"):
        groups.discard(int(line[1:]))
    elif line:
        groups.add(int(line))
for sig in (signal.SIGTERM, signal.SIGKILL):
    for group in list(groups):
        try:
            os.killpg(group, sig)
        except ProcessLookupError:
            groups.discard(group)
    if not groups:
        break
    time.sleep(2)
for folder in folders:
    shutil.rmtree(folder, ignore_errors=True)
"""


class Reaper:
    def __init__(self):
        self.process = subprocess.Popen([sys.executable, "-c", _REAPER], stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)

    def send(self, line):
        if self.process.stdin and not self.process.stdin.closed:
            self.process.stdin.write(f"{line}\n".encode())
            self.process.stdin.flush()

    def close(self):
        if self.process.stdin and not self.process.stdin.closed:
            self.process.stdin.close()
        self.process.wait(timeout=30)


class Helper:
    """A process of the browser's (the browser, its driver, an X or sound server) in a process group
    of its own, so that stopping it stops whatever it started."""

    def __init__(self, name, argv, reaper, env=None, **popen):
        self.name = name
        self.reaper = reaper
        popen.setdefault("stdin", subprocess.DEVNULL)
        popen.setdefault("stdout", subprocess.DEVNULL)
        self.process = subprocess.Popen(argv, env=env, start_new_session=True, **popen)
        reaper.send(self.process.pid)

    def stop(self, grace=10):
        try:
            if self.process.poll() is None:
                os.killpg(self.process.pid, signal.SIGTERM)
                try:
                    self.process.wait(timeout=grace)
                except subprocess.TimeoutExpired:
                    pass
        except ProcessLookupError:
            pass
        # Whatever it started may outlive it in its group.
        end_group(self.process.pid)
        self.process.wait()
        for stream in (self.process.stdout, self.process.stderr):
            if stream:
                stream.close()
        self.reaper.send(f"-{self.process.pid}")


def start_x_server(driver, width=1920, height=1440):
    """An X server of the driver's own on a free display; returns the DISPLAY value."""
    read, write = os.pipe()
    try:
        driver.start("Xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                              "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    finally:
        os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        raise DriverError("Xvfb did not start")
    return ":" + number


def start_sound_server(driver):
    """A PulseAudio server with one null sink, of the driver's own: without a sound server a browser's
    AudioContext may never start. Returns the PULSE_SERVER value."""
    folder = os.path.join(driver.work, "pulse")
    os.makedirs(folder)
    socket_path = os.path.join(folder, "native")
    env = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=folder, PULSE_RUNTIME_PATH=folder)
    env.pop("DISPLAY", None)
    helper = driver.start("pulseaudio", [
        "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
        "--disable-shm=yes", "-L", f"module-native-protocol-unix socket={socket_path} auth-anonymous=1",
        "-L", "module-null-sink sink_name=quiet", "-L", "module-always-sink"],
        env=env, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while not os.path.exists(socket_path):
        if helper.process.poll() is not None or time.monotonic() > deadline:
            raise DriverError("pulseaudio did not start")
        time.sleep(0.05)
    return "unix:" + socket_path


def json_of(expression):
    """A script expression whose value is the JSON text of `expression`'s (awaited) value, for the
    engines whose protocols hand values back in their own shapes."""
    return (f"(async () => {{ const v = await ({expression}); "
            f"return v === undefined ? 'null' : JSON.stringify(v); }})()")


def parse_json(text):
    return None if text is None else json.loads(text)
