"""What the window tests share: the game started on a debug-state file, real X pointer
events through xdotool, screen captures, and a fair player's hand."""
import glob
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import time

TILETRIO = None
OUTDIR = None
# How long a question to the game's state may wait for its answer.
ANSWER_SECONDS = 20
# The numbers asked: one process may start several games on one folder, one after another.
_asked = random.randrange(1 << 40)


# The README's pictures are captures of these tests: with TT_UPDATE_DOCS=1 the ones it shows
# are copied into docs/ as they are taken.
DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "docs")


def for_docs(path, name=None):
    """Copies the capture at `path` to docs/NAME (its own name by default) when asked."""
    if os.environ.get("TT_UPDATE_DOCS"):
        target = os.path.join(DOCS, name or os.path.basename(path))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(path, target)
    return path


def setup(tiletrio, outdir):
    global TILETRIO, OUTDIR
    TILETRIO, OUTDIR = tiletrio, outdir
    os.makedirs(outdir, exist_ok=True)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def xdotool(*args):
    return subprocess.run(["xdotool", *[str(a) for a in args]], check=True,
                          capture_output=True, text=True).stdout


class ScoreServer:
    def __init__(self, binary, work):
        self.port = free_port()
        self.proc = subprocess.Popen([binary, "--port", str(self.port), "--db",
                                      os.path.join(work, "scores.sqlite")],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.url = "http://127.0.0.1:%d" % self.port

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


class Game:
    """The game writing its debug state to DATA_DIR/state.json, its log to DATA_DIR/game.log.
    A script that starts it another way (another binary, no log) subclasses this and sets
    proc and state_path itself: state() and wait() need nothing else.

    With TT_TEXT_BACKDROPS set, the game runs with --text-backdrops and every capture NAME.png
    also gets NAME.texts.json and NAME.texts.png: the frame drawn right after the capture, with
    each text's colour and the pixels behind it (what tools/check_accessibility.py measures)."""

    def __init__(self, data_dir, server_url, extra=(), size="540x960", env=None):
        self.state_path = os.path.join(data_dir, "state.json")
        if os.path.exists(self.state_path):
            os.remove(self.state_path)
        self.log_path = os.path.join(data_dir, "game.log")
        self.log = open(self.log_path, "a")
        self.backdrops = None
        if os.environ.get("TT_TEXT_BACKDROPS"):
            self.backdrops = os.path.join(data_dir, "texts.json")
            extra = ["--text-backdrops", self.backdrops, *extra]
        self.proc = subprocess.Popen(
            [TILETRIO, "play", "--data-dir", data_dir, "--server", server_url,
             "--debug-state", self.state_path, "--window", size, "--seed", "7", *extra],
            stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.window = None

    def state(self):
        """What the game shows now. The game describes its screen only when asked: a number
        written into the pipe STATE_PATH.ask comes back as the "answer" of the state file it
        writes at its next frame. {} while nobody listens (the game not yet started, or
        gone); a build that writes its state unasked (no pipe) is read as it is."""
        global _asked
        _asked += 1
        ask = _asked
        try:
            fd = os.open(self.state_path + ".ask", os.O_WRONLY | os.O_NONBLOCK)
        except FileNotFoundError:
            return self.read_state()
        except OSError:
            return {}
        try:
            os.write(fd, b"%d\n" % ask)
        finally:
            os.close(fd)
        # A slow (sanitizer) build may take a while for a frame; a game that never answers
        # is no longer listening.
        end = time.time() + ANSWER_SECONDS
        seen, read_at = None, 0
        while time.time() < end:
            # The file is read again when it looks new, and now and then anyway.
            try:
                st = os.stat(self.state_path)
                written = (st.st_ino, st.st_mtime_ns, st.st_size)
            except OSError:
                written = None
            if written is not None and (written != seen or time.time() - read_at > 0.05):
                seen, read_at = written, time.time()
                s = self.read_state()
                if s.get("answer") == ask:
                    return s
            if self.proc.poll() is not None:
                return {}
            time.sleep(0.002)
        return {}

    def read_state(self):
        try:
            with open(self.state_path) as f:
                return json.loads(f.read())
        except (OSError, ValueError):
            return {}

    def wait(self, what, test, seconds=30):
        end = time.time() + seconds
        while time.time() < end:
            if self.proc.poll() is not None:
                fail("the game exited (%s) while waiting for %s: %s" %
                     (self.proc.returncode, what, self.log_tail()))
            s = self.state()
            if s and test(s):
                return s
            time.sleep(0.05)
        last = json.dumps(self.state())
        if OUTDIR:
            # A long list on screen makes a state too long to read in a test log.
            with open(os.path.join(OUTDIR, "last-state.json"), "w") as f:
                f.write(last)
            fail("timed out waiting for " + what + "; last state in last-state.json: " +
                 last[:1500])
        fail("timed out waiting for " + what + "; last state: " + last)

    def wait_still(self, what, part, seconds=30, quiet=0.4):
        """The state once part(state) has stayed the same for `quiet` seconds: what an
        animation moves (a dialog opening, a board laid out anew) has come to rest. A slow
        build's frames come further apart, so a fixed pause may look too early."""
        end = time.time() + seconds
        last, since = None, None
        while time.time() < end:
            s = self.wait(what, lambda s: True, max(0.1, end - time.time()))
            now = part(s)
            if since is None or now != last:
                last, since = now, time.time()
            elif time.time() - since >= quiet:
                return s
            time.sleep(0.05)
        fail("timed out waiting for " + what + " to come to rest; last state: " +
             json.dumps(self.state())[:1500])

    def wait_open(self, popup, seconds=30):
        """The state once the dialog `popup` is on top of the list of dialogs shown and has
        finished opening: its panel and the buttons listed stand still. A press or a picture
        taken after a fixed pause lands on a dialog still growing in a slow frame."""
        self.wait("the dialog " + popup, lambda n: popup in n.get("popups", []), seconds)
        return self.wait_still("the dialog " + popup + " opened",
                               lambda n: (popup in n.get("popups", []),
                                          n.get("panels", {}).get(popup), n.get("buttons"),
                                          n.get("languages")), seconds)

    def find_window(self, seconds=60):
        """The game's own window: named Tile Trio and owned by its process, so that neither
        the window of a game that has just quit (the display may not have taken it down yet)
        nor another game's is taken for it. A loaded machine may take long to show it."""
        end = time.time() + seconds
        while time.time() < end:
            # A game that ended before its window showed says why in its log.
            if self.proc.poll() is not None:
                fail("the game exited (%s) before its window showed: %s" %
                     (self.proc.returncode, self.log_tail()))
            out = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.proc.pid),
                                  "--name", "Tile Trio"],
                                 capture_output=True, text=True).stdout.split()
            if out:
                self.window = out[0]
                return
            time.sleep(0.1)
        fail("no window named Tile Trio after %d s; %s" % (seconds, self.diagnosis()))

    def log_tail(self):
        if not getattr(self, "log_path", None):
            return ""
        if getattr(self, "log", None) and not self.log.closed:
            self.log.flush()
        with open(self.log_path) as f:
            return f.read()[-1500:]

    def diagnosis(self):
        """What the game was doing and what the display showed, for a window that never came."""
        windows = subprocess.run(["xdotool", "search", "--name", "."], capture_output=True,
                                 text=True)
        names = []
        for w in windows.stdout.split()[:20]:
            name = subprocess.run(["xdotool", "getwindowname", w], capture_output=True,
                                  text=True).stdout.strip()
            names.append("%s %r" % (w, name))
        threads = []
        for task in sorted(glob.glob("/proc/%d/task/*" % self.proc.pid)):
            try:
                with open(task + "/stat") as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
                with open(task + "/wchan") as f:
                    threads.append("%s %s %s" % (os.path.basename(task), state, f.read()))
            except OSError:
                pass
        return "windows on %s: [%s] (%s); the game's threads (state, waiting in): [%s]; " \
            "its log: %s" % (os.environ.get("DISPLAY"), ", ".join(names),
                             windows.stderr.strip(), ", ".join(threads), self.log_tail())

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y)],
                       check=True)
        time.sleep(0.05)
        subprocess.run(["xdotool", "mousedown", "1"], check=True)
        time.sleep(0.06)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)

    def key(self, *keys):
        """Real key events to whatever has the focus: the game, once activated."""
        xdotool("key", "--clearmodifiers", *keys)

    def capture(self, name):
        path = os.path.join(OUTDIR, name)
        subprocess.run(["import", "-window", self.window, path], check=True)
        if self.backdrops:
            self.record_texts(os.path.splitext(path)[0])
        return path

    def record_texts(self, stem):
        picture = os.path.splitext(self.backdrops)[0] + ".png"
        for old in (self.backdrops, picture):
            if os.path.exists(old):
                os.remove(old)
        self.proc.send_signal(signal.SIGUSR1)
        end = time.time() + 10
        while not os.path.exists(self.backdrops):
            if time.time() > end or self.proc.poll() is not None:
                fail("no text backdrops for " + os.path.basename(stem))
            time.sleep(0.05)
        with open(self.backdrops) as f:
            record = json.load(f)
        record["capture"] = os.path.basename(stem) + ".texts.png"
        with open(stem + ".texts.json", "w") as f:
            json.dump(record, f)
        os.replace(picture, stem + ".texts.png")
        os.remove(self.backdrops)

    def quit(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            # The last save is written before the game ends: slow on a loaded machine.
            self.proc.wait(40)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            fail("the game did not quit")
        self.log.close()


def pixel(path, x, y):
    out = subprocess.run(["convert", path, "-format", "%[fx:int(255*r)],%[fx:int(255*g)],"
                          "%[fx:int(255*b)]", "-crop", "1x1+%d+%d" % (x, y), "info:"],
                         capture_output=True, text=True, check=True).stdout
    return tuple(int(v) for v in out.strip().split(","))


def is_tile_face(rgb):
    # The ivory face of a tile, against the teal background and the dark tray.
    return min(rgb) > 170


def at_rest(state):
    """Whether a tap has played out: every tile in the tray stands on its slot, no triple is
    still going and no tile is on its way back to the board; or a dialog has come. A pause
    of a fixed time comes too early in a slow (sanitizer) build and wastes time in a fast one."""
    if state.get("popups"):
        return True
    tray = state.get("tray", [])
    if state.get("restoring") or any(tray.count(icon) >= 3 for icon in tray):
        return False
    # A full tray with no triple ends in the game-over dialog: a tap meant for the board
    # would land on the dialog's buttons.
    if tray and len(tray) >= len(state.get("slots", [])):
        return False
    return all(abs(t["x"] - p["x"]) <= 2 and abs(t["y"] - p["y"]) <= 2
               for t, p in zip(state.get("trayTiles", []), state.get("slots", [])))


def settle(game, seconds=0.6):
    time.sleep(seconds)
    return game.state()


def pick(state):
    """A fair player's choice: finish a triple, else build a pair, else anything."""
    tray = state["tray"]
    free = state["free"]
    for want in (2, 1):
        for t in free:
            if tray.count(t["icon"]) == want:
                return t
    return free[0]


def play_level(game, shots=None):
    for _ in range(60):
        s = game.wait("the tray at rest and a free tile or a dialog",
                      lambda s: at_rest(s) and (s["free"] or s["popups"]))
        if "PopupLevelCompleted" in s.get("popups", []) or "PopupGameOver" in s.get("popups", []):
            return s
        before = (s["boardTiles"], len(s["tray"]))
        t = pick(s)
        game.click(t["x"], t["y"])
        game.wait("the tap to land",
                  lambda n: (n["boardTiles"], len(n["tray"])) != before or n.get("popups"), 10)
        if shots is not None and len(shots) == 0:
            game.wait("the tray at rest", at_rest, 10)
            shots.append(game.capture("board-in-play.png"))
    fail("level did not end")


