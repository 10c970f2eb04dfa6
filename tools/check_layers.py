#!/usr/bin/env python3
"""Fails when an include in src/ climbs a layer.

Each folder of src/ may include itself and the folders listed for it here. A folder that
is not listed (a new subsystem) may include anything below the app; nothing but the app
includes src/app/. Run from anywhere: python3 tools/check_layers.py [SRC_DIR]
"""
import pathlib
import re
import sys

BASE = {"core"}
ALLOWED = {
    "core": set(),
    "engine": {"core"},
    "platform": {"core"},
    "backend/headless": {"engine", "core"},
    "backend/draw": {"engine", "core"},
    "backend/sdl": {"backend/draw", "engine", "core", "platform"},
    "backend/web": {"backend/draw", "engine", "core", "platform"},
    "icons": {"engine", "platform", "core"},
    "net": {"engine", "platform", "core"},
    "saved_data": {"engine", "platform", "core"},
    "screens": {"saved_data", "engine", "platform", "core"},
    "localisation": {"screens", "saved_data", "engine", "platform", "core"},
    "toasts": {"localisation", "screens", "saved_data", "engine", "platform", "core"},
    "board": {"icons", "screens", "saved_data", "engine", "platform", "core"},
    # The leaderboard stands beside the board, never on it.
    "leaderboard": {"net", "icons", "localisation", "toasts", "screens", "saved_data", "engine",
                    "platform", "core"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(relative: str, layers) -> str:
    for name in sorted(layers, key=len, reverse=True):
        if relative == name or relative.startswith(name + "/"):
            return name
    return relative.split("/")[0]


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                       pathlib.Path(__file__).resolve().parent.parent / "src")
    layers = {str(p.parent.relative_to(src)) for p in src.rglob("CMakeLists.txt")}
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        own = layer_of(str(path.relative_to(src)), layers)
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if "/" not in included:
                continue
            target = layer_of(included, layers)
            if target == own or target not in layers:
                continue
            if target == "app" and own != "app":
                problems.append((path, included, "nothing below the app includes it"))
            elif own in ALLOWED and target not in ALLOWED[own]:
                problems.append((path, included, f"{own} may not include {target}"))
    for path, included, why in problems:
        print(f"{path.relative_to(src.parent)}: includes \"{included}\": {why}")
    print(f"layers: {len(problems)} climbing include(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
