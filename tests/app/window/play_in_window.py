#!/usr/bin/env python3
"""Plays the real game in a real window, as a person would: X pointer events in,
screen captures out. Run under a virtual display (xvfb-run).

  play_in_window.py TILETRIO SERVER OUTDIR tap|level|restart

tap      one tap on a free tile: it must leave the board and show up in the tray
level    plays level 1 to its end and sees the level-completed popup, then a game over
restart  progress and switches survive quitting and starting again
resume   killed mid-level, the game starts again on the same board and tray
hint     the hint (key H and button) pulses a free tile; following hints clears a level
language the language list, opened from the settings, switches every text at once; the
         choice survives a restart; with nothing chosen the game follows LANG
shots    the board and the level-completed popup in German, French and Vietnamese; in
         Russian without a connection, with the toast that says why no rank shows
rate     the rating popup comes at its level once per run, its button opens the store link
         in the browser, and it never comes again once the player rated
share    the share sheet copies the link to the clipboard, opens it in the browser, saves
         the result screen's picture and hands it to the mail program
daily    the board of a fixed day is the same in two data folders with different seeds;
         won by following hints, its score reaches the server's daily list and the run of
         days won counts it; back at the levels, the level in play is as it was; the pause
         dialog goes from the levels to today's board and back
"""
import datetime
import hashlib
import urllib.request
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from window_game import at_rest, fail, for_docs, free_port, is_tile_face, pick, pixel, \
    play_level, settle, setup
import window_game

TILETRIO, SERVER, OUTDIR, MODE = sys.argv[1:5]
setup(TILETRIO, OUTDIR)


class Game(window_game.Game):
    def __init__(self, data_dir, server_url, extra=(), settings="", lang=None, env=None):
        env = dict(env if env is not None else os.environ)
        if lang is not None:
            for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
                env.pop(name, None)
            env["LANG"] = lang
        super().__init__(
            data_dir, server_url,
            # These tests are about play; the ads have window tests of their own.
            ["--set", ";".join(filter(None, ["ads.enableAds=false", settings])),
             # Some checks read the game's log, which the console shows only when verbose.
             "--verbose", *extra], env=env)

    def key(self, name):
        subprocess.run(["xdotool", "key", "--window", self.window, name], check=True)


STORE_LINK = ("https://store.example.org/store/apps/details?id=org.tiletrio.game"
              "&referrer=utm_source=in_app_share")


def recorder(work, name):
    """A program that appends its arguments, one line each call, to WORK/NAME.txt."""
    path = os.path.join(work, "bin", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    out = os.path.join(work, name + ".txt")
    with open(path, "w") as f:
        f.write("#!/bin/sh\nprintf '%%s|' \"$@\" >> '%s'\necho >> '%s'\n" % (out, out))
    os.chmod(path, 0o755)
    return path, out


def with_browser(work, browser, **extra):
    """The environment of a desktop whose only way to open a link is BROWSER: xdg-open
    asks the desktop entries first, so a browser installed on the machine would win."""
    env = dict(os.environ, BROWSER=browser, **extra)
    for name in ("XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"):
        env[name] = os.path.join(work, "xdg", name.lower())
        os.makedirs(env[name], exist_ok=True)
    env.setdefault("XDG_CONFIG_HOME", os.path.join(work, "xdg", "config"))
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    return env


def saved_keys(data, name):
    """The keys of the save file DATA/NAME as the game's own dump reads them; {} while it is
    not there or cannot be read yet."""
    path = os.path.join(data, name)
    if not os.path.exists(path):
        return {}
    out = subprocess.run([TILETRIO, "save", "dump", path], capture_output=True, text=True)
    try:
        return json.loads(out.stdout) if out.returncode == 0 else {}
    except ValueError:
        return {}


def saved_position(keys):
    """(level index, tiles on the board, the tray's icons) of the level snapshot in a
    progress dump; its tray lists places in the deal."""
    try:
        snap = json.loads(keys["LevelSnapshot"]["value"])
        return (snap["level"], snap["onBoard"].count("1"),
                [snap["icons"][i] for i in snap["tray"]])
    except (KeyError, TypeError, ValueError, IndexError):
        return None


def wait_saved(data, what, test, name="progress.dat", seconds=30):
    end = time.time() + seconds
    while True:
        keys = saved_keys(data, name)
        if test(keys):
            return keys
        if time.time() > end:
            fail("%s is not in %s after %d s: %s" % (what, name, seconds, json.dumps(keys)[:1500]))
        time.sleep(0.2)


def lines(path, seconds=10, count=1):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path):
            with open(path) as f:
                got = [l for l in f.read().splitlines() if l]
            if len(got) >= count:
                return got
        time.sleep(0.1)
    return []


