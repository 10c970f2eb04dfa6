#!/usr/bin/env python3
"""Every screen of the game as a player meets it, captured in a real window under a virtual
display, with the checks that a picture alone would not make:

  gallery_in_window.py TILETRIO SERVER OUTDIR DOCSDIR

loading, the board early and late in a level, the tray with tiles, level completed, game over
with and without Continue (the second loss closes the gap where Continue was), pause,
settings, and the avatar chooser (the chosen avatar is marked). With TT_UPDATE_DOCS=1 the
pictures are copied into DOCSDIR.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_game as w  # noqa: E402

TILETRIO, SERVER, OUTDIR, DOCS = sys.argv[1:5]
w.setup(TILETRIO, OUTDIR)
NO_ADS = ["--set", "ads.enableAds=false"]
SHOTS = []


def shot(game, name):
    SHOTS.append(name)
    return game.capture(name)


def open_popup(game, button, popup):
    s = game.state()
    b = s["buttons"][button]
    game.click(b["x"], b["y"])
    return game.wait_open(popup)


def close_popup(game):
    """Escape closes the dialog on top."""
    count = len(game.state().get("popups", []))
    game.key("Escape")
    game.wait("one dialog fewer", lambda n: len(n.get("popups", [])) < count, 10)
    w.settle(game, 0.4)


def lose(game):
    """A careless hand on a hard level until the tray fills."""
    for _ in range(40):
        # After a continue the board is dealt again: its tiles are free once it is done.
        s = game.wait("a free tile or the game over",
                      lambda n: n["free"] or "PopupGameOver" in n["popups"], 20)
        if "PopupGameOver" in s["popups"] or len(s["tray"]) >= len(s["slots"]):
            break
        icons = set(s["tray"])
        fresh = [t for t in s["free"] if t["icon"] not in icons] or s["free"]
        before = (s["boardTiles"], len(s["tray"]))
        game.click(fresh[0]["x"], fresh[0]["y"])
        game.wait("the tap to land",
                  lambda n: (n["boardTiles"], len(n["tray"])) != before or n["popups"], 10)
        game.wait("the tray at rest", w.at_rest, 10)
    game.wait("the game-over popup", lambda n: "PopupGameOver" in n["popups"])
    # Its buttons are compared between two losses: both read once the dialog has opened.
    return game.wait_still("the game-over popup", lambda n: (n["panels"], n["buttons"]))


def main():
    work = tempfile.mkdtemp(prefix="tiletrio-gallery-")
    server = w.ScoreServer(SERVER, work)
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        game = w.Game(data, server.url, ["--level", "1", *NO_ADS])
        game.find_window()
        shot(game, "startup.png")
        game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
        # The banner is whole for half a second of the game's clock: a pause of the test's
        # own would catch it fading in a slow build, and its texts over the tiles.
        game.wait("the level banner whole", lambda s: s.get("levelBanner") == "whole")
        shot(game, "level-start.png")
        w.settle(game, 2.0)
        s = game.state()
        t = w.pick(s)
        game.click(t["x"], t["y"])
        w.settle(game, 0.9)
        shot(game, "board-in-play.png")
        s = w.play_level(game)
        if "PopupLevelCompleted" not in s["popups"]:
            w.fail("level 1 did not end in a win")
        w.settle(game, 0.9)
        shot(game, "level-completed-stars.png")
        w.settle(game, 2.0)
        shot(game, "level-completed.png")
        game.quit()

        game = w.Game(data, server.url, ["--level", "12", *NO_ADS])
        game.find_window()
        game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
        w.settle(game, 3.0)
        shot(game, "board-early.png")
        for _ in range(4):
            s = game.state()
            t = w.pick(s)
            game.click(t["x"], t["y"])
            w.settle(game, 0.6)
        shot(game, "tray-with-tiles.png")
        open_popup(game, "Pause", "PopupPause")
        shot(game, "pause.png")
        close_popup(game)
        open_popup(game, "Settings", "PopupSetting")
        shot(game, "settings.png")
        s = open_popup(game, "Avatar", "PopupChangeAvatar")
        shot(game, "avatar-chooser.png")
        close_popup(game)
        close_popup(game)
        s = w.play_level(game)
        w.settle(game, 1.0)
        game.quit()

        game = w.Game(data, server.url, ["--level", "110", *NO_ADS])
        game.find_window()
        game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
        w.settle(game, 3.0)
        shot(game, "board-late.png")
        s = lose(game)
        shot(game, "game-over.png")
        if "Continue" not in s["buttons"]:
            w.fail("the first loss offers no continue")
        panel_with = s["panels"]["PopupGameOver"]
        cont = s["buttons"]["Continue"]
        game.click(cont["x"], cont["y"])
        game.wait("play again", lambda n: not n.get("popups"), 10)
        # The continue ends with the tray's tiles back on the board and a shuffle.
        w.settle(game, 4.0)
        game.wait("the tray emptied by the continue", lambda n: not n["tray"] and
                  not n["restoring"], 20)
        s = lose(game)
        shot(game, "game-over-no-continue.png")
        if "Continue" in s["buttons"]:
            w.fail("the second loss offers a continue")
        replay = s["buttons"]["Replay"]
        # The panel closes up: the replay stands as far below the panel's top as the
        # continue stood, so no hole is left above it.
        if abs((replay["y"] - s["panels"]["PopupGameOver"]["y"]) -
               (cont["y"] - panel_with["y"])) > 4:
            w.fail("without Continue the replay is at %s in %s; the continue was at %s in %s" %
                   (replay, s["panels"]["PopupGameOver"], cont, panel_with))
        game.quit()
    finally:
        server.stop()
        if os.environ.get("KEEP_WINDOW_WORK"):
            print("work folder: " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    if os.environ.get("TT_UPDATE_DOCS"):
        for name in SHOTS:
            shutil.copy(os.path.join(OUTDIR, name), os.path.join(DOCS, name))
    print("gallery: %d screens in %s" % (len(SHOTS), OUTDIR))


if __name__ == "__main__":
    main()
