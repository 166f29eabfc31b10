"""Headless chromium driven over the DevTools protocol through a pipe, and a static server for the site,
with Python's standard library alone (the web tests and bench/web_costs.py share them).

The protocol runs over fds 3 (commands in) and 4 (replies out) of the browser, each message one JSON
object ended by a NUL byte.
"""

import base64
import fcntl
import functools
import hashlib
import http.server
import io
import json
import os
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

import driver

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "scripts"))
import web_serve  # noqa: E402


class ProtocolError(driver.DriverError):
    pass


def _move_above(fd, floor=10):
    """A close-on-exec copy of fd numbered `floor` or more; fd itself is closed."""
    high = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, floor)
    os.close(fd)
    return high


class Chromium:
    """One browser with a fresh profile (kept across `reload`s of its pages, removed at `close`)."""

    def __init__(self, executable="chromium", profile=None, extra_flags=(), autoplay=True):
        self.owns_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="pawvella-chromium-")
        flags = [
            "--headless=new", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run", "--no-default-browser-check", "--disable-quic",
            # A page that stops drawing for a moment must not be slowed: the tests measure frames.
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--user-data-dir=" + self.profile, "--remote-debugging-pipe",
        ]
        if autoplay:
            flags.append("--autoplay-policy=no-user-gesture-required")
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        flags += list(extra_flags)

        to_browser_read, to_browser_write = (_move_above(fd) for fd in os.pipe())
        from_browser_read, from_browser_write = (_move_above(fd) for fd in os.pipe())
        # The browser finds the pipe at fds 3 and 4. Whatever this process holds there is set aside for
        # the moment of the spawn; dup2 onto a different number gives an inheritable copy, and pass_fds
        # keeps exactly those two open in the child.
        saved = {}
        for fd in (3, 4):
            try:
                os.fstat(fd)
                saved[fd] = _move_above(fd)
            except OSError:
                pass
        os.dup2(to_browser_read, 3)
        os.dup2(from_browser_write, 4)
        try:
            self.process = subprocess.Popen(
                [executable] + flags + ["about:blank"], pass_fds=(3, 4), start_new_session=True,
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        finally:
            os.close(3)
            os.close(4)
            for fd, high in saved.items():
                os.dup2(high, fd, inheritable=False)
                os.close(high)
            os.close(to_browser_read)
            os.close(from_browser_write)
        self._out = os.fdopen(to_browser_write, "wb", buffering=0)
        self._in = os.fdopen(from_browser_read, "rb", buffering=0)
        self._next_id = 0
        self._lock = threading.Condition()
        self._replies = {}
        self._events = []
        self._closed = False
        self._stderr_tail = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_stderr, daemon=True).start()

    def _read_stderr(self):
        for line in self.process.stderr:
            self._stderr_tail = (self._stderr_tail + [line.decode(errors="replace").rstrip()])[-40:]

    def _read(self):
        buffer = b""
        while True:
            chunk = self._in.read(1 << 16)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self._lock:
                    if "id" in message:
                        self._replies[message["id"]] = message
                    else:
                        self._events.append(message)
                    self._lock.notify_all()
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def send(self, method, params=None, session=None, timeout=60):
        """The result of one command; raises ProtocolError with the browser's message on an error."""
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self._out.write(json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                if self._closed:
                    raise ProtocolError(f"{method}: the browser went away\n" + "\n".join(self._stderr_tail))
                if not self._lock.wait(deadline - time.monotonic()):
                    raise ProtocolError(f"{method}: no answer in {timeout} s")
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise ProtocolError(f"{method}: {reply['error'].get('message')} {reply['error'].get('data', '')}")
        return reply.get("result", {})

    def events(self, method=None, session=None):
        """Every event received so far (of `method`, for `session`), oldest first."""
        with self._lock:
            return [e for e in self._events
                    if (method is None or e["method"] == method) and (session is None or e.get("sessionId") == session)]

    def wait_event(self, method, predicate=lambda params: True, timeout=60, session=None):
        """The first event of `method` whose params satisfy `predicate`, waiting for it."""
        deadline = time.monotonic() + timeout
        with self._lock:
            seen = 0
            while True:
                for event in self._events[seen:]:
                    if event["method"] == method and (session is None or event.get("sessionId") == session) \
                            and predicate(event.get("params", {})):
                        return event["params"]
                seen = len(self._events)
                if self._closed or not self._lock.wait(max(0.0, deadline - time.monotonic())):
                    if time.monotonic() >= deadline or self._closed:
                        raise ProtocolError(f"no {method} event in {timeout} s")

    def page(self):
        """A session on the browser's first page."""
        targets = self.send("Target.getTargets")["targetInfos"]
        target = next(t for t in targets if t["type"] == "page")
        session = self.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True})["sessionId"]
        return Page(self, session)

    def close(self):
        try:
            self.send("Browser.close", timeout=10)
        except ProtocolError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self._out.close()
        self._in.close()
        self.process.stderr.close()
        if self.owns_profile:
            shutil.rmtree(self.profile, ignore_errors=True)


