#!/usr/bin/env python3
"""The game as a desktop player meets it, under a window manager on a virtual display:
real X pointer and key events in, the game's --debug-state and screen captures out.

  desktop_in_window.py TILETRIO SERVER OUTDIR MODE

resize       the window goes through shapes from 9:21 to 21:9: the top bar, the board, the
             tray and the help buttons never overlap nor leave the window, tiles and buttons
             stay large enough, and a tapped tile shows up in the tray
keys         Escape pauses and backs out of dialogs, Enter presses the default button,
             Ctrl+Z undoes, Ctrl+Q saves and quits
fullscreen   F11 and Alt+Enter toggle full screen and back
focus        tiles keep flying while another window has the focus
minimise     minimising saves and holds the game; restoring draws it again
shuffle_tap  a tile tapped right after Shuffle flies with the icon it shows, and clears
double_next  a double click on Next moves on one level
chosen_level --level plays a level without lowering the saved one, and a later one is
             where the next start goes on
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from window_game import Game, ScoreServer, at_rest, fail, for_docs, is_tile_face, pixel, \
    play_level, settle, setup, xdotool

TILETRIO, SERVER, OUTDIR, MODE = sys.argv[1:5]
setup(TILETRIO, OUTDIR)

# From a tall phone through square to a wide monitor.
SHAPES = [(450, 1050), (540, 960), (800, 600), (1000, 1000), (1200, 1000), (960, 540),
          (1920, 1080), (2100, 900)]
SCREENSHOTS = {(540, 960), (960, 540), (1200, 1000), (1920, 1080)}


def boxes(layout):
    return {name: layout[name] for name in ("TopBand", "board", "tray", "Undo", "Hint", "Shuffle")
            if name in layout}


def overlap(a, b):
    return a["x"] < b["x"] + b["w"] and b["x"] < a["x"] + a["w"] and \
        a["y"] < b["y"] + b["h"] and b["y"] < a["y"] + a["h"]


def check_layout(state, w, h):
    layout = state["layout"]
    found = boxes(layout)
    # The rank area stands in the top bar (a wide window) or under it, and apart from the rest.
    rank = layout.get("RankArea")
    if rank:
        if rank["x"] < 0 or rank["y"] < 0 or rank["x"] + rank["w"] > w or rank["y"] + rank["h"] > h:
            fail("%dx%d: the rank area leaves the window: %s" % (w, h, rank))
        for name in ("board", "tray", "Undo", "Hint", "Shuffle"):
            if name in found and overlap(rank, found[name]):
                fail("%dx%d: the rank area and %s overlap: %s %s" % (w, h, name, rank,
                                                                  found[name]))
    if len(found) != 6:
        fail("%dx%d: the layout lacks pieces: %s" % (w, h, json.dumps(layout)))
    names = sorted(found)
    for i, a in enumerate(names):
        r = found[a]
        if r["x"] < 0 or r["y"] < 0 or r["x"] + r["w"] > w or r["y"] + r["h"] > h:
            fail("%dx%d: %s leaves the window: %s" % (w, h, a, r))
        for b in names[i + 1:]:
            if overlap(r, found[b]):
                fail("%dx%d: %s and %s overlap: %s %s" % (w, h, a, b, r, found[b]))
    if w >= 800 and h >= 600:
        if layout["tile"] < 32:
            fail("%dx%d: tiles of %d px" % (w, h, layout["tile"]))
        for b in ("Undo", "Hint", "Shuffle"):
            if found[b]["h"] < 44:
                fail("%dx%d: %s is %d px high" % (w, h, b, found[b]["h"]))
    for name, panel in state.get("panels", {}).items():
        if panel["x"] < 0 or panel["y"] < 0 or panel["x"] + panel["w"] > w or \
                panel["y"] + panel["h"] > h:
            fail("%dx%d: the %s does not fit: %s" % (w, h, name, panel))


def window_manager():
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    return wm


def start(data, url, extra=(), size="540x960"):
    # These tests are about the desktop; the ads have window tests of their own.
    game = Game(data, url, ["--set", "ads.enableAds=false", *extra], size)
    game.find_window()
    game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"] and
              "layout" in s)
    xdotool("windowactivate", "--sync", game.window)
    settle(game, 0.8)
    return game


def resize(game, w, h):
    xdotool("windowsize", "--sync", game.window, w, h)
    game.wait("the %dx%d window" % (w, h), lambda s: s["window"] == {"w": w, "h": h}, 15)
    # The pieces find their places over a few frames, fewer and further apart in a slow build.
    return game.wait_still("the %dx%d window laid out" % (w, h),
                           lambda s: (s["window"], s.get("layout"), s["panels"]))


def face_share(shot, x, y, half):
    """The share of the square around (x, y) that is a tile's ivory face."""
    out = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (2 * half, 2 * half,
                                                                      x - half, y - half),
                          "-depth", "8", "txt:-"], capture_output=True, text=True,
                         check=True).stdout
    rgbs = [tuple(int(v) for v in line.split("(")[1].split(")")[0].split(",")[:3])
            for line in out.splitlines()[1:] if "(" in line]
    return sum(1 for rgb in rgbs if is_tile_face(rgb)) / max(1, len(rgbs))