def logged(game, text):
    game.log.flush()
    with open(game.log_path) as f:
        return text in f.read()


def win_level(game):
    """Plays the level on the board until it is won; a loss is replayed."""
    for _ in range(4):
        s = play_level(game)
        # The dialog's buttons are listed once it has them, and move while it opens.
        button = "Next" if "PopupLevelCompleted" in s["popups"] else "Replay"
        game.wait("the " + button + " button", lambda n: button in n["buttons"], 10)
        s = game.wait_still("the dialog opened", lambda n: (n["panels"], n["buttons"]))
        if button == "Next":
            return s
        game.click(s["buttons"]["Replay"]["x"], s["buttons"]["Replay"]["y"])
        game.wait("the replay", lambda n: not n["popups"] and n["free"])
        settle(game, 1.0)
    fail("could not win the level")


def press(game, name, popup):
    game.wait(name + " in " + popup, lambda n: popup in n["popups"] and name in n["buttons"])
    b = game.wait_open(popup)["buttons"][name]
    game.click(b["x"], b["y"])


def next_level(game, level):
    s = game.state()
    game.click(s["buttons"]["Next"]["x"], s["buttons"]["Next"]["y"])
    return game.wait("level index %d" % level, lambda n: n.get("level") == level, 15)


ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "assets")


def shipped_texts():
    """key -> {language code: text}, from the game's own text tables."""
    texts = {}
    for path in glob.glob(os.path.join(ASSETS, "texts", "*.json")):
        for t in json.load(open(path, encoding="utf-8")).get("texts", []):
            texts[t["key"]] = {e["language"]: e["text"] for e in t["entries"] if "language" in e}
    return texts


def pattern(text):
    # A placeholder is filled on screen: "Level {0}" shows as "Level 12".
    return re.compile("^" + re.sub(r"\\\{\d+(?::[^}]*)?\\\}", ".+", re.escape(text)) + "$")


def languages_on_screen(state, texts):
    """The languages in which every localised text on screen reads as shown."""
    possible = None
    for shown in state.get("texts", []):
        entries = texts.get(shown["key"])
        if not entries:
            continue
        fits = {code for code, t in entries.items() if pattern(t).match(shown["text"])}
        possible = fits if possible is None else possible & fits
    return possible if possible is not None else set()


def expect_language(state, texts, code, what):
    langs = languages_on_screen(state, texts)
    if langs != {code} and not (code in langs and len(langs) < 3):
        fail("%s: the texts on screen read as %s, not %s: %s" %
             (what, sorted(langs) or "a mix", code, json.dumps(state.get("texts"),
                                                               ensure_ascii=False)))


def open_language_list(game):
    s = game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
    settle(game, 0.8)
    s = game.state()
    game.click(s["buttons"]["Settings"]["x"], s["buttons"]["Settings"]["y"])
    s = game.wait_open("PopupSetting")
    game.click(s["buttons"]["Language"]["x"], s["buttons"]["Language"]["y"])
    return game.wait_open("PopupSelectLanguage")


