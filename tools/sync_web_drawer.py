#!/usr/bin/env python3
"""Writes the page's copies of the desktop's SDL-free drawing code.

src/backend/web/ draws the same scene as src/backend/sdl/: the scene drawer, the shapes, the
pointer queue and the scene fingerprint are the desktop's files with the page's texture types
in place of SDL's. Run after changing those files in src/backend/sdl/; with --check it only
says which copies differ (make test runs that).

  python3 tools/sync_web_drawer.py [--check] [SRC_DIR]
"""
import pathlib
import re
import subprocess
import sys
import tempfile

FILES = ["shapes.h", "shapes.cpp", "scene_drawer.h", "scene_drawer.cpp",
         "scene_fingerprint.h", "scene_fingerprint.cpp", "pointer_queue.h", "pointer_queue.cpp"]


def page_copy(text: str, name: str) -> str:
    text = text.replace("backend/sdl/", "backend/web/")
    text = re.sub(r"\bSDL_Point\b", "TextureSize", text)
    text = text.replace("GpuTexture", "PageTexture")
    if name == "scene_drawer.h":
        text = text.replace("#include <SDL.h>\n\n", "")
        text = re.sub(r"    explicit SceneDrawer\(SDL_Renderer\* renderer\)\s*:[^{]*\{\}\n",
                      "    SceneDrawer() = default;\n", text)
    if name == "scene_drawer.cpp":
        text = text.replace("// The texture's v runs up from its bottom row; SDL's runs down from the top.",
                            "// The texture's v runs up from its bottom row; the page's runs down from the top.")
        text = text.replace("// SDL's y of the rectangle's upper edge",
                            "// the page's y of the rectangle's upper edge")
    return text


def formatted(text: str, like: pathlib.Path) -> str:
    # clang-format finds the repository's style from the file's folder.
    with tempfile.NamedTemporaryFile("w", suffix=like.suffix, dir=like.parent, delete=True) as f:
        f.write(text)
        f.flush()
        return subprocess.run(["clang-format", f.name], capture_output=True, text=True,
                              check=True).stdout


def main() -> int:
    args = [a for a in sys.argv[1:] if a != "--check"]
    check = "--check" in sys.argv[1:]
    src = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent / "src")
    stale = []
    for name in FILES:
        desktop, page = src / "backend/sdl" / name, src / "backend/web" / name
        want = formatted(page_copy(desktop.read_text(encoding="utf-8"), name), page)
        if page.exists() and page.read_text(encoding="utf-8") == want:
            continue
        stale.append(name)
        if not check:
            page.write_text(want, encoding="utf-8")
    for name in stale:
        print(f"web drawer: src/backend/web/{name} {'differs from' if check else 'written from'} "
              f"src/backend/sdl/{name}")
    if check and stale:
        print("web drawer: run python3 tools/sync_web_drawer.py")
        return 1
    if check:
        print(f"web drawer: {len(FILES)} of {len(FILES)} copies up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