def tray_slot_shows_tile(game, shot):
    s = game.state()
    slot = s["slots"][0]
    # An empty slot is dark all over; a tile's face is ivory around its icon.
    return face_share(shot, slot["x"], slot["y"], int(s["layout"]["tile"] * 0.4)) > 0.2


def mode_resize(data, url):
    game = start(data, url, ["--level", "40"])
    for w, h in SHAPES:
        s = resize(game, w, h)
        check_layout(s, w, h)
        if (w, h) in SCREENSHOTS:
            for_docs(game.capture("layout-%dx%d.png" % (w, h)))
        print("ok   %dx%d %s, tiles of %d px" % (w, h, s["layout"]["arrangement"],
                                                 s["layout"]["tile"]))
    # The pause dialog fits a wide, low window and stays readable.
    game.key("Escape")
    game.wait("the pause dialog", lambda n: "PopupPause" in n["popups"])
    s = game.wait_still("the pause dialog", lambda n: (n["panels"], n["buttons"]))
    check_layout(s, 2100, 900)
    game.capture("pause-2100x900.png")
    game.key("Escape")
    game.wait("the pause dialog gone", lambda n: not n["popups"])
    # In a landscape window a tapped tile is seen in the tray.
    s = resize(game, 960, 540)
    tile = s["free"][0]
    game.click(tile["x"], tile["y"])
    game.wait("the tile in the tray", lambda n: len(n["tray"]) == 1)
    # Its flight takes a moment, longer in a slow (sanitizer) build: look until it has landed.
    end = time.time() + 6
    while True:
        game.wait("the tile on its slot", at_rest, 10)
        if tray_slot_shows_tile(game, game.capture("landscape-tap.png")):
            break
        if time.time() > end:
            fail("the tapped tile is not seen in the tray at 960x540")
    game.quit()


def mode_keys(data, url):
    game = start(data, url, ["--level", "3"])
    game.key("Escape")
    game.wait("Escape to pause", lambda s: s["popups"] == ["PopupPause"])
    settle(game, 0.4)
    game.key("Escape")
    game.wait("Escape to close the pause", lambda s: not s["popups"])
    settle(game, 0.4)
    game.key("Escape")
    game.wait("Escape to pause again", lambda s: s["popups"] == ["PopupPause"])
    settle(game, 0.4)
    game.key("Return")
    game.wait("Enter to resume", lambda s: not s["popups"])
    settle(game, 0.4)
    s = game.state()
    settings = s["buttons"]["Settings"]
    game.click(settings["x"], settings["y"])
    game.wait("the settings", lambda n: n["popups"] == ["PopupSetting"])
    settle(game, 0.4)
    game.key("Escape")
    game.wait("Escape to close the settings", lambda n: not n["popups"])
    settle(game, 0.4)
    s = game.state()
    tiles = s["boardTiles"]
    tile = s["free"][0]
    game.click(tile["x"], tile["y"])
    game.wait("the tile in the tray", lambda n: len(n["tray"]) == 1)
    game.wait("the tray at rest", at_rest, 10)
    game.key("ctrl+z")
    game.wait("Ctrl+Z to bring it back", lambda n: not n["tray"] and not n["restoring"] and
              n["boardTiles"] == tiles)
    # Ctrl+Q saves and quits: the next start finds the tile taken after the undo.
    tile = game.state()["free"][0]
    game.click(tile["x"], tile["y"])
    game.wait("the tile in the tray", lambda n: len(n["tray"]) == 1)
    game.wait("the tray at rest", at_rest, 10)
    progress = os.path.join(data, "progress.dat")
    if os.path.exists(progress):
        os.remove(progress)
    game.key("ctrl+q")
    try:
        code = game.proc.wait(10)
    except subprocess.TimeoutExpired:
        fail("Ctrl+Q did not quit")
    if code != 0:
        fail("Ctrl+Q quit with %d" % code)
    if not os.path.exists(progress):
        fail("Ctrl+Q quit without saving")


