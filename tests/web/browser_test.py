#!/usr/bin/python3
"""The browser build in a real browser: Debian's Chromium, headless, as a phone with touch.

It opens the page that scripts/web/build.sh built in build/web, waits for the menu, touches Play,
wins level 1 by touching its pin, and reads the pass panel in the trace; the progress is then
in the browser's storage, kept over a reload and over a browser that was killed. The Escape key
pauses and resumes. Without WebGL and storage the page says so and still shows the menu. A
script played in the page writes the trace the desktop game writes for it. Level 74, the
heaviest, is played on in the page to measure its frame time. Screenshots go to build/web-test/.

Usage: browser_test.py [--desktop PATH]   (the desktop game, default build/release/giftpin)
"""
import argparse
import functools
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Chromium  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
PAGE = os.path.join(ROOT, "build", "web")
SHOTS = os.path.join(ROOT, "build", "web-test")
VIEW = (540.0, 960.0)
PHONE = (412, 915, 2.625)  # a common Android phone: CSS pixels and pixel ratio
SHOT_SCALE = 0.5  # screenshots at half the phone's pixels: 540 wide, as the game view
PLAY = (270.0, 730.0)  # the menu's Play control, in pixels of the game view
LEVEL_ONE_PIN = (0.0, -5.55)  # the tap area of level 1's pin, in world units
TRAPDOOR = (-5.85, 11.0)  # the tap area of level 74's last pin
PIXELS_PER_UNIT = 24.0  # the game camera shows 40 units over the view's 960 pixels
SEED = 7
# Pin answers: a pull or slide, a tap before the pins take taps, a locked pin.
PIN_ANSWERS = ("Pin", "Refused", "LockedPin")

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
            return os.path.join(HERE, os.path.basename(path.split("?", 1)[0]))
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

    def wait_for(self, what, test, seconds=60, since=0):
        """The last event that passes the test, among the trace's events from `since` on."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = [e for e in self.trace()[since:] if test(e)]
            if found:
                return found[-1]
            time.sleep(0.25)
        check(False, f"{what} within {seconds} s")
        return None

    def wait_scene(self, name):
        return self.wait_for(f"scene {name}", lambda e: e["ev"] == "scene" and e["name"] == name)

    def tap_view(self, point):
        self.browser.tap(*view_to_page(point))

    def touch_pin(self, world, what, seconds=30):
        """Touches a pin until it is pulled; True when it was. The pins take taps 2.5 s of game
        time after the level is placed, and a slow machine runs the game behind the clock: an
        earlier touch is refused, and touched again. A touch the game does not answer fails."""
        deadline = time.monotonic() + seconds
        refused = 0
        while time.monotonic() < deadline:
            seen = len(self.trace())
            self.tap_view(world_to_view(world))
            answer = self.wait_for(f"an answer to the touch on {what}", lambda e: e["ev"] == "sound"
                                   and e["name"] in PIN_ANSWERS, 10, since=seen)
            if answer is None:
                return False
            if answer["name"] == "Pin":
                print(f"        {what} pulled by touch, after {refused} early touches refused")
                return True
            refused += 1
            time.sleep(0.3)
        check(False, f"{what} is pulled by touch within {seconds} s")
        return False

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


def level_label(event):
    return event["ev"] == "label" and event["object"] == "Canvas/LevelLabel"


def screenshot(browser, name):
    browser.screenshot(os.path.join(SHOTS, name), SHOT_SCALE)


def play_level_one(url, profile):
    browser = Chromium(profile=profile)
    try:
        page = Page(browser, url + "?trace")
        if not page.wait_scene("Home"):
            return
        time.sleep(1.5)
        screenshot(browser, "web-home.png")
        page.tap_view(PLAY)
        if not check(page.wait_scene("GamePlay") is not None, "a touch on Play starts the game"):
            return
        check(page.wait_stored("LastLevel", 1), "level 1 is stored in the browser's storage")
        level = next(i for i, e in enumerate(page.trace())
                     if e["ev"] == "scene" and e["name"] == "GamePlay")
        page.wait_for("the fade into level 1", lambda e: e["ev"] == "active" and
                      e["object"] == "Canvas/Fader/Image" and e["value"] is False, 30, since=level)
        time.sleep(0.5)
        screenshot(browser, "web-level1-start.png")
        if not check(page.touch_pin(LEVEL_ONE_PIN, "level 1's pin"), "a touch pulls level 1's pin"):
            return
        passed = page.wait_for("the pass panel", lambda e: shown(e, "Canvas/GamePass"), 60)
        if not check(passed is not None, "touching level 1's pin wins it: the pass panel shows"):
            return
        time.sleep(1.0)
        screenshot(browser, "web-level1-pass.png")
        check(page.wait_stored("LastLevel", 2), "the win is stored in the browser's storage")

        browser.reload()
        check(page.wait_scene("Home") is not None, "the page comes back after a reload")
        time.sleep(1.5)
        page.tap_view(PLAY)
        label = page.wait_for("the level label", level_label, 30)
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
        label = page.wait_for("the level label", level_label, 30)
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
        screenshot(browser, "web-no-webgl.png")
    finally:
        browser.close()


def same_trace_as_desktop(url, desktop):
    """Level 74 won by a script, on the desktop and in the page: the same trace, event by event
    (the same seed; positions and fields to the last bit)."""
    script = "level74-win.script"
    with tempfile.TemporaryDirectory(prefix="giftpin-desktop-") as work:
        trace_path = os.path.join(work, "trace.jsonl")
        run = subprocess.run(
            [desktop, "--headless", "--scene", "GamePlay", "--seed", str(SEED),
             "--prefs", os.path.join(work, "prefs"), "--script", os.path.join(HERE, script),
             "--trace", trace_path],
            env={**os.environ, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"},
            capture_output=True, text=True, timeout=600)
        if not check(run.returncode == 0, f"the desktop game plays {script}"):
            print(run.stderr)
            return
        with open(trace_path) as lines:
            desktop_trace = [json.loads(line) for line in lines if line.strip()]
    browser = Chromium()
    try:
        page = Page(browser, url + f"?trace&scene=GamePlay&seed={SEED}&script=tests/{script}")
        # The page plays its script before its first frame; the script's last line is its state.
        end = page.wait_for("the script's state line", lambda e: e["ev"] == "state", 300)
        if end is None:
            return
        page_trace = [e for e in page.trace() if e["frame"] <= end["frame"]]
    finally:
        browser.close()
    won = any(shown(e, "Canvas/GamePass") for e in desktop_trace)
    # A compared run that wins shows the whole game; a changed level 74 may need new taps or waits.
    check(won, f"{script} wins level 74 on the desktop (its pass panel shows before its state)")
    first = next((i for i, (a, b) in enumerate(zip(desktop_trace, page_trace)) if a != b),
                 min(len(desktop_trace), len(page_trace)))
    same = page_trace == desktop_trace
    if not same:
        for name, trace in (("desktop", desktop_trace), ("page", page_trace)):
            event = json.dumps(trace[first])[:400] if first < len(trace) else "(the trace ends)"
            print(f"        {name} event {first}: {event}")
    check(same, f"the page writes the desktop's trace of {script}: {len(desktop_trace)} events,"
          f" {len(page_trace)} in the page, the first {first} the same")


# Times each run of the page's frame callback (the game's frames for one display refresh).
FRAME_CLOCK = """
    window.giftpinFrames = [];
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = callback => request(time => {
      const start = performance.now();
      callback(time);
      window.giftpinFrames.push([start, performance.now() - start]);
    });"""


def level74_live(url):
    """Level 74 set in motion by a script and played on in the page: its last pin is touched
    mid-play, and the frame callback is timed over 10 s, the heaviest the game gets."""
    browser = Chromium()
    try:
        browser.call("Page.enable")
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=FRAME_CLOCK)
        page = Page(browser, url + f"?trace&scene=GamePlay&seed={SEED}&script=tests/level74.script")
        if not page.wait_for("level 74", lambda e: e["ev"] == "label"
                             and e.get("text") == "Level 74", 300):
            return
        browser.evaluate("window.giftpinFrames = []")
        time.sleep(1.5)
        check(page.touch_pin(TRAPDOOR, "level 74's trapdoor"), "a touch pulls a pin mid-play")
        time.sleep(1.5)
        screenshot(browser, "web-level74-midplay.png")
        time.sleep(7.0)
        frames = browser.evaluate("window.giftpinFrames")
        if not check(len(frames) > 1, "the page's frame callback runs"):
            return
        work = sorted(f[1] for f in frames)
        span = (frames[-1][0] - frames[0][0]) / 1000.0
        print(f"frame time on level 74 over {span:.1f} s: {len(frames)} refreshes"
              f" ({len(frames) / span:.1f} a second), callback mean {statistics.mean(work):.2f} ms,"
              f" median {statistics.median(work):.2f} ms,"
              f" 95th {work[int(len(work) * 0.95)]:.2f} ms, max {work[-1]:.2f} ms", flush=True)
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--desktop", default=os.path.join(ROOT, "build", "release", "giftpin"))
    options = parser.parse_args()
    if not os.path.exists(os.path.join(PAGE, "index.html")):
        sys.exit("browser_test: no page in build/web (scripts/web/build.sh builds it)")
    if not os.access(options.desktop, os.X_OK):
        sys.exit(f"browser_test: no desktop game at {options.desktop} (./test builds it)")
    os.makedirs(SHOTS, exist_ok=True)
    url = serve()
    profile = os.path.join(SHOTS, "profile")
    shutil.rmtree(profile, ignore_errors=True)
    play_level_one(url, profile)
    killed_browser_keeps_progress(url, profile)
    without_webgl_and_storage(url)
    same_trace_as_desktop(url, options.desktop)
    level74_live(url)
    print(f"{len(checks) - len(failures)} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


main()
