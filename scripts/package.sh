#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package in
# build/package/, checked with lintian: sudo apt install ./build/package/voucherpad_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
./scripts/check-package.sh build
