#!/usr/bin/env python3
"""The window figures of one or more builds of the game, side by side in one run, on a
virtual display of its own (Xvfb, so software GL):

  launch    time from starting the program to its window being mapped, median of --runs,
            against tt_bare_window (tools/bare_window.cpp) opening a window of the same size
  idle      CPU of the game process (all threads) in a level where nothing is tapped, on the
            tutorial board (level 1, fresh data folder) and on the 288-tile board (level 97),
            without --debug-state (the taps below need it; it costs work of its own)
  flying    tiles tapped from the 288-tile board every 0.15 s for a few seconds: frames put on
            screen per second, CPU as a share of one core and CPU per frame shown
  memory    VmHWM of the game process at the end of the 288-tile run, and what its pages
            are at that moment (resident MiB by part, from /proc/PID/smaps: the heap, the
            window's shared surface, the libraries grouped by what brings them); with
            --floor, the same for tt_library_floor (tools/library_floor.cpp: the libraries
            the game needs, started, and nothing else) and how far the game is above it,
            and the floor again without libcurl (what no HTTP client at all would leave)

  window_figures.py --bare build/default/tools/tt_bare_window \\
      --floor build/default/tools/tt_library_floor \\
      --game before=OLD/src/app/tiletrio --game after=build/default/src/app/tiletrio

Each game is started with a data folder that has seen one start already (what a player has
after the first day), except for the tutorial, which needs a fresh one. Prints a markdown
table; --json FILE keeps the raw figures too.
"""
import argparse
import ctypes
import ctypes.util
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app",
                                "window"))
import window_game  # noqa: E402

SIZE = (540, 960)
TUTORIAL_LEVEL = 1
BIG_LEVEL = 97  # map 40: 288 tiles
NOWHERE = "http://127.0.0.1:9"  # no score server: the game plays offline
TICKS = os.sysconf("SC_CLK_TCK")


# --- X: who maps what, and when --------------------------------------------------------

class X:
    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self, display):
        self.lib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.lib.XPending.argtypes = [ctypes.c_void_p]
        self.lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.dpy = self.lib.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit("window_figures: cannot open display " + display)
        root = self.lib.XDefaultRootWindow(self.dpy)
        self.lib.XSelectInput(self.dpy, root, self.SUBSTRUCTURE_NOTIFY_MASK)
        self.lib.XFlush(self.dpy)
        self.fd = self.lib.XConnectionNumber(self.dpy)
        self.event = ctypes.create_string_buffer(192)

    def maps(self, seconds):
        """(time, window) of every top-level window mapped within `seconds`."""
        out = []
        end = time.monotonic() + seconds
        while True:
            while self.lib.XPending(self.dpy):
                self.lib.XNextEvent(self.dpy, self.event)
                now = time.monotonic()
                kind = ctypes.c_int.from_buffer(self.event, 0).value
                if kind == self.MAP_NOTIFY:
                    # XMapEvent: type, serial, send_event, display, event, window
                    window = ctypes.c_ulong.from_buffer(self.event, 40).value
                    out.append((now, window))
            left = end - time.monotonic()
            if left <= 0:
                return out
            select.select([self.fd], [], [], left)

    def drain(self):
        self.maps(0)


# --- one process ------------------------------------------------------------------------

def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime, all threads


def vm_hwm_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return None


