"""The game's web page in headless Chromium, through Selenium: the board comes up, a real
pointer tap at a free tile's canvas position puts it in the tray, level 1 is played to its
result popup, and after a reload the level and score are still there (IndexedDB). The page's
read-only ?debug hook says where the tiles are; the taps are the browser's own mouse events.

  page_in_browser.py PAGE_DIR SERVER_BINARY WORK_DIR [DOCS_DIR]

With TT_UPDATE_DOCS=1 the screenshots web-board.png and web-level-completed.png go to DOCS_DIR.

Prints the figures the web build is judged by: page load to first frame, the frame cost of a
300-tile board, the sizes of the .wasm and .js."""
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import threading
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

PAGE, SERVER, WORK = sys.argv[1:4]
DOCS = sys.argv[4] if len(sys.argv) > 4 and os.environ.get("TT_UPDATE_DOCS") == "1" else None
DEADLINE = time.monotonic() + 170  # the whole test, whatever hangs


DRIVER = None


def fail(message):
    print("FAIL: " + message)
    if DRIVER is not None:
        try:
            for e in DRIVER.get_log("browser")[-40:]:
                print("console: %s %s" % (e["level"], e["message"][:300]))
        except WebDriverException:
            pass
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_page():
    handler = functools.partial(QuietHandler, directory=PAGE)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd


def browser(profile):
    options = Options()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                "--window-size=540,960", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--user-data-dir=" + profile, "--lang=en-US", "--no-first-run",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding"):
        options.add_argument(arg)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    driver.set_page_load_timeout(30)
    driver.set_script_timeout(30)
    return driver


def state(driver):
    return driver.execute_script("return window.Module && Module.ttDebugState ? Module.ttDebugState() : null")


def wait(driver, what, test, seconds=30):
    end = min(time.monotonic() + seconds, DEADLINE)
    last = None
    while time.monotonic() < end:
        last = state(driver)
        if last and test(last):
            return last
        time.sleep(0.1)
    fail("waited in vain for %s; last state: %s" % (what, json.dumps(last)[:800]))


def tap(driver, x, y):
    """A real mouse press and release at canvas CSS pixel (x, y)."""
    canvas = driver.find_element("id", "canvas")
    size = canvas.size
    # Selenium 4 offsets from the element's centre.
    ActionChains(driver).move_to_element_with_offset(
        canvas, int(round(x - size["width"] / 2)), int(round(y - size["height"] / 2))) \
        .click().perform()


def pick(s):
    """A fair player's choice: finish a triple, else build a pair, else anything."""
    tray = s["tray"]
    for want in (2, 1):
        for t in s["free"]:
            if tray.count(t["icon"]) == want:
                return t
    return s["free"][0]


def at_rest(driver, seconds=0.45):
    time.sleep(seconds)
    return state(driver)


def play_level(driver):
    for _ in range(80):
        s = at_rest(driver, 0.1)
        popups = s.get("popups", [])
        if "PopupLevelCompleted" in popups or "PopupGameOver" in popups:
            return s
        if not s["free"]:
            time.sleep(0.2)
            continue
        before = (s["boardTiles"], len(s["tray"]))
        t = pick(s)
        tap(driver, t["x"], t["y"])
        wait(driver, "the tap to land",
             lambda n: (n["boardTiles"], len(n["tray"])) != before or n.get("popups"), 10)
        at_rest(driver)
    fail("level 1 did not end")


def wait_persisted(driver):
    """Until the saves have reached IndexedDB, with no sync failed."""
    end = min(time.monotonic() + 20, DEADLINE)
    while time.monotonic() < end:
        p = driver.execute_script("return Module.ttPersistState ? Module.ttPersistState() : null")
        if p and p["failed"]:
            fail("%d syncs to IndexedDB failed" % p["failed"])
        if p and not p["pending"] and p["done"] > 0:
            return
        time.sleep(0.1)
    fail("the saves never reached IndexedDB")


