#!/usr/bin/python3
"""The browser build in a real browser: Debian's Chromium, headless, as a phone with touch.

It opens the page that scripts/web/build.sh built in build/web, waits for the menu, taps Play,
wins level 1 by tapping its pin, and reads the pass panel in the trace; the progress is then
in the browser's storage, kept over a reload and over a browser that was killed. The Escape key
pauses and resumes. Without WebGL and storage the page says so and still shows the menu.
Screenshots go to build/web-test/.

Usage: browser_test.py [--frame-time]   (--frame-time also measures level 74, the heaviest)
"""
import argparse
import functools
import http.server
import json
import os
import shutil
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Chromium  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PAGE = os.path.join(ROOT, "build", "web")
SHOTS = os.path.join(ROOT, "build", "web-test")
VIEW = (540.0, 960.0)
PHONE = (412, 915, 2.625)  # a common Android phone: CSS pixels and pixel ratio
PLAY = (270.0, 730.0)  # the menu's Play control, in pixels of the game view
LEVEL_ONE_PIN = (0.0, -5.55)  # the tap area of level 1's pin, in world units
PIXELS_PER_UNIT = 24.0  # the game camera shows 40 units over the view's 960 pixels

failures = []
checks = []


def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what, flush=True)
    checks.append(what)
    if not ok:
        failures.append(what)
    return ok


class Handler(http.server.SimpleHTTPRequestHandler):
    """The page, and this folder's scripts under /tests/."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm"}

    def translate_path(self, path):
        if path.startswith("/tests/"):
            return os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                os.path.basename(path.split("?", 1)[0]))
        return super().translate_path(path)

    def log_message(self, format, *args):
        pass


def serve():
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=PAGE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return f"http://127.0.0.1:{server.server_address[1]}/"


def view_to_page(point):
    """A point of the 540x960 game view on the phone's screen (CSS pixels), letterboxed."""
    width, height, _ = PHONE
    scale = min(width / VIEW[0], height / VIEW[1])
    left = (width - VIEW[0] * scale) / 2
    top = (height - VIEW[1] * scale) / 2
    return left + point[0] * scale, top + point[1] * scale


def world_to_view(point):
    return VIEW[0] / 2 + point[0] * PIXELS_PER_UNIT, VIEW[1] / 2 - point[1] * PIXELS_PER_UNIT