# Resident pages by what they belong to; the first pattern a mapping's name matches decides.
PARTS = [
    ("heap", r"^\[heap\]$"),
    ("other anonymous (large blocks, threads)", r"^(\[anon\]|\[stack\])$"),
    ("window surface (X shared memory)", r"^SYSV"),
    ("the program itself", r"^(tiletrio|tt_library_floor)$"),
    ("ICU", r"^libicu"),
    ("libcurl, TLS and what they bring", r"^lib(curl|ssl|crypto|gnutls|nettle|hogweed|gmp|p11-kit|"
     r"tasn1|unistring|idn2|psl|nghttp2|rtmp|ssh2|krb5|krb5support|k5crypto|gssapi_krb5|com_err|"
     r"keyutils|ldap|lber|sasl2|brotlicommon|brotlidec|resolv)[-.]"),
    ("sound (mixer, codecs, ALSA, Pulse)", r"^lib(SDL2_mixer|asound|pulse|pulsecommon-[0-9.]+|"
     r"fluidsynth|sndfile|vorbis|vorbisenc|vorbisfile|ogg|FLAC|opus|opusfile|mp3lame|mpg123|"
     r"modplug|xmp|wavpack|jack|instpatch|readline|samplerate|gomp|asyncns)[-.]"),
    ("fonts (SDL_ttf, FreeType, HarfBuzz)", r"^lib(SDL2_ttf|freetype|harfbuzz|graphite2|bz2)[-.]"),
    ("pictures (SDL_image, libpng and codecs)", r"^lib(SDL2_image|png16|jpeg|tiff|webp|Lerc|jbig|"
     r"deflate|lzma|zstd|lz4|z)[-.]"),
    ("GLib, D-Bus, systemd, udev", r"^lib(glib-2\.0|dbus-1|systemd|udev|pcre2-8|gcrypt|gpg-error|"
     r"cap|ffi|expat)[-.]"),
    ("SDL, X11, Wayland", r"^lib(SDL2-2\.0|X11|X11-xcb|xcb|Xext|Xi|Xcursor|Xrandr|Xss|Xfixes|"
     r"Xrender|xkbcommon|Xau|Xdmcp|bsd|md|wayland-[a-z]+|decor-0|drm|gbm)[-.]"),
    ("C and C++ runtime, locale", r"^(lib(c|m|stdc\+\+|gcc_s|fmt|pthread|dl|rt)[-.]|ld-linux|"
     r"LC_|locale-archive|gconv)"),
]


def memory_parts(pid):
    """Resident MiB by part (PARTS; "other" for the rest)."""
    import re
    parts = {}
    name = None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            fields = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+$", fields[0]):
                path = fields[5] if len(fields) > 5 else "[anon]"
                name = os.path.basename(path) if path.startswith("/") else path
            elif fields[0] == "Rss:":
                part = next((p for p, rx in PARTS if re.search(rx, name)), "other")
                parts[part] = parts.get(part, 0) + int(fields[1]) / 1024
    return parts


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(15)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def floor_memory(x, argv, env):
    """VmHWM and resident parts of a program that stays once its window is mapped."""
    x.drain()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    maps = []
    end = time.monotonic() + 20
    while not maps and time.monotonic() < end and proc.poll() is None:
        maps += x.maps(0.05)
    # What it starts after the frame (the mixer, libcurl) takes a moment more.
    time.sleep(1)
    if not maps or proc.poll() is not None:
        stop(proc)
        sys.exit("window_figures: %s mapped no window or did not stay" % argv[0])
    figures = {"vm_hwm_mib": vm_hwm_mib(proc.pid), "memory_parts_mib": memory_parts(proc.pid)}
    stop(proc)
    return figures


def launch_time(x, argv, env):
    """Seconds from start to the last window the program maps while starting."""
    x.drain()
    started = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    maps = []
    end = started + 20
    while not maps and time.monotonic() < end and proc.poll() is None:
        maps += x.maps(0.05)
    # A renderer may make its window again right after the first one: wait for quiet.
    maps += x.maps(0.5)
    stop(proc)
    if not maps:
        sys.exit("window_figures: %s mapped no window" % argv[0])
    return maps[-1][0] - started, maps[-1][1]


class Game(window_game.Game):
    """The game in a level; `described` keeps the debug state the taps need, which costs
    the game work of its own, so the idle figures are taken without it."""

    def __init__(self, binary, data_dir, level, env, described=True):
        self.state_path = os.path.join(data_dir, "state.json")
        if os.path.exists(self.state_path):
            os.remove(self.state_path)
        extra = ["--debug-state", self.state_path] if described else []
        self.proc = subprocess.Popen(
            [binary, "play", "--data-dir", data_dir, "--server", NOWHERE, "--level", str(level),
             "--window", "%dx%d" % SIZE, "--seed", "7", *extra],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tap(self, x, y):
        # One xdotool call a tap, so the taps keep their pace.
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y),
                        "click", "1"], check=True)


