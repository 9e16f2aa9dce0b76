#!/usr/bin/env bash
# Sourced: starts a private Xvfb with a light window manager when there is no
# display to use, and stops both when the sourcing shell exits.
if [ -z "${DISPLAY:-}" ] || [ -n "${WORDHOST_PRIVATE_X:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { xnum=$n; break; }
  done
  Xvfb ":$xnum" -screen 0 1600x1000x24 -nolisten tcp >/tmp/xvfb-$xnum.log 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$xnum"
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/tmp/openbox-$xnum.log 2>&1 &
  wm_pid=$!
  # Windows shown before the window manager has taken over are never exposed.
  for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  trap 'kill $wm_pid $xvfb_pid 2>/dev/null || true' EXIT
fi
export QT_QPA_PLATFORM=xcb
