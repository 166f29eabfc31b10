"""The driver interface (driver.py) on headless firefox, over WebDriver BiDi (a WebSocket; the few
frames it needs are written here).

Headless firefox makes a WebGL context only with `webgl.force-enabled` in the profile and
MOZ_WEBGL_FORCE_EGL=1 in its environment; its AudioContext never starts without a sound server, so it
gets a PulseAudio of its own with a null sink; its back-forward cache would keep a page left behind
alive (and a new service worker waiting for it), so the profile turns that cache off.
"""

import base64
import hashlib
import json
import os
import re
import socket
import struct
import subprocess
import threading
import time

import driver

PREFERENCES = {
    "webgl.force-enabled": True,
    "browser.sessionhistory.max_total_viewers": 0,
    "fission.bfcacheInParent": False,
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
    "browser.download.always_ask_before_handling_new_types": False,
    "browser.download.start_downloads_in_tmp_dir": False,
    "browser.download.panel.shown": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "services.settings.server": "http://127.0.0.1:1/",
    "network.connectivity-service.enabled": False,
    "network.captive-portal-service.enabled": False,
    "dom.w3c_touch_events.enabled": 1,
    # A page that stops drawing for a moment must not be slowed: the tests measure frames.
    "dom.timeout.enable_budget_timer_throttling": False,
    "dom.min_background_timeout_value": 4,
}


class WebSocket:
    """A client WebSocket of text messages (RFC 6455), enough for one local BiDi session."""

    def __init__(self, host, port, path):
        self.sock = socket.create_connection((host, port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise driver.DriverError("the WebSocket closed in its handshake")
            head += chunk
        head, self.buffer = head.split(b"\r\n\r\n", 1)
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest())
        if not head.startswith(b"HTTP/1.1 101") or accept not in head:
            raise driver.DriverError("no WebSocket: " + head.decode(errors="replace"))
        self.sock.settimeout(None)
        self.send_lock = threading.Lock()

    def _frame(self, opcode, payload):
        mask = os.urandom(4)
        length = len(payload)
        if length < 126:
            header = struct.pack("!BB", 0x80 | opcode, 0x80 | length)
        elif length < 1 << 16:
            header = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, length)
        else:
            header = struct.pack("!BBQ", 0x80 | opcode, 0x80 | 127, length)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        with self.send_lock:
            self.sock.sendall(header + mask + masked)

    def send(self, text):
        self._frame(0x1, text.encode())

    def _exactly(self, count):
        while len(self.buffer) < count:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise EOFError
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def receive(self):
        """The next text message; EOFError once the other side has gone."""
        message = b""
        while True:
            first, second = self._exactly(2)
            opcode, length = first & 0x0F, second & 0x7F
            if length == 126:
                length = struct.unpack("!H", self._exactly(2))[0]
            elif length == 127:
                length = struct.unpack("!Q", self._exactly(8))[0]
            payload = self._exactly(length)
            if opcode == 0x8:
                raise EOFError
            if opcode == 0x9:
                self._frame(0xA, payload)
                continue
            if opcode in (0x0, 0x1):
                message += payload
                if first & 0x80:
                    return message.decode()

    def close(self):
        try:
            self._frame(0x8, b"")
        except OSError:
            pass
        self.sock.close()


