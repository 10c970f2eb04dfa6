#!/usr/bin/env python3
"""Ads in the real window: the banner under the board, a rewarded help that pays only after
its watch time, an interstitial after a won level closed with a real click, and a game that
stays playable when the network serves nothing. Run under a virtual display (xvfb-run).

  ads_in_window.py TILETRIO SERVER OUTDIR DOCSDIR shown|failing
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import window_game as w

TILETRIO, SERVER, OUTDIR, DOCS, MODE = sys.argv[1:6]
w.setup(TILETRIO, OUTDIR)


def keep(path, name):
    """A screenshot for the README, refreshed only when asked (TT_UPDATE_DOCS=1), so a test
    run leaves the source tree as it found it."""
    if os.environ.get("TT_UPDATE_DOCS"):
        shutil.copy(path, os.path.join(DOCS, name))


def network_events(url, unit):
    with urllib.request.urlopen("%s/ads/v1/events?unit=%s" % (url, unit), timeout=5) as r:
        return [e["event"] for e in json.loads(r.read())["events"]]


def press(game, name, state=None):
    s = state or game.state()
    if name not in s["buttons"]:
        w.fail("no button %s in %s" % (name, json.dumps(s["buttons"])))
    b = s["buttons"][name]
    game.click(b["x"], b["y"])


def check_board_clear_of_banner(s):
    top = s["ad"]["bannerTop"]
    for slot in s["slots"]:
        if slot["y"] + 28 > top:
            w.fail("a tray slot at y=%d reaches the banner at y=%d" % (slot["y"], top))
    for t in s["free"]:
        if t["y"] + 28 > top:
            w.fail("a tile at y=%d reaches the banner at y=%d" % (t["y"], top))
    for name in ("Undo", "Shuffle"):
        if s["buttons"][name]["y"] + 30 > top:
            w.fail("%s reaches the banner" % name)


def shown(game, url, log_path):
    # Level 1 is won first; the interstitial then comes on moving on.
    s = game.wait("the banner", lambda s: s.get("scene") == "game" and s["ad"].get("banner"), 40)
    w.settle(game, 1.0)
    s = game.state()
    check_board_clear_of_banner(s)
    keep(game.capture("ad-banner.png"), "ad-banner.png")

    # No free shuffles: the shuffle costs a rewarded ad.
    game.wait("a rewarded ad", lambda s: s["ad"].get("rewardReady"), 30)
    free_before = sorted((t["x"], t["y"], t["icon"]) for t in game.state()["free"])
    press(game, "Shuffle")
    s = game.wait("the rewarded card", lambda s: s["ad"].get("card"), 10)
    if not s["ad"]["countdown"].startswith("Reward in"):
        w.fail("the rewarded card shows no countdown: " + json.dumps(s["ad"]))
    w.settle(game, 0.3)
    keep(game.capture("ad-rewarded.png"), "ad-rewarded.png")
    press(game, "AdClose")
    game.wait("the card to close", lambda s: not s["ad"].get("card"), 10)
    w.settle(game, 1.0)
    if sorted((t["x"], t["y"], t["icon"]) for t in game.state()["free"]) != free_before:
        w.fail("closing the rewarded ad early still shuffled the board")

    game.wait("the next rewarded ad", lambda s: s["ad"].get("rewardReady"), 30)
    press(game, "Shuffle")
    game.wait("the rewarded card again", lambda s: s["ad"].get("card"), 10)
    game.wait("the reward", lambda s: s["ad"].get("countdown") == "Reward earned", 10)
    press(game, "AdClose")
    game.wait("the card to close", lambda s: not s["ad"].get("card"), 10)
    w.settle(game, 1.5)

    w.play_level(game)
    s = game.wait("the level-completed popup", lambda s: "PopupLevelCompleted" in s["popups"], 60)
    w.settle(game, 2.5)
    press(game, "Next")
    s = game.wait("the interstitial", lambda s: s["ad"].get("card"), 15)
    w.settle(game, 0.3)
    keep(game.capture("ad-interstitial.png"), "ad-interstitial.png")
    press(game, "AdClose")
    game.wait("the next level", lambda s: not s["ad"].get("card") and s.get("level") == 1, 15)
    game.quit()

    # What the network recorded is what the game heard.
    with open(log_path) as f:
        log = f.read()
    if log.count("Closed Reward And Cancel Reward!") != 1 or log.count(
            "Closed Reward And Got Reward!") != 1:
        w.fail("the game did not hear one cancel and one reward")
    rewarded = network_events(url, "test-rewarded")
    if rewarded != ["impression", "dismiss", "impression", "reward", "dismiss"]:
        w.fail("the network's rewarded events: %s" % rewarded)
    inter = network_events(url, "test-interstitial")
    if inter != ["impression", "dismiss"]:
        w.fail("the network's interstitial events: %s" % inter)
    if "impression" not in network_events(url, "test-banner"):
        w.fail("no banner impression recorded")


def failing(game, log_path):
    s = game.wait("the game scene", lambda s: s.get("scene") == "game" and s["free"], 40)
    w.settle(game, 3.0)
    s = game.state()
    if s["ad"].get("banner") or s["ad"].get("rewardReady"):
        w.fail("an ad showed although the network serves none: " + json.dumps(s["ad"]))
    tile = s["free"][0]
    game.click(tile["x"], tile["y"])
    game.wait("the tile in the tray", lambda n: len(n["tray"]) == 1, 10)
    press(game, "Shuffle")
    toast = "The video isn't ready yet. Try again in a moment."
    game.wait("a toast saying why the help waits",
              lambda n: any(t["text"] == toast for t in n.get("texts", [])), 5)
    w.settle(game, 1.0)
    if game.state()["ad"].get("card"):
        w.fail("a card opened without an ad")
    game.quit()
    with open(log_path) as f:
        if "Help Not Given: The ad is not ready yet" not in f.read():
            w.fail("the help did not say its ad is not ready")


def main():
    work = tempfile.mkdtemp(prefix="tiletrio-ads-")
    port = w.free_port()
    extra = [] if MODE == "shown" else ["--ads-fill-rate", "0", "--ads-error-rate", "50"]
    server = subprocess.Popen([SERVER, "--port", str(port), "--db",
                               os.path.join(work, "scores.sqlite"), "--ads-watch-seconds", "2",
                               *extra], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    url = "http://127.0.0.1:%d" % port
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        settings = ("ads.deltaTimeShowInterstitial=0;ads.minLevelIndexToShowAds=0;"
                    "ads.enableAppOpenAd=false;helps.freeShuffles=0")
        # The game's log, which these checks read, goes to the console only when verbose.
        game = w.Game(data, url, ["--level", "1", "--set", settings, "--verbose"])
        game.find_window()
        if MODE == "shown":
            shown(game, url, os.path.join(data, "game.log"))
        else:
            failing(game, os.path.join(data, "game.log"))
    finally:
        server.terminate()
        server.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    print("ok: ads " + MODE)


main()
