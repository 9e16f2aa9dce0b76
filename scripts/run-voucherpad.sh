#!/usr/bin/env bash
# Installs what is missing, builds, and starts VoucherPad on this display
# (or on a private X server with a window manager when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the program and what it runs with, and only when a source of theirs
# changed since the last build from here: a start on a built tree shows the
# launcher at once.
built=build/.voucherpad-built
sources=(CMakeLists.txt cmake engine platform wordhost voucherpad fonts scripts)
if [ ! -f "$built" ] || [ -n "$(find "${sources[@]}" -newer "$built" -print -quit)" ]; then
  ./scripts/build.sh VoucherPad voucherpad-batch
  touch "$built"
else
  ./scripts/setup.sh
fi
source scripts/xsession.sh
./build/bin/VoucherPad
