"""The driver interface (driver.py) on headless chromium, over its DevTools pipe (browser.py)."""

import base64
import os
import time

import browser
import driver


class Blink(driver.Driver):
    engine = "blink"
    touch = "touch"

    def _open(self, width, height, ratio, mobile, server, env, executable, autoplay):
        self.chromium = browser.Chromium(executable or os.environ.get("CHROMIUM", "chromium"), autoplay=autoplay)
        self.reaper.send(self.chromium.process.pid)
        self.reaper.send("rm " + self.chromium.profile)
        self.page = self.chromium.page()
        self.page.send("Log.enable")
        self.version = self.chromium.send("Browser.getVersion")["product"]
        self.chromium.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": self.downloads})
        self.ratio, self.mobile = ratio, mobile
        self._metrics(width, height)
        if mobile:
            self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def _metrics(self, width, height):
        # A phone's screen is its page's size, turned with it, as an installed game has it.
        self.page.send("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": self.ratio, "mobile": self.mobile,
            "screenWidth": width, "screenHeight": height,
            "screenOrientation": {"type": "portraitPrimary", "angle": 0} if width <= height else
                                 {"type": "landscapePrimary", "angle": 90}})

    def turn(self, width, height):
        self._metrics(width, height)

    def navigate(self, url, timeout=60):
        self.page.navigate(url, timeout)

    def evaluate(self, expression, timeout=60):
        return self.page.evaluate(expression, timeout)

    def screenshot(self):
        return base64.b64decode(self.page.send("Page.captureScreenshot", {"format": "png"})["data"])

    def tap(self, x, y):
        self.page.tap(x, y)

    def drag(self, points, step_seconds=1 / 60):
        def touch(kind, point):
            touches = [] if point is None else [{"x": point[0], "y": point[1], "id": 1, "radiusX": 4,
                                                 "radiusY": 4, "force": 1}]
            self.page.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": touches})
        touch("touchStart", points[0])
        for point in points[1:]:
            time.sleep(step_seconds)
            touch("touchMove", point)
        touch("touchEnd", None)

    def add_pre_script(self, source):
        self.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def offline(self):
        self.page.send("Network.emulateNetworkConditions",
                       {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

    def errors(self):
        found = []
        for event in self.page.events():
            params = event.get("params", {})
            if event["method"] == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                found.append("uncaught " + details.get("exception", {}).get("description", details.get("text", "")))
            elif event["method"] == "Runtime.consoleAPICalled" and params.get("type") == "error":
                found.append("console.error " + " ".join(str(a.get("value", a.get("description", "")))
                                                        for a in params.get("args", [])))
            elif event["method"] == "Log.entryAdded" and params["entry"]["level"] == "error":
                found.append(params["entry"]["source"] + " " + params["entry"]["text"])
        return found

    def close(self):
        try:
            self.chromium.close()
        finally:
            driver.end_group(self.chromium.process.pid)
            self.reaper.send(f"-{self.chromium.process.pid}")
            self.stop_helpers()
