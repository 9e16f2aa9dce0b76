#!/usr/bin/env bash
# Runs a test on two screens side by side, the left at scale 1 and the right
# at 2: the X server's one screen is split into two monitors for the run, and
# given back whole however the test ends.
#   two_screens.sh TEST [ARGS...]
set -euo pipefail
read -r width height < <(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1], s[2]}')
half=$((width / 2))
output=$(xrandr --listmonitors | awk 'NR == 2 {print $NF}')
trap 'xrandr --delmonitor WORDHOST-L >/dev/null 2>&1 || true; xrandr --delmonitor WORDHOST-R >/dev/null 2>&1 || true' EXIT
xrandr --setmonitor WORDHOST-L "$half/200x$height/250+0+0" "$output"
xrandr --setmonitor WORDHOST-R "$half/200x$height/250+$half+0" none
QT_SCREEN_SCALE_FACTORS="WORDHOST-L=1;WORDHOST-R=2" "$@"