class Counters:
    """Frames put on screen, seconds and CPU seconds of the game at one instant.

    Before the taps the game is at rest and its state's frame count is current, so the
    seconds and CPU are taken here. After them, a game that writes all three into its state
    gives them as taken together just after its last frame put on screen (a game that
    describes its screen when asked, or one that describes it at most every few frames while
    tiles move and once when they come to rest); an older game that writes its state every
    frame gives the frame count, and the rest is taken here."""

    def __init__(self, game, from_state):
        s = game.state()
        self.presented = s.get("presented", 0)
        if from_state and "seconds" in s and "cpuSeconds" in s:
            self.seconds, self.cpu = s["seconds"], s["cpuSeconds"]
        else:
            self.seconds, self.cpu = time.monotonic(), cpu_seconds(game.proc.pid)


def idle_cpu(game, seconds):
    before = cpu_seconds(game.proc.pid)
    time.sleep(seconds)
    return 100 * (cpu_seconds(game.proc.pid) - before) / seconds


def triples(state):
    """Taps that only ever complete triples: the free tiles grouped by icon, three at a time."""
    by_icon = {}
    for t in state["free"]:
        by_icon.setdefault(t["icon"], []).append(t)
    taps = []
    for tiles in by_icon.values():
        for i in range(0, len(tiles) - len(tiles) % 3, 3):
            taps += tiles[i:i + 3]
    return taps


def in_level(s):
    return s.get("scene") == "game" and s.get("free") and not s.get("popups")


def measure_game(binary, work, env, idle_seconds, fly_seconds):
    figures = {}
    # The tutorial board wants a player who has not seen it: a fresh data folder.
    # How long a start takes to reach the board, to wait as long in the undescribed runs.
    fresh = tempfile.mkdtemp(dir=work)
    game = Game(binary, fresh, TUTORIAL_LEVEL, env)
    started = time.time()
    game.wait("the tutorial board", lambda s: s.get("scene") == "game", 60)
    settle = time.time() - started + 2
    stop(game.proc)
    fresh = tempfile.mkdtemp(dir=work)
    game = Game(binary, fresh, TUTORIAL_LEVEL, env, described=False)
    time.sleep(settle)
    figures["idle_tutorial_pct"] = idle_cpu(game, idle_seconds)
    stop(game.proc)

    seen = tempfile.mkdtemp(dir=work)
    first = Game(binary, seen, BIG_LEVEL, env)
    first.wait("the first start", lambda s: s.get("scene") == "game", 60)
    time.sleep(1)
    stop(first.proc)

    game = Game(binary, seen, BIG_LEVEL, env, described=False)
    time.sleep(settle + 1)
    figures["idle_288_pct"] = idle_cpu(game, idle_seconds)
    stop(game.proc)

    game = Game(binary, seen, BIG_LEVEL, env)
    s = game.wait("the 288-tile board", in_level, 60)
    time.sleep(2)
    s = game.state()
    figures["board_tiles"] = s.get("boardTiles")

    game.find_window()
    before = Counters(game, from_state=False)
    end = time.time() + fly_seconds
    while time.time() < end:
        taps = triples(game.state())[:3]
        if not taps:
            break
        for t in taps:
            game.tap(t["x"], t["y"])
            time.sleep(0.15)
    # The state after the last landing carries the frame count.
    time.sleep(0.2)
    after = Counters(game, from_state=True)
    frames = after.presented - before.presented
    seconds = after.seconds - before.seconds
    cpu = after.cpu - before.cpu
    figures["fly_seconds"] = seconds
    figures["fly_fps"] = frames / seconds
    figures["fly_cpu_pct"] = 100 * cpu / seconds
    figures["fly_cpu_ms_per_frame"] = 1000 * cpu / frames if frames else None
    figures["vm_hwm_mib"] = vm_hwm_mib(game.proc.pid)
    figures["memory_parts_mib"] = memory_parts(game.proc.pid)
    stop(game.proc)
    return figures


