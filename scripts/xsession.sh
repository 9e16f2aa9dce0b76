#!/usr/bin/env bash
# Sourced: starts a private Xvfb with a light window manager when there is no
# display to use, and stops both when the sourcing shell exits.
if [ -z "${DISPLAY:-}" ] || [ -n "${WORDHOST_PRIVATE_X:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { xnum=$n; break; }
  done
  # -noreset: the server would otherwise reset when its first client (the
  # readiness probe below) leaves, and refuse the window manager meanwhile.
  Xvfb ":$xnum" -screen 0 1600x1000x24 -nolisten tcp -noreset >/tmp/xvfb-$xnum.log 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$xnum"
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  # Windows shown before the window manager has taken over are never exposed,
  # and the tests activate windows through it: it is started until it runs.
  wm_pid=
  for _ in 1 2 3; do
    openbox >>/tmp/openbox-$xnum.log 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null && break 2
      kill -0 $wm_pid 2>/dev/null || break
      sleep 0.1
    done
    kill $wm_pid 2>/dev/null || true
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null \
    || { echo "the window manager did not start on :$xnum (see /tmp/openbox-$xnum.log)" >&2; return 1 2>/dev/null || exit 1; }
  trap 'kill $wm_pid $xvfb_pid 2>/dev/null || true' EXIT
fi
export QT_QPA_PLATFORM=xcb
