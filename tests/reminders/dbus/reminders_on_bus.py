#!/usr/bin/env python3
"""Daily reminders end to end on a real session bus, with python3-dbusmock's notification
daemon recording every call. Run under dbus-run-session and a virtual display.

  reminders_on_bus.py TILETRIO OUTDIR

The game schedules through its own pause (quitting is a pause), the agent posts at given
clock times, rescheduling leaves one reminder per identifier, and a start clears them.
"""
import datetime
import json
import os
import shutil
import subprocess
import sys
import time

import dbus

TILETRIO, OUTDIR = sys.argv[1:3]
SOURCE = os.path.dirname(os.path.abspath(__file__))
CONFIG = os.path.join(SOURCE, "..", "..", "..", "assets", "config", "game.json")

shutil.rmtree(OUTDIR, ignore_errors=True)
DATA = os.path.join(OUTDIR, "data")
os.makedirs(DATA)
# No display needed: the game runs on SDL's dummy drivers, which keep SDL's own use of the
# bus (and the allocations it never frees) out of the leak check.
ENV = dict(os.environ, TZ="UTC", LANG="en_US.UTF-8", XDG_CONFIG_HOME=os.path.join(OUTDIR, "config"),
           SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
ENV.pop("LC_ALL", None)
ENV.pop("LC_MESSAGES", None)
failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


def ticks(iso):
    moment = datetime.datetime.fromisoformat(iso)
    delta = moment - datetime.datetime(1, 1, 1)
    return (delta.days * 86400 + delta.seconds) * 10**7 + delta.microseconds * 10


def start_mock():
    log = open(os.path.join(OUTDIR, "mock.log"), "w")
    proc = subprocess.Popen([sys.executable, "-m", "dbusmock", "--template", "notification_daemon"],
                            stdout=log, stderr=subprocess.STDOUT)
    bus = dbus.SessionBus()
    end = time.time() + 20
    while not bus.name_has_owner("org.freedesktop.Notifications"):
        if time.time() > end or proc.poll() is not None:
            sys.exit("FAIL: the notification daemon stand-in did not come up")
        time.sleep(0.05)
    obj = bus.get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications")
    return proc, dbus.Interface(obj, "org.freedesktop.DBus.Mock")


def calls(mock, method):
    return [[a for a in c[2]] for c in mock.GetCalls() if c[1] == method]


def game(clock, frames, while_running=None):
    log = open(os.path.join(OUTDIR, "game.log"), "a")
    log.write("=== play --clock %s\n" % clock)
    log.flush()
    proc = subprocess.Popen(
        [TILETRIO, "play", "--data-dir", DATA, "--clock", clock, "--frames", str(frames), "--hidden",
         "--window", "540x960", "--server", "http://127.0.0.1:9"],
        stdout=log, stderr=subprocess.STDOUT, env=ENV)
    seen = None
    end = time.time() + 90
    while proc.poll() is None and time.time() < end:
        if while_running and seen is None and while_running():
            seen = True
        time.sleep(0.01)
    if proc.poll() is None:
        proc.kill()
        sys.exit("FAIL: the game did not quit")
    check(proc.returncode == 0, "the game at %s quits cleanly" % clock)
    return seen


def reminders():
    path = os.path.join(DATA, "reminders.json")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return json.load(f)["reminders"]


def agent(now):
    out = subprocess.run([TILETRIO, "reminders", "--once", "--data-dir", DATA, "--now", now],
                         capture_output=True, text=True, env=ENV)
    check(out.returncode == 0, "the agent at %s runs (%s)" % (now, out.stderr.strip()))
    return out.stdout


with open(CONFIG) as f:
    english = [t for t in json.load(f)["reminders"]["texts"] if t["language"] == "English"][0]
ENGLISH = {(s["title"], s["text"]) for s in english["settings"]}

with open(os.path.join(DATA, "preferences.json"), "w") as f:
    json.dump({"int": {"DailyRemindersAllowed": 1}}, f)
mock_proc, mock = start_mock()
try:
    # A first run: 09:55 on a fresh install. Its pause learns the session and schedules the
    # two assumed times, each under an identifier of its own.
    game("2024-05-01T09:55:00", 120)
    first = reminders()
    check([r["id"] for r in first] == [100, 101], "two reminders, identifiers 100 and 101")
    check([r["fire"] for r in first] == ["2024-05-01T12:30:00", "2024-05-01T20:30:00"],
          "they fire at 12:30 and 20:30 today: %s" % [r["fire"] for r in first])
    check(all((r["title"], r["text"]) in ENGLISH for r in first), "their texts are English ones")
    check(all(r["repeatSeconds"] == 86400 for r in first), "they repeat daily")
    entry = os.path.join(OUTDIR, "config", "autostart", "tiletrio-reminders.desktop")
    check(os.path.exists(entry) and "reminders --daemon --data-dir" in open(entry).read(),
          "the agent starts with the session")
    dump = subprocess.run([TILETRIO, "save", "dump", os.path.join(DATA, "progress.dat")],
                          capture_output=True, text=True)
    sessions = json.loads(dump.stdout)["Sessions"]["value"] if dump.returncode == 0 else []
    check(len(sessions) == 3 and
          0 <= sessions[2]["time"]["ticks"] - ticks("2024-05-01T09:55:00") < 10 * 10**7,
          "save dump shows the run's session after the two assumed ones")

    # The agent posts each reminder once, when it is due.
    agent("2024-05-01T12:29:59")
    check(calls(mock, "Notify") == [], "nothing is posted before 12:30")
    out = agent("2024-05-01T12:30:00")
    posted = calls(mock, "Notify")
    check(len(posted) == 1 and "posted reminder 100" in out, "12:30 posts one notification")
    if posted:
        app, replaces, icon, title, text, actions, hints, _timeout = posted[0]
        check(str(icon).endswith("/assets/ui/icon_small_0.png") and os.path.exists(str(icon)) and
              str(hints.get("image-path", "")).endswith("/assets/ui/icon_large_0.png"),
              "with the game's pictures: %s" % icon)
        check((str(title), str(text)) == (first[0]["title"], first[0]["text"]),
              "with the scheduled title and text: %s / %s" % (title, text))
        check(str(app) == "Tile Trio" and int(replaces) == 0 and int(hints["urgency"]) == 1,
              "as Tile Trio, replacing nothing, at normal urgency")
    agent("2024-05-01T12:31:00")
    check(len(calls(mock, "Notify")) == 1, "a second look at 12:31 posts nothing more")
    agent("2024-05-01T20:30:00")
    posted = calls(mock, "Notify")
    check(len(posted) == 2 and str(posted[1][3]) == first[1]["title"], "20:30 posts the second")
    rearmed = reminders()
    check([r["fire"] for r in rearmed] == ["2024-05-02T12:30:00", "2024-05-02T20:30:00"],
          "both are re-armed for the next day")
    shown = sorted(r["shownId"] for r in rearmed)

    # The next start clears every pending reminder and closes what is on screen; its pause
    # schedules afresh, one reminder per identifier.
    cleared = game("2024-05-02T13:00:00", 240, while_running=lambda: reminders() == [])
    check(cleared is True, "the start cleared the reminders file")
    closed = sorted(int(c[0]) for c in calls(mock, "CloseNotification"))
    check(closed == shown, "the shown notifications were closed: %s" % closed)
    again = reminders()
    check([r["id"] for r in again] == [100, 101], "rescheduling leaves one per identifier")
    check([r["fire"] for r in again] == ["2024-05-03T12:30:00", "2024-05-02T20:30:00"],
          "12:30 is under an hour ahead, so tomorrow; 20:30 today: %s" % [r["fire"] for r in again])
    agent("2024-05-02T20:30:00")
    agent("2024-05-02T20:30:30")
    posted = calls(mock, "Notify")
    check(len(posted) == 3 and str(posted[2][3]) == again[1]["title"],
          "the rescheduled 20:30 reminder is posted once")

    # The agent as the session starts it: it sleeps until the next reminder is due, posts it,
    # and a second agent for the same data folder leaves at once.
    daemon = subprocess.Popen([TILETRIO, "reminders", "--daemon", "--data-dir", DATA, "--now",
                               "2024-05-03T12:29:58"], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, env=ENV)
    check(daemon.stdout.readline().startswith("delivering the reminders of"), "the agent runs")
    second = subprocess.run([TILETRIO, "reminders", "--daemon", "--data-dir", DATA],
                            capture_output=True, text=True, env=ENV, timeout=20)
    check(second.returncode == 0 and "already" in second.stderr,
          "a second agent leaves the reminders to the first")
    end = time.time() + 15
    while len(calls(mock, "Notify")) < 4 and time.time() < end:
        time.sleep(0.05)
    posted = calls(mock, "Notify")
    check(len(posted) == 4 and str(posted[3][3]) == again[0]["title"],
          "the running agent posts 12:30 when it comes")
    daemon.terminate()
    try:
        daemon.wait(10)
    except subprocess.TimeoutExpired:
        daemon.kill()
    check(daemon.returncode == 0, "the agent stops cleanly on SIGTERM")
finally:
    mock_proc.terminate()
    mock_proc.wait()

if failures:
    print("%d failure(s)" % len(failures))
    sys.exit(1)
print("all passed")
