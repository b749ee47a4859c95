#!/usr/bin/env bash
# Runs a test program on a display of its own with the openbox window manager, which draws a
# frame around the windows as desktop users have it. Used by the window-geometry test.
set -euo pipefail
if ! command -v openbox >/dev/null || ! command -v xvfb-run >/dev/null || ! command -v xprop >/dev/null; then
  echo "openbox, xvfb-run or xprop missing (scripts/install-deps installs them)" >&2
  exit 1
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null; wait $wm 2>/dev/null || true" EXIT
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
  "$@"
' run-under-openbox "$@"
