#!/usr/bin/env bash
# Runs a window program on the current display, or on a virtual one when there is none.
# Exit code 77 (skipped) when neither is available.
set -u
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "no display and no xvfb-run: skipped"
  exit 77
fi
exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24 -nolisten tcp" "$@"