def main():
    os.makedirs(WORK, exist_ok=True)
    for name in ("tiletrio.js", "tiletrio.wasm", "tiletrio.data", "index.html"):
        if not os.path.exists(os.path.join(PAGE, name)):
            fail("the page is not built: %s is missing (make web)" % os.path.join(PAGE, name))
    httpd = serve_page()
    origin = "http://127.0.0.1:%d" % httpd.server_address[1]
    port = free_port()
    db = os.path.join(WORK, "scores.sqlite")
    for stale in (db, db + ".key"):
        if os.path.exists(stale):
            os.remove(stale)
    server = subprocess.Popen([SERVER, "--port", str(port), "--db", db, "--allow-origin", origin],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    profile = os.path.join(WORK, "profile")
    shutil.rmtree(profile, ignore_errors=True)
    driver = None
    try:
        global DRIVER
        driver = DRIVER = browser(profile)
        url = "%s/index.html?debug&level=1&server=http://127.0.0.1:%d" % (origin, port)
        driver.get(url)
        s = wait(driver, "the board", lambda n: n.get("scene") == "game" and n["free"], 60)
        # Both in the page's own clock, which starts at navigation.
        first = driver.execute_script("return Module.ttFirstFrameAt")
        at_rest(driver, 1.0)

        # One tap, seen in the tray.
        s = state(driver)
        t = s["free"][0]
        before = s["boardTiles"]
        tap(driver, t["x"], t["y"])
        s = wait(driver, "the tapped tile in the tray",
                 lambda n: len(n["tray"]) == 1 and n["boardTiles"] == before - 1, 10)
        if s["tray"][0] != t["icon"]:
            fail("the tray holds icon %s, the tapped tile was %s" % (s["tray"][0], t["icon"]))
        at_rest(driver)
        if DOCS:
            driver.save_screenshot(os.path.join(DOCS, "web-board.png"))

        s = play_level(driver)
        if "PopupLevelCompleted" not in s["popups"]:
            fail("level 1 did not end in a win: " + json.dumps(s)[:800])
        s = at_rest(driver, 2.5)
        if DOCS:
            driver.save_screenshot(os.path.join(DOCS, "web-level-completed.png"))
        if s["score"] <= 0:
            fail("winning added nothing to the score")
        score = s["score"]
        page = "%s/index.html?debug&server=http://127.0.0.1:%d" % (origin, port)

        # Away before Next: another tab in front hides this one, which is the game sent to
        # the background (it saves); back, then reloaded, level 1 comes again dealt afresh
        # (not an empty board) and the score is kept.
        game_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")
        driver.get("about:blank")
        time.sleep(1.0)
        driver.close()
        driver.switch_to.window(game_tab)
        wait_persisted(driver)
        driver.get(page)
        s = wait(driver, "level 1 dealt again after the reload",
                 lambda n: n.get("scene") == "game" and n["free"], 60)
        if s["level"] != 0 or s["score"] != score or s["boardTiles"] <= 0:
            fail("after leaving a won level 1: level %s score %s with %s tiles (wanted 0, %s)" %
                 (s["level"], s["score"], s["boardTiles"], score))
        at_rest(driver, 1.0)
        s = play_level(driver)
        if "PopupLevelCompleted" not in s["popups"]:
            fail("level 1 did not end in a win the second time: " + json.dumps(s)[:800])
        s = at_rest(driver, 2.5)
        score = s["score"]
        tap(driver, s["buttons"]["Next"]["x"], s["buttons"]["Next"]["y"])
        s = wait(driver, "level 2", lambda n: n.get("level") == 1 and not n["popups"] and n["free"], 20)
        level = s["level"]

        wait_persisted(driver)
        driver.get(page)
        s = wait(driver, "the board after the reload", lambda n: n.get("scene") == "game" and n["free"], 60)
        if s["level"] != level or s["score"] != score:
            fail("progress lost on reload: level %s score %s (wanted %s, %s)" %
                 (s["level"], s["score"], level, score))

        # The page follows the window's shape: wide, the helps stand beside the tray, and
        # everything stays inside the canvas.
        driver.set_window_size(1000, 560)
        s = wait(driver, "the wide layout", lambda n: n["layout"].get("arrangement") == "Row", 10)
        width, height = driver.execute_script(
            "var c = document.getElementById('canvas'); return [c.clientWidth, c.clientHeight];")
        for name, r in s["layout"].items():
            if isinstance(r, dict) and (r["x"] < 0 or r["y"] < 0 or r["x"] + r["w"] > width + 1
                                        or r["y"] + r["h"] > height + 1):
                fail("%s %s lies outside the %d x %d page" % (name, r, width, height))
        driver.set_window_size(540, 960)

        # The frame cost of the biggest board (level 120, 288 tiles) while tiles fly.
        driver.get("%s/index.html?debug&level=120&server=http://127.0.0.1:%d" % (origin, port))
        s = wait(driver, "the big board", lambda n: n.get("scene") == "game" and n["free"], 60)
        at_rest(driver, 1.0)
        tiles = state(driver)["boardTiles"]
        for t in state(driver)["free"][:3]:
            tap(driver, t["x"], t["y"])
        costs = driver.execute_async_script("""
            var done = arguments[arguments.length - 1], costs = [];
            function sample() {
              costs.push(Module.ttFrameMs());
              if (costs.length < 180) requestAnimationFrame(sample); else done(costs);
            }
            requestAnimationFrame(sample);""")
        costs.sort()
        mean = sum(costs) / len(costs)
        errors = [e["message"] for e in driver.get_log("browser")
                  if e["level"] == "SEVERE" and "favicon" not in e["message"]]
        if errors:
            fail("the page logged errors: " + " | ".join(errors[:5]))
        print("figure: page load to first frame %.0f ms" % first)
        print("figure: frame cost on a %d-tile board: mean %.2f ms, median %.2f ms, 95th %.2f ms"
              % (tiles, mean, costs[len(costs) // 2], costs[int(len(costs) * 0.95)]))
        for name in ("tiletrio.wasm", "tiletrio.js", "tiletrio.data"):
            print("figure: %s %d bytes" % (name, os.path.getsize(os.path.join(PAGE, name))))
        print("PASS")
    except WebDriverException as e:
        fail("the browser failed: %s" % e)
    finally:
        if driver is not None:
            driver.quit()
        server.terminate()
        server.wait(10)
        httpd.shutdown()


main()