def language_mode(url, work):
    texts = shipped_texts()
    data = os.path.join(work, "chooser")
    os.makedirs(data)
    game = Game(data, url, ["--level", "1"], lang="en_US.UTF-8")
    game.find_window()
    s = open_language_list(game)
    codes = [b["code"] for b in s["languages"]]
    if codes != ["en", "fr", "de", "es", "pt", "it", "vi", "ru"]:
        fail("the list offers %s" % codes)
    if [b["code"] for b in s["languages"] if b["current"]] != ["en"]:
        fail("the current language is not the one marked: " + json.dumps(s["languages"]))
    expect_language(s, texts, "en", "before the switch")
    game.capture("language-list-en.png")
    german = next(b for b in s["languages"] if b["code"] == "de")
    game.click(german["x"], german["y"])
    # Every state written from now on is one frame: none may show a mix of languages.
    end = time.time() + 10
    while time.time() < end:
        n = game.state()
        if n.get("language") == "de":
            expect_language(n, texts, "de", "the first frame after the switch")
            break
        if n and not languages_on_screen(n, texts):
            fail("a frame shows a mix of languages: " + json.dumps(n["texts"], ensure_ascii=False))
        time.sleep(0.01)
    else:
        fail("pressing Deutsch did not switch the language")
    settle(game, 0.5)
    s = game.state()
    if [b["code"] for b in s["languages"] if b["current"]] != ["de"]:
        fail("the marked language did not follow: " + json.dumps(s["languages"]))
    if "PopupSetting" not in s["popups"]:
        fail("the switch closed the settings behind the list")
    for_docs(game.capture("language-list-de.png"), "languages/language-list-de.png")
    # The list sits on the settings: the Close pressed is the list's own, the upper one.
    game.click(s["buttons"]["Close"]["x"], s["buttons"]["Close"]["y"])
    s = game.wait("the settings again", lambda n: n["popups"] == ["PopupSetting"])
    settle(game, 0.5)
    expect_language(game.state(), texts, "de", "the settings after the switch")
    for_docs(game.capture("settings-de.png"), "languages/settings-de.png")
    game.quit()
    prefs = json.load(open(os.path.join(data, "preferences.json")))
    if "CurrentLanguageTwoLetterISO" not in json.dumps(prefs) or '"de"' not in json.dumps(prefs):
        fail("the choice was not stored: " + json.dumps(prefs))

    # The choice outlives the process and beats the locale.
    game = Game(data, url, lang="fr_FR.UTF-8")
    game.find_window()
    s = game.wait("the game scene again", lambda s: s.get("scene") == "game" and s["texts"])
    settle(game, 0.5)
    s = game.state()
    if s["language"] != "de":
        fail("after a restart the language is %s" % s["language"])
    expect_language(s, texts, "de", "after a restart")
    game.quit()

    # Nothing chosen: the locale decides, and nothing is written for it.
    fresh = os.path.join(work, "fresh")
    os.makedirs(fresh)
    game = Game(fresh, url, lang="fr_FR.UTF-8")
    game.find_window()
    s = game.wait("the game scene in French", lambda s: s.get("scene") == "game" and s["texts"])
    settle(game, 0.5)
    s = game.state()
    if s["language"] != "fr":
        fail("LANG=fr_FR.UTF-8 started in %s" % s["language"])
    expect_language(s, texts, "fr", "with LANG=fr_FR.UTF-8")
    game.quit()
    prefs_path = os.path.join(fresh, "preferences.json")
    if os.path.exists(prefs_path) and "CurrentLanguageTwoLetterISO" in open(prefs_path).read():
        fail("following the locale wrote a choice")


def shots_mode(url, work):
    texts = shipped_texts()
    offline = "http://127.0.0.1:%d" % free_port()  # nobody listens: no rank, a toast instead
    for code, lang, server in (("de", "de_DE.UTF-8", url), ("fr", "fr_FR.UTF-8", url),
                               ("vi", "vi_VN.UTF-8", url), ("ru", "ru_RU.UTF-8", offline)):
        data = os.path.join(work, "shots-" + code)
        os.makedirs(data)
        game = Game(data, server, ["--level", "1"], lang=lang)
        game.find_window()
        game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
        settle(game, 1.0)
        s = play_level(game, [None])
        if "PopupLevelCompleted" not in s["popups"]:
            fail("level 1 did not end in a win: " + json.dumps(s))
        s = game.wait_open("PopupLevelCompleted")
        if server != url:
            # The toast comes once the rank's fetch has failed, and hides after its time.
            toast = texts["ToastNoConnectionRank"][code]
            s = game.wait("a toast that says why the rank is missing",
                          lambda n: any(t["text"] == toast and not t["key"] for t in n["texts"]))
            expect_language(s, texts, code, "the level-completed popup")
            name = "level-completed-offline-%s.png" % code
            for_docs(game.capture(name), "languages/" + name)
            # It hides itself after its time.
            game.wait("the toast to hide",
                      lambda n: all(t["text"] != toast for t in n["texts"]), 10)
            s = game.state()
        else:
            # The picture the README shows: the stars lit and the score counted.
            s = settle(game, 2.5)
            expect_language(s, texts, code, "the level-completed popup")
            name = "level-completed-%s.png" % code
            for_docs(game.capture(name), "languages/" + name)
        game.click(s["buttons"]["Next"]["x"], s["buttons"]["Next"]["y"])
        game.wait("level 2", lambda n: n.get("level") == 1 and not n["popups"])
        settle(game, 1.0)
        board_shot = game.capture("board-%s.png" % code)
        if server == url:  # the README shows the boards of the languages it shows won
            for_docs(board_shot, "languages/board-%s.png" % code)
        game.quit()


