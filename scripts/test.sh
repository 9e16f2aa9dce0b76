#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a private X server.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
WORDHOST_PRIVATE_X=1 source scripts/xsession.sh
if ! source scripts/printing.sh; then
  echo "test.sh: FAILED before any test ran: the CUPS scheduler or its PDF queues could not be set up (see the line above)" >&2
  exit 1
fi
cd build
# The tests count engine processes, so they run one at a time.
rc=0
ctest --output-on-failure --timeout 600 "$@" || rc=$?
if [ "${WORDHOST_SKIP_PRINTING:-}" = 1 ]; then
  echo "test.sh: printing was NOT tested: WORDHOST_SKIP_PRINTING=1 made the print tests skip"
fi
exit $rc
