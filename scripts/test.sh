#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a private X server.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
WORDHOST_PRIVATE_X=1 source scripts/xsession.sh
source scripts/printing.sh
cd build
# The tests count engine processes, so they run one at a time.
ctest --output-on-failure --timeout 600 "$@"