DAILY_DATE = "2027-02-07"  # a small board: 36 tiles


def server_top(url, app, kind="all"):
    """The server's top list of `app`, read by a client of our own signing like the game."""
    def md5(text):
        return hashlib.md5(text.encode("ascii", "replace")).hexdigest()
    body = json.dumps({"appName": app, "deviceId": "window-test-probe"}, separators=(",", ":"))
    req = urllib.request.Request(url + "/login", data=body.encode(), method="POST")
    req.add_header("X-Sign", md5(body + md5("")))
    token = json.loads(urllib.request.urlopen(req, timeout=10).read())["accessToken"]
    req = urllib.request.Request(url + "/top?type=%s&appName=%s&mode=normal&limit=100" % (kind, app))
    req.add_header("Authorization", "Bearer " + token)
    return json.loads(urllib.request.urlopen(req, timeout=10).read())["top"]


def tap_button(game, name):
    s = game.state()
    if name not in s.get("buttons", {}):
        fail("no %s button: %s" % (name, json.dumps(s)))
    b = s["buttons"][name]
    game.click(b["x"], b["y"])


def open_pause(game):
    tap_button(game, "Pause")
    return game.wait_open("PopupPause")


def follow_hints(game):
    """Plays the board by the hints until it is won."""
    for move in range(200):
        s = game.state()
        if "PopupLevelCompleted" in s.get("popups", []):
            break
        if "PopupGameOver" in s.get("popups", []):
            fail("following the hints lost the day's board: " + json.dumps(s))
        # The key and the button take turns. A press while a triple is still vanishing
        # goes unanswered, so a player presses again.
        for attempt in range(4):
            if (move + attempt) % 2 == 0:
                game.key("h")
            else:
                tap_button(game, "Hint")
            end = time.time() + 2
            while time.time() < end:
                s = game.state()
                if "hint" in s or s.get("popups"):
                    break
                time.sleep(0.05)
            if "hint" in s or s.get("popups"):
                break
        else:
            fail("no hint after four presses: " + json.dumps(s))
        if s.get("popups"):
            continue
        before = (s["boardTiles"], len(s["tray"]))
        game.click(s["hint"]["x"], s["hint"]["y"])
        game.wait("the hinted tap to land",
                  lambda n: (n["boardTiles"], len(n["tray"])) != before or n.get("popups"), 10)
        game.wait("the pulse to end with the move", lambda n: "hint" not in n, 2)
        game.wait("the tray at rest", at_rest, 10)
    return game.wait("the board won", lambda n: "PopupLevelCompleted" in n["popups"], 10)