class Gecko(driver.Driver):
    engine = "gecko"
    touch = "touch"

    def _open(self, width, height, ratio, mobile, server, env, executable, autoplay):
        self.profile = os.path.join(self.work, "profile")
        os.makedirs(self.profile)
        preferences = dict(PREFERENCES, **{"browser.download.dir": self.downloads,
                                            # Sound before any touch, or held until one (fixed-step play has none).
                                            "media.autoplay.default": 0 if autoplay else 1,
                                            "media.autoplay.block-webaudio": not autoplay})
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in preferences.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        environment = dict(env, MOZ_WEBGL_FORCE_EGL="1", PULSE_SERVER=driver.start_sound_server(self),
                           HOME=self.work, MOZ_CRASHREPORTER_DISABLE="1")
        environment.pop("DISPLAY", None)
        self.log_path = os.path.join(self.work, "firefox.log")
        self.log = open(self.log_path, "wb")
        self.firefox = self.start("firefox", [
            executable or os.environ.get("FIREFOX", "firefox-esr"), "--headless", "--no-remote",
            "--profile", self.profile, "--remote-debugging-port=0", "about:blank"],
            env=environment, stderr=self.log)
        port = self._listening_port()
        self.socket = WebSocket("127.0.0.1", port, "/session")
        self._next_id = 0
        self._lock = threading.Condition()
        self._replies = {}
        self._events = []
        self._closed = False
        threading.Thread(target=self._read, daemon=True).start()

        session = self.send("session.new", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": True}}})
        self.version = "Firefox " + session["capabilities"]["browserVersion"]
        self.context = self.send("browsingContext.getTree", {})["contexts"][0]["context"]
        self.send("session.subscribe", {"events": ["log.entryAdded"]})
        self.send("browsingContext.setViewport", {"context": self.context,
                                                  "viewport": {"width": width, "height": height},
                                                  "devicePixelRatio": ratio})

    def _listening_port(self, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with open(self.log_path, "rb") as f:
                found = re.search(rb"WebDriver BiDi listening on ws://127\.0\.0\.1:(\d+)", f.read())
            if found:
                return int(found.group(1))
            if self.firefox.process.poll() is not None:
                break
            time.sleep(0.05)
        raise driver.DriverError("firefox did not open its BiDi port:\n" + self._log_tail())

    def _log_tail(self):
        with open(self.log_path, "rb") as f:
            return "\n".join(f.read().decode(errors="replace").splitlines()[-30:])

    def _read(self):
        try:
            while True:
                message = json.loads(self.socket.receive())
                with self._lock:
                    if message.get("type") == "event":
                        self._events.append(message)
                    elif "id" in message:
                        self._replies[message["id"]] = message
                    self._lock.notify_all()
        except (EOFError, OSError):
            pass
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def send(self, method, params, timeout=60):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                if self._closed:
                    raise driver.DriverError(f"{method}: firefox went away\n" + self._log_tail())
                if not self._lock.wait(deadline - time.monotonic()):
                    raise driver.DriverError(f"{method}: no answer in {timeout} s")
            reply = self._replies.pop(ident)
        if reply.get("type") == "error":
            if reply.get("error") == "unknown command":
                raise driver.Unsupported(f"gecko: {method}: {reply.get('message')}")
            raise driver.DriverError(f"{method}: {reply.get('error')}: {reply.get('message')}")
        return reply.get("result", {})

    def navigate(self, url, timeout=60):
        self.send("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"}, timeout)

    def evaluate(self, expression, timeout=60):
        result = self.send("script.evaluate", {"expression": driver.json_of(expression),
                                               "target": {"context": self.context}, "awaitPromise": True,
                                               "resultOwnership": "none"}, timeout)
        if result["type"] == "exception":
            raise driver.DriverError(f"{expression[:80]}: {result['exceptionDetails'].get('text')}")
        return driver.parse_json(result["result"].get("value"))

    def screenshot(self):
        return base64.b64decode(self.send("browsingContext.captureScreenshot", {"context": self.context})["data"])

    def _finger(self, steps):
        self.send("input.performActions", {"context": self.context, "actions": [{
            "type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"}, "actions": steps}]})
        self.send("input.releaseActions", {"context": self.context})

    def tap(self, x, y):
        self._finger([{"type": "pointerMove", "x": round(x), "y": round(y)}, {"type": "pointerDown", "button": 0},
                      {"type": "pause", "duration": 80}, {"type": "pointerUp", "button": 0}])

    def drag(self, points, step_seconds=1 / 60):
        steps = [{"type": "pointerMove", "x": round(points[0][0]), "y": round(points[0][1])},
                 {"type": "pointerDown", "button": 0}]
        steps += [{"type": "pointerMove", "x": round(x), "y": round(y), "duration": round(step_seconds * 1000)}
                  for x, y in points[1:]]
        self._finger(steps + [{"type": "pointerUp", "button": 0}])

    def add_pre_script(self, source):
        self.send("script.addPreloadScript", {"functionDeclaration": "() => {\n" + source + "\n}"})

    def offline(self):
        self.send("emulation.setNetworkConditions", {"networkConditions": {"type": "offline"},
                                                     "contexts": [self.context]})

    def errors(self):
        with self._lock:
            events = list(self._events)
        found = [f"{e['params'].get('type')} {e['params'].get('level')} {e['params'].get('text')}"
                 for e in events if e["method"] == "log.entryAdded" and e["params"].get("level") == "error"]
        # The WebGL warnings about the page's calls go to the browser's own output only.
        with open(self.log_path, "rb") as f:
            found += [line for line in f.read().decode(errors="replace").splitlines() if "WebGL warning" in line]
        return found

    def close(self):
        try:
            self.send("browser.close", {}, timeout=10)
        except (driver.DriverError, OSError):
            pass
        self.socket.close()
        try:
            self.firefox.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        self.log.close()
        self.stop_helpers()
