"""Debian's Chromium, headless, driven over its DevTools protocol (python3-websocket).

Chromium is found on PATH (or in $GIFTPIN_CHROMIUM); each browser gets a fresh profile folder
unless one is given, so a test can start a second browser on the first one's storage.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

FLAGS = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--remote-debugging-port=0",
    "--autoplay-policy=user-gesture-required",
]


class BrowserError(RuntimeError):
    pass


def find_chromium():
    path = os.environ.get("GIFTPIN_CHROMIUM") or shutil.which("chromium")
    if not path:
        raise BrowserError("chromium is not on PATH (scripts/setup.sh installs it)")
    return path


class Chromium:
    """One headless browser with one page, reached through the page's DevTools session."""

    def __init__(self, profile=None, extra_flags=()):
        self.profile = profile or tempfile.mkdtemp(prefix="giftpin-chromium-")
        os.makedirs(self.profile, exist_ok=True)
        flags = FLAGS + [f"--user-data-dir={self.profile}", *extra_flags]
        # Chromium's sandbox does not start as root; the project's users are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        # Chromium says where DevTools listens on stderr, and goes on writing there: a file,
        # not a pipe that would fill and stop it.
        self.log_path = os.path.join(self.profile, "chromium.log")
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen([find_chromium(), *flags, "about:blank"],
                                            stdout=subprocess.DEVNULL, stderr=log)
        port = self._devtools_port()
        page = next(t for t in self._targets(port) if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.events = []

    def _devtools_port(self):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and self.process.poll() is None:
            with open(self.log_path) as log:
                match = re.search(r"DevTools listening on ws://[^:]+:(\d+)/", log.read())
            if match:
                return int(match.group(1))
            time.sleep(0.1)
        raise BrowserError("chromium did not open its DevTools port; see " + self.log_path)

    @staticmethod
    def _targets(port):
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as reply:
            return json.load(reply)

    def call(self, method, **params):
        """Sends one command and returns its result; events that come meanwhile are kept."""
        self.next_id += 1
        wanted = self.next_id
        self.socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == wanted:
                if "error" in message:
                    raise BrowserError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises are awaited)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError(f"{expression[:60]}...: {text}")
        return result["result"].get("value")

    def phone(self, width, height, scale):
        """A portrait phone: its viewport in CSS pixels, its pixel ratio, and touch."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def wait_event(self, method, seconds=60):
        """Waits for the next event of that kind from now on; the page's scripts can be reached
        again once a navigation has fired its load event."""
        self.events = [e for e in self.events if e.get("method") != method]
        self.socket.settimeout(seconds)
        try:
            while True:
                message = json.loads(self.socket.recv())
                self.events.append(message)
                if message.get("method") == method:
                    return message
        except websocket.WebSocketTimeoutException:
            raise BrowserError(f"no {method} within {seconds} s") from None
        finally:
            self.socket.settimeout(60)

    def open(self, url):
        self.call("Page.enable")
        self.call("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired")

    def reload(self):
        self.call("Page.reload", ignoreCache=True)
        self.wait_event("Page.loadEventFired")

    def tap(self, x, y):
        """A finger down and up at a point of the viewport (CSS pixels)."""
        point = [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        time.sleep(0.08)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, key, code, key_code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                      windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)

    def screenshot(self, path, scale=1.0):
        """The page as the screen shows it, in device pixels times `scale`."""
        width, height = self.evaluate("[window.innerWidth, window.innerHeight]")
        clip = {"x": 0, "y": 0, "width": width, "height": height, "scale": scale}
        data = self.call("Page.captureScreenshot", format="png", clip=clip)["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def console_errors(self):
        return [e["params"] for e in self.events
                if e.get("method") == "Runtime.exceptionThrown"]

    def kill(self):
        """Ends the browser at once, as a closed tab or a dead phone battery would."""
        self.process.kill()
        self.process.wait()

    def close(self, keep_profile=False):
        try:
            self.socket.close()
        except OSError:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.kill()
        if not keep_profile:
            shutil.rmtree(self.profile, ignore_errors=True)