def daily_mode(url, work):
    # The levels first: a level in play, with tiles in the tray, which the day's board must
    # leave alone.
    data = os.path.join(work, "a")
    os.makedirs(data)
    game = Game(data, url, ["--level", "2"])
    game.find_window()
    game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
    settle(game, 1.0)
    for _ in range(2):
        s = game.state()
        before = (s["boardTiles"], len(s["tray"]))
        t = pick(s)
        game.click(t["x"], t["y"])
        game.wait("the tap to land", lambda n: (n["boardTiles"], len(n["tray"])) != before)
        game.wait("the tray at rest", at_rest, 10)
    levels = settle(game, 1.0)
    game.quit()

    game = Game(data, url, ["--daily", "--date", DAILY_DATE], "helps.freeHints=200")
    game.find_window()
    first = game.wait("the day's board",
                      lambda s: s.get("scene") == "game" and s["free"] and s.get("daily", {}).get("active"))
    settle(game, 1.0)
    first = game.state()
    if first["daily"]["date"] != DAILY_DATE or first["daily"]["wonToday"]:
        fail("not the fresh board of %s: %s" % (DAILY_DATE, json.dumps(first["daily"])))
    if not any(t["key"] == "DailyChallenge" for t in first["texts"]):
        fail("the band does not name the daily challenge: %s" % first["texts"])
    if first["score"] != 0:
        fail("the day's board starts with the levels' score %s" % first["score"])
    follow_hints(game)
    won = game.wait("the day's board won", lambda n: "PopupLevelCompleted" in n["popups"], 10)
    settle(game, 2.5)
    for_docs(game.capture("daily-won.png"))
    won = game.state()
    if won["score"] <= 0 or not won["daily"]["wonToday"] or won["daily"]["streak"] != 1:
        fail("the win did not count: score %s, %s" % (won["score"], json.dumps(won["daily"])))
    end = time.time() + 15
    while True:
        rows = server_top(url, "tiletrio-daily")
        if any(r["score"] == won["score"] for r in rows):
            break
        if time.time() > end:
            fail("the score %s is not in the daily list: %s" % (won["score"], json.dumps(rows)))
        time.sleep(0.5)
    if any(r["score"] == won["score"] for r in server_top(url, "tiletrio")):
        fail("the day's score reached the levels' list")
    # Won again the same day, the board adds nothing: the day's list cannot be farmed.
    tap_button(game, "Replay")
    game.wait("the day's board again", lambda n: not n["popups"] and n["boardTiles"] == len(first["deal"]))
    settle(game, 1.0)
    if game.state()["deal"] != first["deal"]:
        fail("a replay of the day's board dealt another board")
    follow_hints(game)
    settle(game, 2.5)
    again = game.state()
    if again["score"] != won["score"] or again["daily"]["streak"] != 1:
        fail("a second win of the day counted: score %s (was %s), %s" %
             (again["score"], won["score"], json.dumps(again["daily"])))
    # Next goes back to the levels, to the level in play as it was left.
    tap_button(game, "Next")
    back = game.wait("the levels again",
                     lambda n: n.get("scene") == "game" and not n.get("daily", {}).get("active", True)
                     and not n["popups"], 30)
    settle(game, 1.5)
    back = game.state()
    for key in ("level", "score", "boardTiles", "tray", "deal"):
        if back[key] != levels[key]:
            fail("the levels' %s after the day's board: %s, before: %s" % (key, back[key], levels[key]))
    game.quit()
    with open(os.path.join(data, "game.log")) as f:
        log = f.read()
    for line in ("Daily Challenge %s Won: 1 Days In A Row" % DAILY_DATE, "Resumed Level 1"):
        if line not in log:
            fail("no log line " + line)

    # Another player, another seed: the same board. From there, the pause dialog goes back
    # to the levels, and from the levels to today's board.
    other = os.path.join(work, "b")
    os.makedirs(other)
    game = Game(other, url, ["--daily", "--date", DAILY_DATE, "--seed", "8"])
    game.find_window()
    game.wait("the day's board", lambda s: s.get("scene") == "game" and s["free"]
              and s.get("daily", {}).get("active"))
    settle(game, 1.0)
    s = game.state()
    if (s["level"], s["deal"]) != (first["level"], first["deal"]):
        fail("another data folder got another board: level %s %s, first %s %s" %
             (s["level"], s["deal"], first["level"], first["deal"]))
    game.quit()

    # From the levels, the pause dialog opens today's board, and from there goes back.
    game = Game(other, url, ["--seed", "9"])
    game.find_window()
    game.wait("the levels", lambda s: s.get("scene") == "game" and s["free"])
    settle(game, 1.0)
    open_pause(game)
    game.capture("levels-pause.png")
    tap_button(game, "Daily")
    today = datetime.datetime.now(datetime.timezone.utc).date().isoformat()
    s = game.wait("today's board", lambda n: n.get("scene") == "game" and n["free"]
                  and n.get("daily", {}).get("active"), 30)
    if s["daily"]["date"] != today:
        fail("the pause dialog opened the board of %s, not today's %s" % (s["daily"]["date"], today))
    settle(game, 1.0)
    s = open_pause(game)
    for_docs(game.capture("daily-pause.png"))
    if "Days won in a row: 0" not in [t["text"] for t in s["texts"]]:
        fail("the pause dialog shows no run of days won: %s" % s["texts"])
    tap_button(game, "Daily")
    s = game.wait("the levels again", lambda n: n.get("scene") == "game" and n["free"]
                  and not n.get("daily", {}).get("active", True), 30)
    if s["level"] != 0:
        fail("a new player's levels start at level %s" % (s["level"] + 1))
    game.quit()


