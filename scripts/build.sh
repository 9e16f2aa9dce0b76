#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/: every
# target, or only the targets named (scripts/build.sh VoucherPad).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# Configured once; the build configures again by itself when a CMake file changes.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" ${1:+--target "$@"}