class Page(driver.PageScripts):
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        for domain in ("Page", "Runtime", "Network"):
            self.send(domain + ".enable")

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, self.session, timeout)

    def events(self, method=None):
        return self.browser.events(method, self.session)

    def evaluate(self, expression, timeout=60):
        """The value of a JavaScript expression (awaited if it is a promise)."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise ProtocolError(f"{expression[:80]}: {details.get('exception', {}).get('description', details)}")
        return result["result"].get("value")

    def navigate(self, url, timeout=60):
        """Loads url and waits for its load event."""
        loads = len(self.events("Page.loadEventFired"))
        self.send("Page.navigate", {"url": url})
        deadline = time.monotonic() + timeout
        while len(self.events("Page.loadEventFired")) <= loads:
            if time.monotonic() > deadline:
                raise ProtocolError(f"{url} did not load in {timeout} s")
            time.sleep(0.05)

    def screenshot(self):
        return base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])

    def tap(self, x, y):
        """One finger down and up at a CSS pixel, as a touch screen sends it."""
        point = [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        time.sleep(0.08)
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


# The game's page: its trace, and the taps web_roads writes out of the road.

def trace_events(text):
    return [json.loads(line) for line in text.splitlines() if line.strip()]


def scenes_traced(page, trace="/run/trace.jsonl"):
    data = page.read_file(trace)
    return [e["name"] for e in trace_events(data.decode()) if e["ev"] == "scene"] if data else []


def follow_touches(page, path, pixel_ratio, timeout=60, tap=None):
    """Plays a touch file of web_roads ("tap X Y" in frame pixels, "expect SCENE") with real touches on
    a page started with a trace, in wall-clock time: after each expected scene shows, a little more than
    the buttons' one-second lock before the next tap."""
    with open(path) as f:
        steps = [line.split() for line in f if line.strip()]
    time.sleep(1.2)
    for step in steps:
        if step[0] == "tap":
            (tap or page.tap)(int(step[1]) / pixel_ratio, int(step[2]) / pixel_ratio)
        elif step[0] == "expect":
            deadline = time.monotonic() + timeout
            while step[1] not in scenes_traced(page):
                if time.monotonic() > deadline:
                    raise ProtocolError(f"{step[1]} did not show in {timeout} s: {scenes_traced(page)}")
                time.sleep(0.2)
            time.sleep(1.2)