def main():
    work = tempfile.mkdtemp(prefix="tiletrio-window-")
    port = free_port()
    server = subprocess.Popen([SERVER, "--port", str(port), "--db",
                               os.path.join(work, "scores.sqlite")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    url = "http://127.0.0.1:%d" % port
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        if MODE == "tap":
            game = Game(data, url, ["--level", "3"])
            game.find_window()
            time.sleep(0.3)
            game.capture("startup.png")
            s = game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            s = game.wait_still("the board dealt", lambda n: n["free"])
            tile = s["free"][0]
            # The deal fades the tiles in, longer in a slow (sanitizer) build: look until it
            # has ended.
            end = time.time() + 10
            while True:
                before = game.capture("before-tap.png")
                if is_tile_face(pixel(before, tile["x"], tile["y"] - 25)):
                    break
                if time.time() > end:
                    fail("no tile face under the free tile before the tap: %s" %
                         (pixel(before, tile["x"], tile["y"] - 25),))
            slot = s["slots"][0]
            if is_tile_face(pixel(before, slot["x"], slot["y"] - 25)):
                fail("the tray's first slot is not empty before the tap")
            game.click(tile["x"], tile["y"])
            game.wait("the tile in the tray", lambda n: len(n["tray"]) == 1)
            game.wait("the tile on its slot", at_rest, 10)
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
                # A full tray is a loss on its way: a tap now could land on the popup's
                # Continue as it opens.
                if len(s["tray"]) >= len(s["slots"]):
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
        elif MODE == "rate":
            browser, opened = recorder(work, "browser")
            env = with_browser(work, browser)
            levels = "sharing.rateAtLevelIndexes=[1,2,3,4]"
            # One run: the invitation at level index 1, declined; not again in this run.
            game = Game(data, url, ["--level", "1"], levels, env=env)
            game.find_window()
            game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            settle(game, 1.0)
            win_level(game)
            next_level(game, 1)
            game.wait("the rating popup", lambda n: "PopupInviteRate" in n["popups"])
            settle(game, 0.6)
            for_docs(game.capture("rate-popup.png"))
            press(game, "Later", "PopupInviteRate")
            game.wait("the popup gone", lambda n: not n["popups"])
            settle(game, 1.0)
            win_level(game)
            next_level(game, 2)
            settle(game, 1.0)
            if "PopupInviteRate" in game.state()["popups"]:
                fail("the rating popup came twice in one run")
            if not logged(game, "Should not show this popup twice per session!"):
                fail("no warning for the second invitation of the run")
            game.quit()
            # The next run, going on from the saved level, invites again, and the rate button
            # opens the store page.
            game = Game(data, url, [], levels, env=env)
            game.find_window()
            game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            settle(game, 1.0)
            win_level(game)
            next_level(game, 3)
            game.wait("the rating popup again", lambda n: "PopupInviteRate" in n["popups"])
            press(game, "Rate", "PopupInviteRate")
            got = lines(opened)
            if got != [STORE_LINK + "|"]:
                fail("the browser was handed %r, not the store link" % (got,))
            game.wait("the popup gone", lambda n: not n["popups"])
            game.quit()
            dump = subprocess.run([TILETRIO, "save", "dump", os.path.join(data, "settings.json")],
                                  capture_output=True, text=True, check=True).stdout
            if json.loads(dump).get("Rated", {}).get("value") is not True:
                fail("the rating was not kept: " + dump)
            # Rated: never again, in any run.
            game = Game(data, url, [], levels, env=env)
            game.find_window()
            game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            settle(game, 1.0)
            win_level(game)
            next_level(game, 4)
            settle(game, 1.0)
            if "PopupInviteRate" in game.state()["popups"]:
                fail("the rating popup came after the player rated")
            if not logged(game, "Should not show this popup when user rated!"):
                fail("no warning for an invitation after rating")
            game.quit()
        elif MODE == "share":
            browser, opened = recorder(work, "browser")
            mailer, mailed = recorder(work, "xdg-email")
            home = os.path.join(work, "home")
            os.makedirs(os.path.join(home, ".config"))
            with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
                f.write('XDG_PICTURES_DIR="$HOME/Pictures"\n')
            env = with_browser(work, browser, HOME=home,
                               XDG_CONFIG_HOME=os.path.join(home, ".config"),
                               PATH=os.path.dirname(mailer) + ":" + os.environ["PATH"])
            game = Game(data, url, ["--level", "1"], env=env)
            game.find_window()
            s = game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            settle(game, 1.0)
            # The link from the settings: to the clipboard, then to the browser.
            game.click(s["buttons"]["Settings"]["x"], s["buttons"]["Settings"]["y"])
            game.wait("the settings", lambda n: "PopupSetting" in n["popups"])
            settle(game, 0.6)
            game.capture("settings.png")
            press(game, "ShareGame", "PopupSetting")
            game.wait("the share sheet", lambda n: "PopupShareSheet" in n["popups"])
            settle(game, 0.6)
            game.capture("share-sheet.png")
            if "SavePicture" in game.state()["buttons"]:
                fail("a share without a picture offers to save one")
            press(game, "CopyLink", "PopupShareSheet")
            settle(game, 0.5)
            clip = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                  capture_output=True, text=True, timeout=10).stdout
            if clip != STORE_LINK:
                fail("the clipboard holds %r" % clip)
            if not logged(game, "Share result: Shared, selected app: Copy link"):
                fail("the share result was not logged")
            if not logged(game, "[Analytics] EventName:share_result => (result, Shared)"):
                fail("the analytics did not hear the share")
            said = shipped_texts()["ToastLinkCopied"][game.state()["language"]]
            game.wait("the toast that says the link is copied",
                      lambda n: any(t["text"] == said for t in n["texts"]), 5)
            press(game, "ShareGame", "PopupSetting")
            press(game, "Browser", "PopupShareSheet")
            got = lines(opened)
            if got != [STORE_LINK + "|"]:
                fail("the browser was handed %r" % (got,))
            press(game, "Close", "PopupSetting")
            game.wait("the settings closed", lambda n: not n["popups"])
            settle(game, 0.5)
            # The result screen's picture: saved, then mailed.
            win_level(game)
            press(game, "Share", "PopupLevelCompleted")
            game.wait("the picture's share sheet",
                      lambda n: "SavePicture" in n["buttons"] and "PopupShareSheet" in n["popups"])
            settle(game, 0.6)
            for_docs(game.capture("share-sheet-picture.png"))
            picture = os.path.join(data, "Image.png")
            if not os.path.exists(picture):
                fail("no Image.png in the data folder")
            if pixel(picture, 270, 480) == pixel(picture, 5, 5):
                fail("the picture looks empty")
            press(game, "SavePicture", "PopupShareSheet")
            pictures = os.path.join(home, "Pictures")
            end = time.time() + 10
            while time.time() < end and not (os.path.isdir(pictures) and os.listdir(pictures)):
                time.sleep(0.1)
            saved = os.listdir(pictures) if os.path.isdir(pictures) else []
            if len(saved) != 1 or not saved[0].endswith(".png"):
                fail("the pictures folder holds %r" % (saved,))
            said = shipped_texts()["ToastPictureSaved"][game.state()["language"]]
            game.wait("the toast that says the picture is saved",
                      lambda n: any(t["text"] == said for t in n["texts"]), 5)
            for_docs(game.capture("picture-saved.png"))
            shutil.copy(os.path.join(pictures, saved[0]), os.path.join(OUTDIR, "shared-picture.png"))
            press(game, "Share", "PopupLevelCompleted")
            press(game, "Email", "PopupShareSheet")
            got = lines(mailed)
            want = "--utf8|--subject|Tile Trio|--body|%s|--attach|%s|" % (STORE_LINK, picture)
            if got != [want]:
                fail("the mail program was handed %r" % (got,))
            game.quit()
        elif MODE == "resume":
            game = Game(data, url, ["--level", "6"])
            game.find_window()
            game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            settle(game, 1.0)
            for _ in range(5):
                s = game.state()
                before = (s["boardTiles"], len(s["tray"]))
                t = pick(s)
                game.click(t["x"], t["y"])
                game.wait("the tap to land", lambda n: (n["boardTiles"], len(n["tray"])) != before)
                game.wait("the tray at rest", at_rest, 10)
            mid = game.wait_still("the board after the taps",
                                  lambda n: (n["boardTiles"], n["tray"], n["trayTiles"]))
            if not mid["tray"] or mid["popups"]:
                fail("no tray to carry over: " + json.dumps(mid))
            # The save goes to the disk on a thread of its own, whose two flushes a loaded
            # disk may hold up: the kill waits until the file holds this board.
            wait_saved(data, "the board before the kill", lambda saved: saved_position(saved) ==
                       (mid["level"], mid["boardTiles"], mid["tray"]))
            game.proc.kill()  # no chance to save on the way out
            game.proc.wait(10)
            game.log.close()
            game = Game(data, url)
            game.find_window()
            game.wait("the game scene again", lambda s: s.get("scene") == "game" and s["free"])
            settle(game, 1.5)
            again = game.state()
            settings = again["buttons"]["Settings"]
            game.click(settings["x"], settings["y"])
            s = game.wait("the settings popup", lambda n: "PopupSetting" in n["popups"])
            settle(game, 0.4)
            b = game.state()["buttons"]["Statistics"]
            game.click(b["x"], b["y"])
            game.wait("the statistics popup", lambda n: "PopupStatistics" in n["popups"])
            settle(game, 0.6)
            game.capture("statistics.png")
            # Its corner button closes it over the settings; Escape then closes those.
            b = game.state()["buttons"]["CloseCorner"]
            game.click(b["x"], b["y"])
            game.wait("the statistics closed by their corner",
                      lambda n: n["popups"] == ["PopupSetting"], 10)
            settle(game, 0.4)
            game.key("Escape")
            game.wait("the settings closed by Escape", lambda n: not n["popups"], 10)
            game.quit()
            dump = json.loads(subprocess.run(
                [TILETRIO, "save", "dump", os.path.join(data, "progress.dat")],
                capture_output=True, text=True, check=True).stdout)
            if dump.get("StatsPlayed", {}).get("value") != 1:
                fail("the resumed level was counted again: " + json.dumps(dump.get("StatsPlayed")))
            for key in ("level", "boardTiles", "tray"):
                if again[key] != mid[key]:
                    fail("%s after the restart: %s, before the kill: %s" % (key, again[key], mid[key]))
            if sorted(map(json.dumps, again["free"])) != sorted(map(json.dumps, mid["free"])):
                fail("the free tiles differ after the restart: %s vs %s" % (again["free"], mid["free"]))
            with open(os.path.join(data, "game.log")) as f:
                if "Resumed Level 5" not in f.read():
                    fail("no log line of the resume")
        elif MODE == "hint":
            game = Game(data, url, ["--level", "4"], "helps.freeHints=200")
            game.find_window()
            game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"])
            settle(game, 1.0)
            for move in range(200):
                s = game.state()
                if "PopupLevelCompleted" in s.get("popups", []):
                    break
                if "PopupGameOver" in s.get("popups", []):
                    fail("following the hints lost the level: " + json.dumps(s))
                left = s["ad"]["hintLeft"]
                # The key and the button take turns.
                if move % 2 == 0:
                    game.key("h")
                else:
                    b = s["buttons"]["Hint"]
                    game.click(b["x"], b["y"])
                s = game.wait("a hint", lambda n: "hint" in n or n.get("popups"), 10)
                if s.get("popups"):
                    continue
                h = s["hint"]
                if not any(abs(t["x"] - h["x"]) < 3 and abs(t["y"] - h["y"]) < 3 for t in s["free"]):
                    fail("the hint is not on a free tile: " + json.dumps(s))
                if s["ad"]["hintLeft"] != left - 1:
                    fail("the hint was not counted: %s left, %s before" % (s["ad"]["hintLeft"], left))
                if move == 0:
                    settle(game, 0.2)
                    game.capture("hint.png")
                before = (s["boardTiles"], len(s["tray"]))
                game.click(h["x"], h["y"])
                game.wait("the hinted tap to land",
                          lambda n: (n["boardTiles"], len(n["tray"])) != before or n.get("popups"),
                          10)
                game.wait("the pulse to end with the move", lambda n: "hint" not in n, 2)
                game.wait("the tray at rest", at_rest, 10)
            game.wait("the level completed", lambda n: "PopupLevelCompleted" in n["popups"], 10)
            game.quit()
        elif MODE == "language":
            language_mode(url, work)
        elif MODE == "shots":
            shots_mode(url, work)
        elif MODE == "daily":
            daily_mode(url, work)
        else:
            fail("unknown mode " + MODE)
    finally:
        server.terminate()
        server.wait(10)
        if os.environ.get("KEEP_WINDOW_WORK"):
            print("work folder: " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("ok: " + MODE)


main()