def mode_fullscreen(data, url):
    game = start(data, url, ["--level", "3"])
    screen = [int(v) for v in xdotool("getdisplaygeometry").split()]
    for keys in (("F11",), ("alt+Return",)):
        game.key(*keys)
        s = game.wait(keys[0] + " to fill the screen",
                      lambda n: n["fullScreen"] and n["window"] == {"w": screen[0],
                                                                   "h": screen[1]}, 15)
        s = settle(game, 0.6)
        check_layout(s, screen[0], screen[1])
        game.key(*keys)
        game.wait(keys[0] + " to leave full screen",
                  lambda n: not n["fullScreen"] and n["window"] == {"w": 540, "h": 960}, 15)
        settle(game, 0.5)
    game.quit()


def mode_focus(data, url):
    game = start(data, url, ["--level", "3"])
    other = subprocess.Popen(["xmessage", "-geometry", "300x100+1200+100", "another window"])
    try:
        ids = []
        end = time.time() + 10
        while not ids and time.time() < end:
            time.sleep(0.2)
            ids = subprocess.run(["xdotool", "search", "--class", "xmessage"],
                                 capture_output=True, text=True).stdout.split()
        if not ids:
            fail("no second window")
        xdotool("windowactivate", "--sync", game.window)
        time.sleep(0.5)
        s = game.state()
        tile = s["free"][0]
        # The tap, and at once the focus goes to the other window while the tile flies.
        xdotool("mousemove", "--window", game.window, tile["x"], tile["y"], "click", 1,
                "windowactivate", ids[-1])
        # The window manager hands the focus over within a moment; the tile flies meanwhile.
        end = time.time() + 1.5
        while xdotool("getwindowfocus").strip() == game.window and time.time() < end:
            time.sleep(0.02)
        if xdotool("getwindowfocus").strip() == game.window:
            fail("the other window did not take the focus")
        seen = []
        end = time.time() + 5
        while time.time() < end:
            n = game.state()
            if n.get("trayTiles"):
                p = (n["trayTiles"][0]["x"], n["trayTiles"][0]["y"])
                if not seen or seen[-1] != p:
                    seen.append(p)
                slot = n["slots"][0]
                if abs(p[0] - slot["x"]) <= 2 and abs(p[1] - slot["y"]) <= 2:
                    break
            time.sleep(0.02)
        else:
            fail("the tile did not reach the tray while the game was out of focus: %s" % seen)
        if len(seen) < 3:
            fail("the tile did not fly while out of focus: %s" % seen)
        if game.state()["paused"]:
            fail("losing the focus paused the game")
        if xdotool("getwindowfocus").strip() == game.window:
            fail("the game took the focus back meanwhile")
        print("ok   the tile flew through %d places out of focus" % len(seen))
    finally:
        other.terminate()
    game.quit()