FRESH = "/fresh/"


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **web_serve.TYPES}

    def __init__(self, *args, extra, **kwargs):
        self.extra = extra
        super().__init__(*args, **kwargs)

    @property
    def directory(self):
        return self.server.site

    @directory.setter
    def directory(self, _):
        pass

    def translate_path(self, path):
        # /t/NAME is a test's own file, served beside the site and never part of it.
        clean = path.split("?", 1)[0].split("#", 1)[0]
        # /fresh/PATH is the site's PATH under a name no service worker keeps, so a test reaches the server
        # past the worker.
        if clean.startswith(FRESH):
            return self.translate_path(clean[len(FRESH) - 1:])
        if clean.startswith("/t/") and self.extra:
            name = os.path.basename(clean)
            return os.path.join(self.extra, name)
        return super().translate_path(path)

    def _name(self):
        return self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/")

    def send_head(self):
        if self._name() in self.server.missing:
            self.send_error(404, "Not found (held back by the test)")
            return None
        # A page, with the scripts a driver could not install itself ahead of the page's own; and the
        # service worker, told that page is the site's own (as a build with those scripts in its page
        # would), since it keeps only the files the build made.
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not self.server.pre_scripts or not os.path.isfile(path):
            return super().send_head()
        if path.endswith(".html"):
            return self._send(self._page(path), "text/html; charset=utf-8")
        if os.path.basename(path) == "sw.js":
            page = os.path.join(os.path.dirname(path), "index.html")
            with open(page, "rb") as f:
                built = hashlib.sha256(f.read()).hexdigest().encode()
            served = hashlib.sha256(self._page(page)).hexdigest().encode()
            with open(path, "rb") as f:
                return self._send(f.read().replace(built, served), "text/javascript")
        return super().send_head()

    def _page(self, path):
        with open(path, "rb") as f:
            page = f.read()
        scripts = b"".join(b"<script>" + s.encode() + b"</script>" for s in self.server.pre_scripts)
        page = page.replace(b"<head>", b"<head>" + scripts, 1)
        # The page's policy runs no script written into it but these, each named by its hash, in the meta
        # element and in the header alike (end_headers).
        policy = web_serve.page_policy(self.server.site)
        if policy:
            page = page.replace(policy.encode(), self._with_pre_scripts(policy).encode(), 1)
        return page

    def _send(self, body, content_type):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def copyfile(self, source, outputfile):
        # A file the test slowed comes in pieces over that many seconds, as over a slow network.
        seconds = self.server.slow.get(self._name())
        if not seconds:
            return super().copyfile(source, outputfile)
        data = source.read()
        pieces = 50
        for i in range(pieces):
            outputfile.write(data[i * len(data) // pieces:(i + 1) * len(data) // pieces])
            outputfile.flush()
            time.sleep(seconds / pieces)

    def _with_pre_scripts(self, policy):
        hashes = " ".join("'sha256-" + base64.b64encode(hashlib.sha256(s.encode()).digest()).decode() + "'"
                          for s in self.server.pre_scripts)
        return policy.replace("script-src 'self'", "script-src 'self' " + hashes, 1)

    def end_headers(self):
        # Every visit asks again, so a test sees what the service worker answers, not the HTTP cache.
        self.send_header("Cache-Control", "no-cache")
        # (a test's own files are not the site's, and keep their own ways)
        if self.server.host_headers and not self.path.startswith("/t/"):
            policy = web_serve.page_policy(self.server.site)
            if policy and self.server.pre_scripts:
                policy = self._with_pre_scripts(policy)
            for name, value in web_serve.site_headers(self.server.site, policy):
                self.send_header(name, value)
        super().end_headers()

    def log_message(self, format, *args):
        self.server.requests.append(self.path)


class SiteServer:
    """build-web/site (and a folder of test files under /t/) on 127.0.0.1 at a free port, with the headers
    a host should send (host_headers=False: a host that sends none). `site` may be changed while it
    serves: the next request is answered from the new folder at the same address."""

    def __init__(self, site, extra=None, host_headers=True):
        handler = functools.partial(_Handler, extra=extra)
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.httpd.host_headers = host_headers
        self.site = site
        self.httpd.daemon_threads = True
        self.httpd.requests = []
        self.httpd.pre_scripts = []
        self.httpd.missing = set()
        self.httpd.slow = {}
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def site(self):
        return self.httpd.site

    @site.setter
    def site(self, folder):
        self.httpd.site = folder

    def add_pre_script(self, source):
        """Puts a script ahead of the page's own in every page served from now on."""
        self.httpd.pre_scripts.append(source)

    def hold_back(self, *names):
        """Answers 404 for these files of the site (paths relative to it) from now on; none to serve all."""
        self.httpd.missing = set(names)

    def slow_down(self, name, seconds):
        """Sends that file of the site over that many seconds from now on."""
        self.httpd.slow[name] = seconds

    def url(self, path="/"):
        return f"http://127.0.0.1:{self.port}{path}"

    @property
    def requests(self):
        return list(self.httpd.requests)

    def close(self):
        """Stops serving (the port then refuses connections); a second call does nothing."""
        if self.thread.is_alive():
            self.httpd.shutdown()
            self.httpd.server_close()
            self.thread.join()
