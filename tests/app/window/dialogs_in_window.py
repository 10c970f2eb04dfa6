#!/usr/bin/env python3
"""The dialogs a player opens from the board, beyond the gallery's screens, captured in a real
window under a virtual display:

  dialogs_in_window.py TILETRIO SERVER OUTDIR

the language list, the statistics and the share sheet (from the settings), and the
leaderboard (from the rank area, against a server seeded with players). Run with
TT_TEXT_BACKDROPS=1, each capture also records its texts for the contrast check.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_game as w  # noqa: E402

TILETRIO, SERVER, OUTDIR = sys.argv[1:4]
w.setup(TILETRIO, OUTDIR)


def press(game, button):
    b = game.state()["buttons"][button]
    game.click(b["x"], b["y"])


def open_from_settings(game, button, popup):
    press(game, "Settings")
    game.wait_open("PopupSetting")
    press(game, button)
    game.wait_open(popup)


def close_top(game):
    """The dialog on top, by Escape, else its close button in the corner, else its Close."""
    s = game.state()
    count, top = len(s["popups"]), s["panels"][s["popups"][0]]
    inside = [b for name, b in s["buttons"].items() if name in ("CloseCorner", "Close") and
              top["x"] - 20 <= b["x"] <= top["x"] + top["w"] + 20 and
              top["y"] - 20 <= b["y"] <= top["y"] + top["h"] + 20]
    for attempt in [None] + inside:
        if attempt is None:
            game.key("Escape")
        else:
            game.click(attempt["x"], attempt["y"])
        # A slow frame may take seconds to act on the key: another way is tried only then,
        # as a second way tried early would land on the dialog below.
        end = time.time() + 10
        while time.time() < end:
            if len(game.state().get("popups", [])) < count:
                w.settle(game, 0.5)
                return
            time.sleep(0.05)
    w.fail("the dialog %s does not close" % s["popups"][0])


def close_all(game):
    for _ in range(4):
        if not game.state().get("popups"):
            return
        close_top(game)
    w.fail("the dialogs did not close: %s" % game.state().get("popups"))


def main():
    work = tempfile.mkdtemp(prefix="tiletrio-dialogs-")
    server = subprocess.Popen(
        [SERVER, "--port", str(w.free_port()), "--db", os.path.join(work, "scores.sqlite"),
         "--seed-players", "120"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        line = server.stdout.readline()
        if not line.startswith("listening"):
            w.fail("the server did not start: " + line)
        url = "http://127.0.0.1:%s" % line.split()[-1].rsplit(":", 1)[-1]
        data = os.path.join(work, "data")
        os.makedirs(data)
        game = w.Game(data, url, ["--level", "1", "--set",
                                  "device.reachability=reachable;ads.enableAds=false"])
        game.find_window()
        game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
        w.settle(game, 2.0)
        for button, popup, name in (("Language", "PopupSelectLanguage", "language-list.png"),
                                    ("Statistics", "PopupStatistics", "statistics.png"),
                                    ("ShareGame", "PopupShareSheet", "share-sheet.png")):
            open_from_settings(game, button, popup)
            game.capture(name)
            close_all(game)
        game.wait("the rank area", lambda s: (s.get("rankArea") or {}).get("higher") and
                  s["rankArea"]["higher"]["name"] != "Loading...")
        press(game, "RankArea")
        game.wait("the leaderboard's rows",
                  lambda s: (s.get("leaderboard") or {}).get("visible") and
                  not s["leaderboard"].get("loading"))
        w.settle(game, 0.8)
        game.capture("leaderboard.png")
        close_all(game)
        game.quit()
    finally:
        server.terminate()
        server.wait(10)
        if os.environ.get("KEEP_WINDOW_WORK"):
            print("work folder: " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("dialogs: 4 screens in %s" % OUTDIR)


if __name__ == "__main__":
    main()