def start_display():
    read, write = os.pipe()
    # -noreset: a display that resets as its last client leaves refuses the next game's start.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-screen", "0",
                             "1280x1024x24", "-nolisten", "tcp"], pass_fds=[write],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("window_figures: Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bare", required=True, help="tt_bare_window")
    ap.add_argument("--floor", help="tt_library_floor: the libraries' own peak beside the game's")
    ap.add_argument("--game", action="append", required=True, metavar="NAME=TILETRIO")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--idle-seconds", type=float, default=5)
    ap.add_argument("--fly-seconds", type=float, default=5)
    ap.add_argument("--json")
    args = ap.parse_args()
    games = [g.split("=", 1) for g in args.game]

    xvfb, display = start_display()
    os.environ["DISPLAY"] = display
    env = dict(os.environ)
    work = tempfile.mkdtemp(prefix="tt-figures-")
    try:
        x = X(display)
        launches = {name: [] for name, _ in games}
        launches["bare"] = []
        # Every game gets a data folder that has seen a start, then the runs take turns.
        homes = {}
        for name, binary in games:
            homes[name] = tempfile.mkdtemp(dir=work)
            launch_time(x, [binary, "play", "--data-dir", homes[name], "--server", NOWHERE,
                            "--window", "%dx%d" % SIZE], env)
        for _ in range(args.runs):
            launches["bare"].append(launch_time(x, [args.bare, str(SIZE[0]), str(SIZE[1])],
                                                env)[0])
            for name, binary in games:
                launches[name].append(launch_time(
                    x, [binary, "play", "--data-dir", homes[name], "--server", NOWHERE,
                        "--window", "%dx%d" % SIZE], env)[0])
        results = {"bare_launch_ms": 1000 * statistics.median(launches["bare"])}
        if args.floor:
            for column, extra in (("floor", []), ("floor, no libcurl", ["--no-http"])):
                floors = [floor_memory(x, [args.floor, str(SIZE[0]), str(SIZE[1]), *extra], env)
                          for _ in range(max(1, min(args.runs, 3)))]
                floors.sort(key=lambda f: f["vm_hwm_mib"])
                results[column] = floors[len(floors) // 2]
        for name, binary in games:
            figures = measure_game(binary, work, env, args.idle_seconds, args.fly_seconds)
            figures["launch_ms"] = 1000 * statistics.median(launches[name])
            figures["launch_vs_bare"] = figures["launch_ms"] / results["bare_launch_ms"]
            if "floor" in results:
                figures["above_floor_mib"] = (figures["vm_hwm_mib"] -
                                              results["floor"]["vm_hwm_mib"])
            results[name] = figures
    finally:
        stop(xvfb)
        shutil.rmtree(work, ignore_errors=True)

    rows = [("launch to mapped (ms, median)", "launch_ms", "%.0f"),
            ("launch / bare window", "launch_vs_bare", "%.2f x"),
            ("idle, tutorial board (% of a core)", "idle_tutorial_pct", "%.2f"),
            ("idle, 288-tile board (% of a core)", "idle_288_pct", "%.2f"),
            ("tiles flying: frames per second", "fly_fps", "%.1f"),
            ("tiles flying: CPU (% of a core)", "fly_cpu_pct", "%.1f"),
            ("tiles flying: CPU per frame (ms)", "fly_cpu_ms_per_frame", "%.2f"),
            ("peak memory, 288 tiles (VmHWM MiB)", "vm_hwm_mib", "%.1f"),
            ("peak memory above the library floor (MiB)", "above_floor_mib", "%.1f")]
    names = [name for name, _ in games]
    print("bare window: launch to mapped %.0f ms (median of %d)" %
          (results["bare_launch_ms"], args.runs))
    if "floor" in results:
        print("library floor: VmHWM %.1f MiB, %.1f without libcurl (medians of %d)" %
              (results["floor"]["vm_hwm_mib"], results["floor, no libcurl"]["vm_hwm_mib"],
               max(1, min(args.runs, 3))))
    print("| figure | " + " | ".join(names) + " |")
    print("| --- |" + " --- |" * len(names))
    for label, key, fmt in rows:
        cells = []
        for name in names:
            v = results[name].get(key)
            cells.append(fmt % v if v is not None else "-")
        print("| %s | %s |" % (label, " | ".join(cells)))
    columns = names + (["floor", "floor, no libcurl"] if "floor" in results else [])
    parts = sorted({p for name in columns for p in results[name]["memory_parts_mib"]},
                   key=lambda p: -results[names[0]]["memory_parts_mib"].get(p, 0))
    print()
    print("| resident at the end of the 288-tile run (MiB) | " + " | ".join(columns) + " |")
    print("| --- |" + " --- |" * len(columns))
    for part in parts:
        print("| %s | %s |" % (part, " | ".join(
            "%.1f" % results[name]["memory_parts_mib"].get(part, 0) for name in columns)))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
