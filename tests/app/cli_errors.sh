#!/usr/bin/env bash
# Every command refuses bad input with a clear message and a non-zero exit, never a crash.
# usage: cli_errors.sh TILETRIO
set -u
tiletrio=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
launch=""

expect() {  # expect CODE PATTERN -- ARGS...
    local want=$1 pattern=$2
    shift 3
    local out code
    out=$($launch "$tiletrio" "$@" 2>&1)
    code=$?
    if [ "$code" -ne "$want" ] || ! grep -q -- "$pattern" <<<"$out"; then
        echo "FAIL: tiletrio $* -> exit $code (wanted $want), output: $out"
        failures=$((failures + 1))
    else
        echo "ok   tiletrio $*"
    fi
}

printf 'not a save' >"$work/junk.dat"
head -c 40 "$(dirname "$0")/../saved_data/fixtures/scalars.bin" >"$work/cut.bin"
mkdir -p "$work/maps"
printf '{"p":[0,0,0],"l":[{"p":[0,0,0],"t":[[0,0,0],[0,0,0],[100,0]]}]}' >"$work/maps/map_001.json"
printf '[{"ID":1,"MapID":1,"LevelID":1,"Map":1,"Difficulty":3,"BaseGold":1,"StarGold1":1,"StarGold2":2,"StarGold3":3,"Condition":0}]' >"$work/levels.json"

expect 2 "unknown option --bogus" -- play --bogus
expect 2 "needs a whole number" -- play --level two
launch=""
expect 0 "usage: tiletrio" -- --help
expect 0 "usage: tiletrio \[play\]" -- play --help
expect 0 "Ctrl+Z undo" -- play --help
expect 0 "usage: tiletrio sim" -- sim --help
expect 2 "levels go from 1 to 120" -- play --level 0
expect 2 "there is no level 9999; the levels go from 1 to" -- play --level 9999
expect 2 "WxH" -- play --window big
expect 2 "calendar day such as" -- play --daily --date 2026-02-30
expect 2 "calendar day such as" -- play --daily --date 26-1-1
expect 2 "goes with --daily" -- play --date 2026-01-01
expect 2 "not a chosen level" -- play --daily --level 3
expect 1 "missing asset" -- play --assets "$work/nowhere"
expect 2 "unknown command" -- fly
expect 1 "not a binary or JSON storage" -- save dump "$work/junk.dat"
expect 1 "damaged" -- save dump "$work/cut.bin"
expect 1 "" -- save dump "$work/missing.dat"
expect 2 "usage" -- save
expect 2 "usage: tiletrio reminders" -- reminders
expect 2 "usage: tiletrio reminders" -- reminders --once --daemon
expect 2 "unknown option --every" -- reminders --every
expect 2 "--now wants" -- reminders --once --now yesterday
expect 2 "--clock wants" -- play --clock noon
expect 1 "map_001.json" -- levels check --levels "$work/levels.json" --maps "$work/maps"
expect 2 "usage: tiletrio texts check" -- texts
expect 2 "unknown option --bogus" -- texts check --bogus
expect 1 "languages.json: cannot be read" -- texts check --texts "$work/nowhere"
expect 2 "outside the level table" -- sim --levels 9999
expect 2 "" -- sim --levels 3-1
# Without a display the game says so instead of running where nobody sees it.
launch="env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"
expect 1 "no display" -- play --data-dir "$work/data" --frames 5

[ "$failures" -eq 0 ] && echo "all command-line errors are clear" || exit 1
