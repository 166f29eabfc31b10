"""The driver interface (driver.py) on WebKitGTK's MiniBrowser in automation mode, through
WebKitWebDriver (classic WebDriver over HTTP), in an X server of its own.

What this driver cannot do, and what stands in: its touch actions arrive as mouse events (so taps are
sent as the mouse, which the page reads as a pointer); it shows no console (the page's errors are caught
by a script the site server puts ahead of the page's own, as it does every pre-page script); it cannot
set a device pixel ratio (GTK's own scale, GDK_SCALE, is fixed at launch: whole numbers only) nor tell the
page it is offline. Downloads land in the browser's home folder, which is the driver's own.
"""

import base64
import json
import os
import subprocess
import time
import urllib.error
import urllib.request

import driver

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


REFRESH_KEPT_PAGES = r"""(async () => {
  if (!window.caches || !window.isSecureContext) return 0;
  let kept = 0;
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      const path = new URL(request.url).pathname;
      if (!path.endsWith('/') && !path.endsWith('.html')) continue;
      const response = await fetch('/fresh' + path, {cache: 'no-store'});
      if (response.ok) {
        // Made anew, so that it carries no address of its own: the page keeps the one it was asked by.
        await cache.put(request, new Response(await response.blob(), {headers: response.headers}));
        ++kept;
      }
    }
  }
  return kept;
})()"""


class WebKit(driver.Driver):
    engine = "webkit"
    touch = "mouse"

    def _open(self, width, height, ratio, mobile, server, env, executable, autoplay):
        if ratio != int(ratio):
            raise driver.Unsupported(f"webkit: a device pixel ratio of {ratio} (GTK scales by whole numbers)")
        self.server = server
        self.earlier_errors = []
        # The window fills a screen of the page's size: MiniBrowser's window is never narrower than its
        # toolbar, a phone's page is.
        screen = (round(width * ratio), round(height * ratio))
        environment = dict(env, DISPLAY=driver.start_x_server(self, *screen),
                           PULSE_SERVER=driver.start_sound_server(self), HOME=self.downloads,
                           XDG_DOWNLOAD_DIR=self.downloads, XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                           XDG_DATA_HOME=os.path.join(self.work, "data"), XDG_CACHE_HOME=os.path.join(self.work, "cache"),
                           GDK_SCALE=str(int(ratio)), GDK_BACKEND="x11", WEBKIT_DISABLE_COMPOSITING_MODE="0")
        environment.pop("WAYLAND_DISPLAY", None)
        # A window manager to make the window full screen (toolbar hidden).
        self.start("matchbox-window-manager", ["matchbox-window-manager", "-use_titlebar", "no"],
                   env=environment, stderr=subprocess.DEVNULL)
        self.log_path = os.path.join(self.work, "browser.log")
        self.log = open(self.log_path, "wb")
        # The driver must be told its port: one free a moment ago may be taken by another test since.
        for attempt in range(3):
            self.port = driver.free_port()
            self.driver_process = self.start("WebKitWebDriver", [
                os.environ.get("WEBKIT_DRIVER", "WebKitWebDriver"), f"--port={self.port}", "--host=127.0.0.1"],
                env=environment, stdout=self.log, stderr=subprocess.STDOUT)
            try:
                driver.wait_port(self.port, self.driver_process.process, what="WebKitWebDriver")
                break
            except driver.DriverError:
                if attempt == 2 or self.driver_process.process.poll() is None:
                    raise
        self.base = f"http://127.0.0.1:{self.port}"
        capabilities = {"browserName": "MiniBrowser", "webkitgtk:browserOptions": {
            "binary": executable or os.environ.get("MINIBROWSER", MINIBROWSER),
            "args": ["--automation", "--full-screen", "--enable-page-cache=false"]
                    + (["--autoplay-policy=allow"] if autoplay else [])}}
        session = self._call("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}}, timeout=120)
        self.session = session["sessionId"]
        self.version = "WebKitGTK " + session["capabilities"].get("browserVersion", "?")
        self._session("POST", "/window/fullscreen", {})
        want = [width, height, ratio]
        deadline = time.monotonic() + 10
        while (size := self.evaluate("[innerWidth, innerHeight, devicePixelRatio]")) != want:
            if time.monotonic() > deadline:
                raise driver.DriverError(f"webkit: the page is {size}, not {want}")
            time.sleep(0.1)
        if server is not None:
            server.add_pre_script(driver.ERROR_CATCHER)

    def _call(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as reply:
                return json.loads(reply.read() or b"{}").get("value")
        except urllib.error.HTTPError as error:
            answer = json.loads(error.read() or b"{}").get("value", {})
            if answer.get("error") == "unsupported operation":
                raise driver.Unsupported(f"webkit: {path}: {answer.get('message')}")
            raise driver.DriverError(f"webkit: {method} {path}: {answer.get('error')}: {answer.get('message')}")

    def _session(self, method, path, body=None, timeout=60):
        return self._call(method, f"/session/{self.session}{path}", body, timeout)

    def navigate(self, url, timeout=60):
        # The page's errors go with it: kept before it is left.
        if self.server is not None:
            self.earlier_errors = self.errors()
        self._session("POST", "/url", {"url": url}, timeout)

    def evaluate(self, expression, timeout=60):
        script = ("const done = arguments[arguments.length - 1];"
                  f"(async () => ({{value: await ({expression})}}))()"
                  ".then(v => done(JSON.stringify(v)), e => done(JSON.stringify({thrown: String(e && e.stack || e)})));")
        answer = json.loads(self._session("POST", "/execute/async", {"script": script, "args": []}, timeout))
        if "thrown" in answer:
            raise driver.DriverError(f"{expression[:80]}: {answer['thrown']}")
        return answer.get("value")

    def screenshot(self):
        return base64.b64decode(self._session("GET", "/screenshot"))

    def _mouse(self, steps):
        self._session("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": steps}]})
        self._session("DELETE", "/actions")

    def tap(self, x, y):
        self._mouse([{"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport"},
                     {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 80},
                     {"type": "pointerUp", "button": 0}])

    def drag(self, points, step_seconds=1 / 60):
        steps = [{"type": "pointerMove", "x": round(points[0][0]), "y": round(points[0][1]), "origin": "viewport"},
                 {"type": "pointerDown", "button": 0}]
        steps += [{"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport",
                   "duration": round(step_seconds * 1000)} for x, y in points[1:]]
        self._mouse(steps + [{"type": "pointerUp", "button": 0}])

    def add_pre_script(self, source):
        if self.server is None:
            raise driver.Unsupported("webkit: a pre-page script needs the site server (launch with server=)")
        self.server.add_pre_script(source)
        # A page the site's worker keeps was kept with the scripts put into it then; the other engines run
        # a pre-page script on every load, whoever answers it, so the kept pages are fetched again with
        # this one in them.
        self.evaluate(REFRESH_KEPT_PAGES)

    def errors(self):
        if self.server is None:
            raise driver.Unsupported("webkit: the page's errors need the site server (launch with server=)")
        return self.earlier_errors + (self.evaluate("window.__pageErrors || []") or [])

    def close(self):
        try:
            self._call("DELETE", f"/session/{self.session}", timeout=20)
        except (driver.DriverError, OSError):
            pass
        self.stop_helpers()
        self.log.close()