class Page:
    def __init__(self, browser, url):
        self.browser = browser
        browser.call("Runtime.enable")
        browser.phone(*PHONE)
        browser.open(url)

    def trace(self):
        text = self.browser.evaluate(
            "typeof FS === 'undefined' || !FS.analyzePath('/trace.jsonl').exists ? '' :"
            " FS.readFile('/trace.jsonl', {encoding: 'utf8'})")
        return [json.loads(line) for line in (text or "").splitlines() if line.strip()]

    def wait_for(self, what, test, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = [e for e in self.trace() if test(e)]
            if found:
                return found[-1]
            time.sleep(0.25)
        check(False, f"{what} within {seconds} s")
        return None

    def wait_scene(self, name):
        return self.wait_for(f"scene {name}", lambda e: e["ev"] == "scene" and e["name"] == name)

    def tap_view(self, point):
        self.browser.tap(*view_to_page(point))

    def stored_prefs(self):
        """The preferences file as the browser's storage (IndexedDB) holds it now."""
        text = self.browser.evaluate("""new Promise(resolve => {
            const open = indexedDB.open('/data');
            open.onerror = () => resolve(null);
            open.onsuccess = () => {
              const db = open.result;
              if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
              const get = db.transaction(['FILE_DATA']).objectStore('FILE_DATA')
                            .get('/data/prefs.json');
              get.onsuccess = () => {
                db.close();
                resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
              };
              get.onerror = () => { db.close(); resolve(null); };
            };
          })""")
        return json.loads(text)["values"] if text else {}

    def wait_stored(self, key, value, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.stored_prefs().get(key) == value:
                return True
            time.sleep(0.25)
        return False

    def notice(self):
        return self.browser.evaluate(
            "document.getElementById('notice').hidden ? '' :"
            " document.getElementById('notice').textContent")


def shown(event, name):
    return event["ev"] == "active" and event["object"] == name and event["value"] is True


def play_level_one(url, profile):
    browser = Chromium(profile=profile)
    try:
        page = Page(browser, url + "?trace")
        if not page.wait_scene("Home"):
            return
        time.sleep(1.5)
        browser.screenshot(os.path.join(SHOTS, "web-home.png"))
        page.tap_view(PLAY)
        if not check(page.wait_scene("GamePlay") is not None, "a tap on Play starts the game"):
            return
        check(page.wait_stored("LastLevel", 1), "level 1 is stored in the browser's storage")
        time.sleep(3.0)  # the pins take taps 2.5 s after the level is placed
        browser.screenshot(os.path.join(SHOTS, "web-level1.png"))
        page.tap_view(world_to_view(LEVEL_ONE_PIN))
        time.sleep(1.2)
        browser.screenshot(os.path.join(SHOTS, "web-midplay.png"))
        passed = page.wait_for("the pass panel", lambda e: shown(e, "Canvas/GamePass"), 30)
        if not check(passed is not None, "tapping level 1's pin wins it: the pass panel shows"):
            return
        time.sleep(1.0)
        browser.screenshot(os.path.join(SHOTS, "web-pass.png"))
        check(page.wait_stored("LastLevel", 2), "the win is stored in the browser's storage")

        browser.reload()
        check(page.wait_scene("Home") is not None, "the page comes back after a reload")
        time.sleep(1.5)
        page.tap_view(PLAY)
        label = page.wait_for("the level label", lambda e: e["ev"] == "label"
                              and e.get("text", "").startswith("Level "), 30)
        check(label is not None and label["text"] == "Level 2",
              "after a reload the game goes on at level 2")

        time.sleep(3.0)
        browser.key("Escape", "Escape", 27)
        paused = page.wait_for("the pause panel", lambda e: shown(e, "Canvas/GamePause"), 10)
        check(paused is not None, "Escape in a level opens the pause panel")
        browser.key("Escape", "Escape", 27)
        resumed = page.wait_for("the resume", lambda e: e["ev"] == "active"
                                and e["object"] == "Canvas/GamePause" and e["value"] is False, 10)
        check(resumed is not None, "Escape in the pause panel resumes")
        check(not browser.console_errors(), "no script errors in the page")
    finally:
        browser.kill()  # as a closed tab, with no chance to write anything more
        browser.close(keep_profile=True)


def killed_browser_keeps_progress(url, profile):
    browser = Chromium(profile=profile)
    try:
        page = Page(browser, url + "?trace")
        if not page.wait_scene("Home"):
            return
        damaged = [e for e in page.trace() if e["ev"] == "log" and "damaged" in e.get("msg", "")]
        check(not damaged, "the storage is whole after the browser was killed")
        time.sleep(1.5)
        page.tap_view(PLAY)
        label = page.wait_for("the level label", lambda e: e["ev"] == "label", 30)
        check(label is not None and label["text"] == "Level 2",
              "after the browser was killed the game goes on at level 2")
    finally:
        browser.close()


def without_webgl_and_storage(url):
    # No WebGL (--disable-3d-apis) and no IndexedDB (taken away before the page runs).
    browser = Chromium(extra_flags=["--disable-3d-apis"])
    try:
        browser.call("Page.enable")
        browser.call("Page.addScriptToEvaluateOnNewDocument",
                     source="Object.defineProperty(window, 'indexedDB', {value: undefined});")
        page = Page(browser, url + "?trace")
        home = page.wait_scene("Home")
        check(home is not None, "without WebGL and storage the game still reaches the menu")
        notice = page.notice()
        check("no WebGL" in notice, "the page says there is no WebGL: " + repr(notice))
        check("no storage" in notice, "the page says there is no storage: " + repr(notice))
        time.sleep(1.0)
        browser.screenshot(os.path.join(SHOTS, "web-no-webgl.png"))
    finally:
        browser.close()


def frame_time(url):
    """Frame time on level 74: the time the page's frame callback takes, over 10 s of play."""
    browser = Chromium()
    try:
        browser.call("Page.enable")
        browser.call("Page.addScriptToEvaluateOnNewDocument", source="""
            window.giftpinFrames = [];
            const request = window.requestAnimationFrame.bind(window);
            window.requestAnimationFrame = callback => request(time => {
              const start = performance.now();
              callback(time);
              window.giftpinFrames.push([start, performance.now() - start]);
            });""")
        page = Page(browser, url + "?trace&scene=GamePlay&script=tests/level74.script")
        if not page.wait_for("level 74", lambda e: e["ev"] == "label"
                             and e.get("text") == "Level 74", 60):
            return
        time.sleep(4.0)
        browser.evaluate("window.giftpinFrames = []")
        time.sleep(10.0)
        frames = browser.evaluate("window.giftpinFrames")
        browser.screenshot(os.path.join(SHOTS, "web-level74.png"))
        work = sorted(f[1] for f in frames)
        span = (frames[-1][0] - frames[0][0]) / 1000.0 if len(frames) > 1 else 0
        print(f"frame time on level 74 over {span:.1f} s: {len(frames)} refreshes"
              f" ({len(frames) / span:.1f} a second), callback mean {statistics.mean(work):.2f} ms,"
              f" median {statistics.median(work):.2f} ms,"
              f" 95th {work[int(len(work) * 0.95)]:.2f} ms, max {work[-1]:.2f} ms")
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--frame-time", action="store_true")
    options = parser.parse_args()
    if not os.path.exists(os.path.join(PAGE, "index.html")):
        sys.exit("browser_test: no page in build/web (scripts/web/build.sh builds it)")
    os.makedirs(SHOTS, exist_ok=True)
    url = serve()
    profile = os.path.join(SHOTS, "profile")
    shutil.rmtree(profile, ignore_errors=True)
    play_level_one(url, profile)
    killed_browser_keeps_progress(url, profile)
    without_webgl_and_storage(url)
    if options.frame_time:
        frame_time(url)
    print(f"{len(checks) - len(failures)} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


main()
