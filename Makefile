# The two commands a newcomer needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
# The web page's build, a build of its own inside the tree's, takes as many jobs.
export JOBS
PREFIX ?= $(HOME)/.local

.PHONY: setup configure build test play install sanitize format clean web play-web

setup:
	@bash scripts/setup

configure: setup
	@cmake --preset default >/dev/null

# Everything: the game, the server, every test and benchmark.
build: configure
	@cmake --build --preset default -j $(JOBS)

test: build
	@ctest --preset default -j $(JOBS)

# Only what playing needs; tests and benchmarks wait for `make test`.
play: configure
	@echo "make play: building the game and the score server in build/default (the first time takes a few minutes)"
	@cmake --build --preset default -j $(JOBS) --target tiletrio tiletrio-server
	@bash scripts/play

# tiletrio on the PATH ($(PREFIX)/bin), with a menu entry and an icon.
install: configure
	@cmake --build --preset default -j $(JOBS) --target tiletrio tiletrio-server
	@bash scripts/install "$(PREFIX)"

# The game as a web page (build/web/page): Emscripten, with its system libraries kept in
# build/emscripten-cache.
web: setup
	@JOBS=$(JOBS) bash scripts/web-build

# The page and the score server on loopback; prints the address to open.
play-web: web configure
	@cmake --build --preset default -j $(JOBS) --target tiletrio-server
	@bash scripts/play-web

sanitize: setup
	@cmake --workflow --preset sanitize

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
