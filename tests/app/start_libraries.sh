#!/usr/bin/env bash
# The program binds at start only what its first frame needs: HTTP (libcurl and its TLS),
# OpenSSL, the sound mixer and SDL_image (with its TIFF, WebP and JPEG decoders) are loaded
# when first used, so none of them may be among the libraries the dynamic loader maps before
# main, directly or through another. ICU is not loaded at all: its locale data is built in.
# Further names given are not to be bound either (a build that links the C++ runtime in).
# usage: start_libraries.sh TILETRIO [LIBRARY...]
set -u
needed=$(ldd "$1" | awk '{print $1}')
if [ -z "$needed" ]; then
    echo "FAIL: no libraries listed for $1"
    exit 1
fi
failures=0
for lib in libcurl libicu libcrypto libssl libSDL2_mixer libSDL2_image libtiff libwebp "${@:2}"; do
    if grep -q "^$lib" <<<"$needed"; then
        echo "FAIL: $1 binds $(grep "^$lib" <<<"$needed" | tr '\n' ' ')at start"
        failures=$((failures + 1))
    else
        echo "ok   $lib is not bound at start"
    fi
done
if grep -q "libicu" "$1"; then
    echo "FAIL: $1 names an ICU library to load"
    failures=$((failures + 1))
else
    echo "ok   ICU is never loaded"
fi
exit $failures
