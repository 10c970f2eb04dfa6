#!/usr/bin/env bash
# The accessibility checker fails what it should: a faint text beside a well-read one (and
# a faint one behind a dialog's shade, which it leaves alone), and two icons of one shape
# that red-green vision sees as one colour (beside a third of that colour and another shape).
# usage: accessibility_rejects.sh PYTHON TOOL FIXTURES
set -u
python=$1 tool=$2 fixtures=$3
failures=0

expect() {  # expect WHAT ARGS... -- PATTERN...
    local what=$1
    shift
    local args=()
    while [ "$1" != "--" ]; do args+=("$1"); shift; done
    shift
    local out code
    out=$("$python" "$tool" "${args[@]}" 2>&1)
    code=$?
    echo "$out"
    if [ "$code" -ne 1 ]; then
        echo "FAIL: $what: exit $code, wanted 1"
        failures=$((failures + 1))
    fi
    for pattern in "$@"; do
        if ! grep -qE -- "$pattern" <<<"$out"; then
            echo "FAIL: $what: no line matching '$pattern'"
            failures=$((failures + 1))
        fi
    done
    if grep -qE -- "FAIL .*(\"Fine\"|\"Behind\"|red-square)" <<<"$out"; then
        echo "FAIL: $what: a good text, a covered text or a pair of two shapes was failed"
        failures=$((failures + 1))
    fi
}

expect "low contrast" texts "$fixtures/low_contrast" -- \
    '^contrast: FAIL bands: "Faint" .* reads 1\.[0-9]+:1, under 4\.5:1' \
    '2 texts measured, 1 covered'
expect "colour clash" icons "$fixtures/colour_clash/icons.json" -- \
    '^icons: FAIL red-disc and green-disc share a shape class .* under deuteranopia' \
    '^icons: FAIL red-disc and green-disc share a shape class .* under protanopia' \
    '^icons: deuteranopia +closest pair red-disc / red-square, dE00 0\.0'
[ "$failures" -eq 0 ] || exit 1
echo "accessibility checks reject both fixtures"
