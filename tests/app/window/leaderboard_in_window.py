#!/usr/bin/env python3
"""The leaderboard as a player meets it, in a real window: X pointer and key events in,
screen captures and the game's --debug-state out. Run under a virtual display (xvfb-run).

  leaderboard_in_window.py TILETRIO SERVER OUTDIR list|names|offline

list     opens the popup from the rank area, scrolls a table of 1,500 rows to its end and
         back with drags and the wheel, holding the list to its row objects; rows are drawn
         cut to the list's window; the three tabs show their periods
names    the chosen tab survives a restart; a rename typed with keys reaches the server and
         the player's row; a cancelled one sends nothing
offline  with the server gone the popup shows the server-failure panel and a toast, a
         rename fails with a toast and keeps the old name, and the rank area keeps its rows
"""
import datetime
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

from window_game import fail, for_docs, free_port, pixel, setup
import window_game

TILETRIO, SERVER, OUTDIR, MODE = sys.argv[1:5]
setup(TILETRIO, OUTDIR)
SEEDED = 1500


class Server:
    def __init__(self, work, port):
        self.db = os.path.join(work, "scores.sqlite")
        self.port = port
        self.url = "http://127.0.0.1:%d" % port
        self.proc = None

    def start(self):
        self.proc = subprocess.Popen(
            [SERVER, "--port", str(self.port), "--db", self.db, "--seed-players", str(SEEDED),
             "--top-rows", "3000"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if not self.proc.stdout.readline().startswith("listening"):
            fail("the server did not start")

    def stop(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait(10)
            self.proc = None

    # A client of our own, signing like the game, to see what the server holds.
    def top(self, kind):
        def md5(s):
            return hashlib.md5(s.encode("ascii", "replace")).hexdigest()
        body = json.dumps({"appName": "tiletrio", "deviceId": "window-test-probe"},
                          separators=(",", ":"))
        req = urllib.request.Request(self.url + "/login", data=body.encode(), method="POST")
        req.add_header("X-Sign", md5(body + md5("")))
        token = json.loads(urllib.request.urlopen(req, timeout=10).read())["accessToken"]
        req = urllib.request.Request(
            self.url + "/top?type=%s&appName=tiletrio&mode=normal&limit=3000" % kind)
        req.add_header("Authorization", "Bearer " + token)
        return json.loads(urllib.request.urlopen(req, timeout=10).read())["top"]


class Game(window_game.Game):
    def __init__(self, data_dir, server_url, extra=()):
        super().__init__(data_dir, server_url,
                         ["--set", "device.reachability=reachable;ads.enableAds=false", *extra])
        self.find_window()

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], check=True)

    def move(self, x, y):
        self.xdo("mousemove", "--window", self.window, str(int(x)), str(int(y)))

    def click(self, x, y):
        self.move(x, y)
        time.sleep(0.05)
        self.xdo("mousedown", "1")
        time.sleep(0.06)
        self.xdo("mouseup", "1")

    def press(self, name):
        s = self.state()
        b = s.get("buttons", {}).get(name)
        if b is None:
            fail("no button %s: %s" % (name, json.dumps(s)[:2000]))
        self.click(b["x"], b["y"])

    def drag(self, x, y0, y1, steps, pause=0.012, sample=None):
        self.move(x, y0)
        time.sleep(0.03)
        self.xdo("mousedown", "1")
        for i in range(1, steps + 1):
            self.move(x, y0 + (y1 - y0) * i / steps)
            time.sleep(pause)
            if sample:
                sample()
        self.xdo("mouseup", "1")

    def wheel(self, notches):
        button = "5" if notches > 0 else "4"
        self.xdo("click", "--repeat", str(abs(notches)), "--delay", "8", button)

    def keys(self, *names):
        self.xdo("key", "--window", self.window, *names)

    def type(self, text):
        self.xdo("type", "--window", self.window, "--delay", "40", text)

    def logged(self, text):
        with open(self.log_path) as f:
            return text in f.read()


TOAST_SERVER_FAILED = "The leaderboard isn't answering right now. Your score is saved."
TOAST_RENAME_FAILED = "Your name couldn't be changed. Please try again."


def shown(state, text):
    """Whether `text` is on screen outside any localised label (a toast's own line)."""
    return any(t["text"] == text and not t.get("key") for t in state.get("texts", []))


def win_level(game):
    s = window_game.play_level(game)
    if "PopupLevelCompleted" not in s["popups"]:
        fail("the level did not end in a win: %s" % s["popups"])
    return s


def board(s):
    return s.get("leaderboard") or {}


def open_leaderboard(game):
    s = game.wait("the game scene and its rank area",
                  lambda s: s.get("scene") == "game" and (s.get("rankArea") or {}).get("higher")
                  and s["rankArea"]["higher"]["name"] != "Loading...")
    game.press("RankArea")
    game.wait("the leaderboard's rows",
              lambda s: board(s).get("visible") and not board(s).get("loading"))
    return game.wait_open("PopupLeaderboard")


def choose_tab(game, name, rows_at_least=1):
    game.press(name)
    want = {"TabToday": "Today", "TabWeek": "Week", "TabAll": "All"}[name]
    return game.wait("the %s tab's rows" % want,
                     lambda s: board(s).get("tab") == want and not board(s).get("loading")
                     and board(s).get("rows", 0) >= rows_at_least and board(s).get("visible"))


def check_rows_drawn_and_cut(game, s, name):
    """Rows show inside the list's window and nothing of them outside it."""
    lb = board(s)
    box = lb["list"]
    shot = game.capture(name)
    # Row faces are near white; the list's back and the panel around it are not.
    def row_face(rgb):
        return min(rgb) > 246
    x = box["x"] + box["w"] // 2 + 40
    inside = [pixel(shot, x, r["y"] + r["h"] // 2) for r in lb["visible"]
              if box["y"] < r["y"] + r["h"] // 2 < box["y"] + box["h"]]
    if not inside or not all(row_face(p) for p in inside):
        fail("rows are not drawn inside the list: %s" % inside)
    # A row reaching past the window's lower edge is cut there.
    past = [r for r in lb["visible"] if r["y"] + r["h"] > box["y"] + box["h"] + 2]
    if past:
        below = pixel(shot, x, box["y"] + box["h"] + 2)
        if row_face(below):
            fail("a row is drawn below the list's window: %s" % (below,))
    above = [r for r in lb["visible"] if r["y"] < box["y"] - 2]
    if above:
        over = pixel(shot, x, box["y"] - 2)
        if row_face(over):
            fail("a row is drawn above the list's window: %s" % (over,))
    return shot


def scroll_list(game):
    s = choose_tab(game, "TabAll", SEEDED)
    lb = board(s)
    total = lb["rows"]
    if total < 1000:
        fail("the all-time table has %d rows, wanted at least 1,000" % total)
    box = lb["list"]
    x = box["x"] + box["w"] // 2
    top, bottom = box["y"] + 40, box["y"] + box["h"] - 40
    worst = [0, None]

    def sample():
        st = game.state()
        b = board(st)
        if not b:
            return
        bound = b["inView"] + 2 * b["activeItemCount"]
        if b["live"] > bound:
            fail("%d live rows for %d in view and %d each side" %
                 (b["live"], b["inView"], b["activeItemCount"]))
        indexes = [r["index"] for r in b["visible"]]
        if indexes != list(range(indexes[0], indexes[0] + len(indexes))) if indexes else False:
            fail("the rows in sight are not one run: %s" % indexes)
        if b["live"] > worst[0]:
            worst[0], worst[1] = b["live"], b["inView"]

    # Down: hard flings with the mouse, then the wheel the rest of the way.
    last = -1
    for _ in range(80):
        game.drag(x, bottom, top, 3, 0.01, sample)
        time.sleep(0.25)
        sample()
        s = game.state()
        last = max(r["index"] for r in board(s)["visible"])
        if last >= total - 1:
            break
        if _ > 10:
            game.wheel(40)
            sample()
    s = game.wait("the end of the list",
                  lambda s: max(r["index"] for r in board(s)["visible"]) == total - 1, 20)
    mine = [r for r in board(s)["visible"] if r["player"]]
    if not mine or not mine[0]["name"].startswith("(You)"):
        fail("the player's own row is not at the end as (You): %s" % board(s)["visible"][-3:])
    game.capture("leaderboard-end.png")
    # Back up: the wheel, then drags down.
    for _ in range(60):
        game.wheel(-60)
        sample()
        s = game.state()
        if min(r["index"] for r in board(s)["visible"]) == 0:
            break
        game.drag(x, top, bottom, 3, 0.01, sample)
        time.sleep(0.2)
    s = game.wait("the top of the list again",
                  lambda s: min(r["index"] for r in board(s)["visible"]) == 0, 20)
    # A drag of half a row leaves rows cut at both edges of the window.
    game.drag(x, bottom, bottom - 35, 6, 0.03, sample)
    time.sleep(0.8)
    check_rows_drawn_and_cut(game, game.state(), "leaderboard-cut.png")
    print("most live rows: %d (in view %d)" % (worst[0], worst[1] or 0))


def periods(game, server):
    counts = {}
    for tab, kind in (("TabToday", "today"), ("TabWeek", "week"), ("TabAll", "all")):
        s = choose_tab(game, tab)
        time.sleep(1.2)
        s = game.state()
        counts[kind] = board(s)["rows"]
        want = len(server.top(kind))
        if counts[kind] != want:
            fail("the %s tab shows %d rows, the server holds %d" % (kind, counts[kind], want))
        for_docs(game.capture("leaderboard-%s.png" % kind))
    # On the week's first day (a Monday, UTC) the seeded "earlier this week" third is today's.
    if datetime.datetime.now(datetime.timezone.utc).weekday() == 0:
        differ = counts["today"] == counts["week"] < counts["all"]
    else:
        differ = counts["today"] < counts["week"] < counts["all"]
    if not differ:
        fail("the periods do not differ as the day of the week says: %s" % counts)


def main():
    work = tempfile.mkdtemp(prefix="tiletrio-board-")
    server = Server(work, free_port())
    server.start()
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        if MODE == "list":
            game = Game(data, server.url)
            s = open_leaderboard(game)
            game.capture("rank-area-open.png")
            scroll_list(game)
            periods(game, server)
            # The round button on the panel's corner closes it, like the Close below.
            game.press("CloseCorner")
            game.wait("the leaderboard closed by its corner",
                      lambda s: "PopupLeaderboard" not in s.get("popups", []), 10)
            game.quit()
        elif MODE == "names":
            game = Game(data, server.url)
            open_leaderboard(game)
            choose_tab(game, "TabWeek")
            game.keys("Escape")
            game.wait("the leaderboard closed by Escape",
                      lambda s: "PopupLeaderboard" not in s.get("popups", []), 10)
            game.quit()
            game = Game(data, server.url)
            s = open_leaderboard(game)
            if board(s)["tab"] != "Week":
                fail("the chosen tab did not survive a restart: %s" % board(s)["tab"])
            # Cancelled: nothing reaches the server.
            before = [r["name"] for r in server.top("all")]
            game.press("Rename")
            game.wait("the name field", lambda s: "textEntry" in s)
            game.type("Nobody")
            game.keys("Escape")
            game.wait("the field gone", lambda s: "textEntry" not in s)
            if board(game.state()) == {}:
                fail("Escape closed the popup too: the field takes keys first")
            time.sleep(1.0)
            if [r["name"] for r in server.top("all")] != before:
                fail("a cancelled rename changed the server")
            # Typed and confirmed: the server has it and the player's row shows it.
            choose_tab(game, "TabAll", SEEDED)
            game.press("Rename")
            game.wait("the name field", lambda s: "textEntry" in s)
            game.type("Window Wren")
            game.wait("the typed name", lambda s: s.get("textEntry", {}).get("text") ==
                      "Window Wren", 10)
            for_docs(game.capture("rename-field.png"), "leaderboard-rename.png")
            game.keys("Return")
            game.wait("the new name on the player's own line",
                      lambda s: (board(s).get("player") or {}).get("name") == "(You)Window Wren")
            deadline = time.time() + 10
            while time.time() < deadline:
                if "Window Wren" in [r["name"] for r in server.top("all")]:
                    break
                time.sleep(0.2)
            else:
                fail("the new name did not reach the server")
            game.quit()
            game = Game(data, server.url)
            open_leaderboard(game)
            box = board(choose_tab(game, "TabAll", SEEDED))["list"]
            game.move(box["x"] + box["w"] // 2, box["y"] + box["h"] // 2)
            game.wheel(800)
            s = game.wait("the player's row", lambda s: any(
                r["player"] for r in board(s).get("visible", [])), 30)
            mine = [r for r in board(s)["visible"] if r["player"]][0]
            if mine["name"] != "(You)Window Wren":
                fail("the player's row shows %r" % mine["name"])
            game.quit()
        elif MODE == "offline":
            game = Game(data, server.url, ["--level", "1"])
            s = game.wait("the rank area's rows",
                          lambda s: s.get("scene") == "game" and s.get("free")
                          and (s.get("rankArea") or {}).get("higher")
                          and s["rankArea"]["higher"]["name"] != "Loading...")
            time.sleep(1.0)
            for_docs(game.capture("rank-area.png"))
            server.stop()
            with open(game.log_path) as f:
                logged_before = len(f.read())
            # A win asks for a fresh list, from a server that is gone.
            win_level(game)
            game.wait("the win's leaderboard button", lambda s: "Leaderboard" in s["buttons"])
            game.wait_still("the win's dialog opened", lambda s: (s["panels"], s["buttons"]))
            game.press("Leaderboard")
            # The toast comes with the panel and shows for its few seconds: looked for in every
            # state from the press on, so a slow start of the popup cannot hide it.
            toasts = []

            def failed_and_told(s):
                if shown(s, TOAST_SERVER_FAILED):
                    toasts.append(s)
                return board(s).get("failed") and toasts
            s = game.wait("the failure panel and a toast saying the score is kept",
                          failed_and_told, 30)
            game.wait_open("PopupLeaderboard")
            for_docs(game.capture("leaderboard-failed.png"))
            s = game.state()
            if board(s)["failed"] != "serverFailed":
                fail("a reachable device with the server down shows %s" % board(s)["failed"])
            # A rename with nobody to take it: the old name stays, a toast says why.
            before = (board(game.state()).get("player") or {}).get("name")
            game.press("Rename")
            game.wait("the name field", lambda s: "textEntry" in s)
            game.type("Nobody")
            game.keys("Return")
            s = game.wait("a toast saying the name was not changed",
                          lambda s: shown(s, TOAST_RENAME_FAILED), 15)
            if (board(s).get("player") or {}).get("name") != before:
                fail("a failed rename changed the player's line: %s" % board(s).get("player"))
            time.sleep(0.4)  # the toast's fade
            game.capture("leaderboard-rename-failed.png")
            with open(game.log_path) as f:
                closed_at = len(f.read())
            game.press("Close")
            game.wait("the leaderboard closed", lambda s: "PopupLeaderboard" not in s["popups"])

            # The cache tries again a while later; a failed try leaves the rank area's rows.
            def failed_again(s):
                with open(game.log_path) as f:
                    since = f.read()[closed_at:]
                start = since.find("[Warning] Start Fetch!")
                return start >= 0 and "Cannot Get TopScore" in since[start:]
            game.wait("one more failed fetch of the list", failed_again, 40)
            s = game.wait_still("the rank area after it", lambda s: s.get("rankArea"), 10)
            for row in ("higher", "lower"):
                r = s["rankArea"].get(row)
                if row == "higher" and (not r or r["name"] in ("", "Loading...")):
                    fail("the rank area lost its rows: %s" % s["rankArea"])
            game.quit()
            with open(game.log_path) as f:
                since = f.read()[logged_before:]
            if "[Warning] Start Fetch!" not in since or "Cannot Get TopScore" not in since:
                fail("the failed fetches were not logged: " + since[-2000:])
        else:
            fail("unknown mode " + MODE)
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("ok: " + MODE)


main()
