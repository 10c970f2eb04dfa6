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
import signal
import subprocess
import sys
import time

import dbus

TILETRIO, OUTDIR = sys.argv[1:3]
shutil.rmtree(OUTDIR, ignore_errors=True)
os.makedirs(OUTDIR)
CONFIG_HOME = os.path.join(OUTDIR, "config")
ENTRY = os.path.join(CONFIG_HOME, "autostart", "tiletrio-reminders.desktop")
ENV = dict(os.environ, XDG_CONFIG_HOME=CONFIG_HOME, SDL_AUDIODRIVER="dummy", LANG="en_US.UTF-8")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class Game:
    def __init__(self, data):
        self.data = data
        self.state_path = os.path.join(data, "state.json")
        self.log = open(os.path.join(OUTDIR, "game.log"), "a")
        self.proc = subprocess.Popen(
            [TILETRIO, "play", "--data-dir", data, "--server", "http://127.0.0.1:9", "--level", "2",
             "--debug-state", self.state_path, "--window", "540x960"],
            stdout=self.log, stderr=subprocess.STDOUT, env=ENV)
        end = time.time() + 20
        self.window = None
        while not self.window and time.time() < end:
            out = subprocess.run(["xdotool", "search", "--name", "Tile Trio"],
                                 capture_output=True, text=True).stdout.split()
            self.window = out[0] if out else None
            time.sleep(0.1)
        if not self.window:
            fail("no window named Tile Trio")

    def state(self):
        try:
            with open(self.state_path) as f:
                return json.loads(f.read())
        except (OSError, ValueError):
            return {}

    def wait(self, what, test, seconds=30):
        end = time.time() + seconds
        while time.time() < end:
            if self.proc.poll() is not None:
                fail("the game exited while waiting for " + what)
            s = self.state()
            if s and test(s):
                return s
            time.sleep(0.05)
        fail("timed out waiting for " + what + "; last state: " + json.dumps(self.state()))

    def click(self, button):
        s = self.state()
        p = s["buttons"][button]
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(p["x"]), str(p["y"])],
                       check=True)
        time.sleep(0.05)
        subprocess.run(["xdotool", "mousedown", "1"], check=True)
        time.sleep(0.06)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)

    def capture(self, name):
        path = os.path.join(OUTDIR, name)
        subprocess.run(["import", "-window", self.window, path], check=True)
        # With TT_UPDATE_DOCS=1 the README's picture of the question is this capture.
        if os.environ.get("TT_UPDATE_DOCS"):
            shutil.copy(path, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                           "..", "..", "docs", name))

    def quit(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            fail("the game did not quit")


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
    game.capture("allow-reminders.png")
    game.click("Allow")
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
    game.click("NotNow")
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
