#!/usr/bin/env python3
"""Plays the real game in a real window, as a person would: X pointer events in,
screen captures out. Run under a virtual display (xvfb-run).

  play_in_window.py TILETRIO SERVER OUTDIR tap|level|restart

tap      one tap on a free tile: it must leave the board and show up in the tray
level    plays level 1 to its end and sees the level-completed popup, then a game over
restart  progress and switches survive quitting and starting again
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from game_window import Game as GameWindow, ScoreServer, fail, is_tile_face, pixel, \
    play_level as play, settle

TILETRIO, SERVER, OUTDIR, MODE = sys.argv[1:5]
os.makedirs(OUTDIR, exist_ok=True)


def Game(data_dir, server_url, extra=()):
    return GameWindow(TILETRIO, OUTDIR, data_dir, server_url, extra)


def play_level(game, shots=None):
    if shots is None:
        return play(game)
    return play(game, lambda: shots.append(game.capture("board-in-play.png")))


def main():
    work = tempfile.mkdtemp(prefix="tiletrio-window-")
    server = ScoreServer(SERVER, work)
    url = server.url
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        if MODE == "tap":
            game = Game(data, url, ["--level", "3"])
            game.find_window()
            time.sleep(0.3)
            game.capture("startup.png")
            s = game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            s = settle(game, 1.0)
            before = game.capture("before-tap.png")
            tile = s["free"][0]
            if not is_tile_face(pixel(before, tile["x"], tile["y"] - 25)):
                fail("no tile face under the free tile before the tap: %s" %
                     (pixel(before, tile["x"], tile["y"] - 25),))
            slot = s["slots"][0]
            if is_tile_face(pixel(before, slot["x"], slot["y"] - 25)):
                fail("the tray's first slot is not empty before the tap")
            game.click(tile["x"], tile["y"])
            game.wait("the tile in the tray", lambda n: len(n["tray"]) == 1)
            settle(game, 1.0)
            after = game.capture("after-tap.png")
            if not is_tile_face(pixel(after, slot["x"], slot["y"] - 25)):
                fail("no tile in the tray's first slot after the tap: %s" %
                     (pixel(after, slot["x"], slot["y"] - 25),))
            n = game.state()
            if any(abs(t["x"] - tile["x"]) < 3 and abs(t["y"] - tile["y"]) < 3 for t in n["free"]):
                fail("the tapped tile is still on the board")
            game.quit()
        elif MODE == "level":
            game = Game(data, url, ["--level", "1"])
            game.find_window()
            game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            settle(game, 1.0)
            shots = []
            s = play_level(game, shots)
            if "PopupLevelCompleted" not in s["popups"]:
                fail("level 1 did not end in a win: " + json.dumps(s))
            settle(game, 2.5)
            game.capture("level-completed.png")
            s = game.state()
            if s["score"] <= 0:
                fail("winning added nothing to the total score")
            game.click(s["buttons"]["Next"]["x"], s["buttons"]["Next"]["y"])
            game.wait("level 2", lambda n: n.get("level") == 1 and not n["popups"])
            game.quit()
            # A loss: play a hard level with a careless hand until the tray fills.
            game = Game(data, url, ["--level", "110"])
            game.find_window()
            game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            settle(game, 1.0)
            for _ in range(20):
                s = game.state()
                if "PopupGameOver" in s.get("popups", []):
                    break
                icons = set(s["tray"])
                fresh = [t for t in s["free"] if t["icon"] not in icons] or s["free"]
                game.click(fresh[0]["x"], fresh[0]["y"])
                settle(game, 0.5)
            s = game.wait("the game-over popup", lambda n: "PopupGameOver" in n["popups"])
            settle(game, 0.5)
            game.capture("game-over.png")
            if "Continue" not in s["buttons"]:
                fail("the first loss offers no continue")
            game.quit()
        elif MODE == "restart":
            game = Game(data, url, ["--level", "1"])
            game.find_window()
            game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            settle(game, 1.0)
            s = play_level(game)
            settle(game, 2.0)
            s = game.state()
            game.click(s["buttons"]["Next"]["x"], s["buttons"]["Next"]["y"])
            s = game.wait("level 2", lambda n: n.get("level") == 1 and not n["popups"])
            score = s["score"]
            settings = s["buttons"]["Settings"]
            game.click(settings["x"], settings["y"])
            s = game.wait("the settings popup", lambda n: "PopupSetting" in n["popups"])
            settle(game, 0.4)
            sound = game.state()["buttons"].get("Sound")
            if sound is None:
                fail("the settings popup has no sound switch")
            game.click(sound["x"], sound["y"])
            settle(game, 0.4)
            game.quit()
            game = Game(data, url)
            game.find_window()
            s = game.wait("the game scene again", lambda s: s.get("scene") == "game")
            if s["level"] != 1 or s["score"] != score:
                fail("progress lost on restart: level %s score %s (wanted 1, %s)" %
                     (s["level"], s["score"], score))
            game.quit()
            dump = subprocess.run([TILETRIO, "save", "dump", os.path.join(data, "settings.json")],
                                  capture_output=True, text=True, check=True).stdout
            if json.loads(dump)["SoundOn"]["value"] is not False:
                fail("the sound switch did not survive: " + dump)
        else:
            fail("unknown mode " + MODE)
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("ok: " + MODE)


main()
