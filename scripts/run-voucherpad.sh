#!/usr/bin/env bash
# Installs what is missing, builds, and starts VoucherPad on this display
# (or on a private X server with a window manager when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
source scripts/xsession.sh
./build/bin/VoucherPad