def mode_minimise(data, url):
    game = start(data, url, ["--level", "3"])
    progress = os.path.join(data, "progress.dat")
    if os.path.exists(progress):
        os.remove(progress)
    xdotool("windowminimize", "--sync", game.window)
    game.wait("the game held in the background", lambda n: n["paused"], 10)
    if not os.path.exists(progress):
        fail("minimising did not save")
    xdotool("windowactivate", "--sync", game.window)
    s = game.wait("the game back", lambda n: not n["paused"], 10)
    s = settle(game, 0.6)
    shot = game.capture("restored.png")
    tile = s["free"][0]
    if face_share(shot, tile["x"], tile["y"], int(s["layout"]["tile"] * 0.4)) < 0.2:
        fail("the restored window is not drawn: %s" % (pixel(shot, tile["x"], tile["y"]),))
    game.quit()


def mode_shuffle_tap(data, url):
    game = start(data, url, ["--level", "1"])
    s = game.state()
    shuffle = s["buttons"]["Shuffle"]
    tile = s["free"][0]
    # A press on Shuffle, then a tile within a tenth of a second.
    xdotool("mousemove", "--window", game.window, shuffle["x"], shuffle["y"], "click", 1,
            "sleep", 0.04, "mousemove", "--window", game.window, tile["x"], tile["y"], "click", 1)
    game.wait("the tile in the tray", lambda n: len(n["tray"]) == 1)
    game.wait("the tray at rest", at_rest, 10)
    s = game.wait_still("the shuffle and the tap played out",
                        lambda n: (n["trayTiles"], n["free"]), 10)
    t = s["trayTiles"][0]
    if t["icon"] != t["picture"]:
        fail("the tray tile counts as icon %d but shows icon %d" % (t["icon"], t["picture"]))
    icon = t["icon"]
    for _ in range(2):
        s = game.state()
        same = [f for f in s["free"] if f["icon"] == icon]
        if not same:
            fail("no free tile of icon %d to make the triple: %s" % (icon, json.dumps(s)))
        count = len(s["tray"])
        game.click(same[0]["x"], same[0]["y"])
        game.wait("the tile in the tray", lambda n: len(n["tray"]) != count)
        game.wait("the tray at rest", at_rest, 10)
    game.wait("the three to clear", lambda n: not n["tray"], 10)
    game.quit()


def mode_double_next(data, url):
    game = start(data, url, ["--level", "1"])
    s = play_level(game)
    if "PopupLevelCompleted" not in s["popups"]:
        fail("level 1 did not end in a win")
    settle(game, 2.5)
    nxt = game.state()["buttons"]["Next"]
    xdotool("mousemove", "--window", game.window, nxt["x"], nxt["y"], "click", "--repeat", 2,
            "--delay", 90, 1)
    game.wait("the next level", lambda n: not n["popups"] and n["scene"] == "game")
    s = settle(game, 1.0)
    if s["level"] != 1:
        fail("a double click on Next went to level index %d, not 1" % s["level"])
    game.quit()


def saved_level(data):
    dump = subprocess.run([TILETRIO, "save", "dump", os.path.join(data, "progress.dat")],
                          capture_output=True, text=True, check=True).stdout
    return json.loads(dump).get("LevelIndex", {}).get("value", 0)


def mode_chosen_level(data, url):
    for chosen, then in ((6, 5), (2, 5), (9, 8)):
        game = start(data, url, ["--level", str(chosen)])
        if game.state()["level"] != chosen - 1:
            fail("--level %d plays level index %d" % (chosen, game.state()["level"]))
        game.key("ctrl+q")
        game.proc.wait(10)
        if saved_level(data) != then:
            fail("after --level %d the saved level index is %d, not %d" %
                 (chosen, saved_level(data), then))
        game = start(data, url)
        if game.state()["level"] != then:
            fail("the next start plays level index %d, not %d" % (game.state()["level"], then))
        game.quit()


def main():
    work = tempfile.mkdtemp(prefix="tiletrio-desktop-")
    server = ScoreServer(SERVER, work)
    wm = window_manager()
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        mode = globals().get("mode_" + MODE)
        if not mode:
            fail("unknown mode " + MODE)
        mode(data, server.url)
    finally:
        wm.terminate()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("ok: " + MODE)


main()
