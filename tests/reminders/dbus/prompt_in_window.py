#!/usr/bin/env python3
"""The question "Allow daily reminders?" as a player meets it: in the real game window, on a
session bus with python3-dbusmock's notification daemon. Run under dbus-run-session and a
virtual display.

  prompt_in_window.py TILETRIO OUTDIR

Allow: the answer is kept, the agent's autostart entry written, the quit schedules.
Not now: the answer is kept, the entry removed, nothing is scheduled.
"""
import json
import os
import shutil
import subprocess
import sys
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app",
                                "window"))
import window_game  # noqa: E402
from window_game import fail, for_docs  # noqa: E402

TILETRIO, OUTDIR = sys.argv[1:3]
shutil.rmtree(OUTDIR, ignore_errors=True)
window_game.setup(TILETRIO, OUTDIR)
CONFIG_HOME = os.path.join(OUTDIR, "config")
ENTRY = os.path.join(CONFIG_HOME, "autostart", "tiletrio-reminders.desktop")
ENV = dict(os.environ, XDG_CONFIG_HOME=CONFIG_HOME, SDL_AUDIODRIVER="dummy", LANG="en_US.UTF-8")


class Game(window_game.Game):
    """Level 2, where the question comes, with no score server."""

    def __init__(self, data):
        super().__init__(data, "http://127.0.0.1:9", ["--level", "2"], env=ENV)
        self.find_window()

    def press(self, button):
        p = self.state()["buttons"][button]
        self.click(p["x"], p["y"])


def answer_of(data):
    with open(os.path.join(data, "preferences.json")) as f:
        return json.load(f).get("int", {}).get("DailyRemindersAllowed")


def reminders(data):
    path = os.path.join(data, "reminders.json")
    return json.load(open(path))["reminders"] if os.path.exists(path) else []


def ask(data):
    game = Game(data)
    game.wait("the game scene", lambda s: s.get("scene") == "game")
    s = game.wait("the question", lambda s: "PopupAllowReminders" in s.get("popups", []), 20)
    for button in ("Allow", "NotNow"):
        if button not in s["buttons"]:
            fail("the question has no %s button: %s" % (button, s["buttons"]))
    # Let it finish opening, as a player reads before pressing.
    time.sleep(0.6)
    return game


mock = subprocess.Popen([sys.executable, "-m", "dbusmock", "--template", "notification_daemon"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    bus = dbus.SessionBus()
    end = time.time() + 20
    while not bus.name_has_owner("org.freedesktop.Notifications"):
        if time.time() > end:
            fail("the notification daemon stand-in did not come up")
        time.sleep(0.05)

    allowed = os.path.join(OUTDIR, "allowed")
    os.makedirs(allowed)
    game = ask(allowed)
    for_docs(game.capture("allow-reminders.png"))
    game.press("Allow")
    game.wait("the question to close", lambda s: "PopupAllowReminders" not in s.get("popups", []))
    game.quit()
    if answer_of(allowed) != 1:
        fail("the answer Allow was not kept")
    if not os.path.exists(ENTRY):
        fail("allowing wrote no autostart entry for the agent")
    if [r["id"] for r in reminders(allowed)] != [100, 101]:
        fail("the quit after allowing scheduled %s" % reminders(allowed))
    print("ok   Allow keeps the answer, starts the agent with the session, schedules at quit")

    refused = os.path.join(OUTDIR, "refused")
    os.makedirs(refused)
    game = ask(refused)
    game.press("NotNow")
    game.wait("the question to close", lambda s: "PopupAllowReminders" not in s.get("popups", []))
    game.quit()
    if answer_of(refused) != 2:
        fail("the answer Not now was not kept")
    if os.path.exists(ENTRY):
        fail("refusing left the agent's autostart entry behind")
    if reminders(refused):
        fail("reminders were scheduled although the player refused")
    print("ok   Not now keeps the answer, removes the entry, schedules nothing")

    # Asked once: the next start does not ask again.
    game = Game(refused)
    game.wait("the game scene", lambda s: s.get("scene") == "game")
    time.sleep(5)
    if "PopupAllowReminders" in game.state().get("popups", []):
        fail("the question came back after an answer")
    game.quit()
    print("ok   the question is not asked again")
finally:
    mock.terminate()
    mock.wait()
print("all passed")
