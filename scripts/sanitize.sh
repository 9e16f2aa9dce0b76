#!/usr/bin/env bash
# The engine, wordhost and VoucherPad tests under ThreadSanitizer, then once
# under AddressSanitizer with UndefinedBehaviorSanitizer. Each build goes to a
# folder of its own (build-tsan, build-asan); extra arguments go to ctest
# (for example -R tst_voucherpad_faults). Not part of scripts/test.sh: the
# instrumented runs take several times as long.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
./scripts/setup.sh
tests='^tst_(engine|wordhost|voucherpad)_'

# The instrumented programs run several times slower than the normal build:
# each test's timeout, QtTest's bound on one test function (5 minutes) and the
# tests' bounds on the form thread's own speed (testsupport::slowdown()) grow
# by this factor.
slowdown=4
export QTEST_FUNCTION_TIMEOUT=$((300000 * slowdown))
export WORDHOST_SLOWDOWN=$slowdown

# ccache speeds up the repeated instrumented builds where it is installed; the
# builds do not need it.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

build() { # folder, flags
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DWORDHOST_TEST_TIMEOUT_SCALE=$slowdown -DCMAKE_CXX_FLAGS="$2 -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="$2" -DCMAKE_SHARED_LINKER_FLAGS="$2" >/dev/null
    cmake --build "$1" -j"$(nproc)"
}

run() { # folder, ctest arguments...
    local folder=$1
    shift
    (
        WORDHOST_PRIVATE_X=1 source scripts/xsession.sh
        source scripts/printing.sh
        cd "$folder"
        # One at a time: the tests count engine processes.
        ctest --output-on-failure --timeout $((600 * slowdown)) -R "$tests" "$@"
    )
}

# The build runs the document generator, which drives the engine too: the
# same options hold for it. second_deadlock_stack: a report names both lock
# orders. ignore_noninstrumented_modules: the C library calls that the system's
# uninstrumented libraries (Qt, D-Bus, xcb) make are not checked as accesses
# (their own plain accesses never are), while their locks and threads still
# count; every access of our code stays checked. die_after_fork=0: QProcess
# starts a child sharing our memory until it runs the program, so the tool's
# note that a child was forked lands in this process and would end it at its
# next thread.
export TSAN_OPTIONS="suppressions=$here/scripts/tsan.supp second_deadlock_stack=1 halt_on_error=0 exitcode=66 ignore_noninstrumented_modules=1 die_after_fork=0"
build build-tsan -fsanitize=thread
run build-tsan "$@"
unset TSAN_OPTIONS

# The engine's own libraries are not ours to fix: leaks inside them are left
# out (lsan.supp); our own code is held to every check.
export ASAN_OPTIONS="detect_leaks=1 abort_on_error=0 exitcode=67"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
# -fno-sanitize=vptr: the engine's objects are reached through proxies whose
# virtual tables the bridge library makes at run time, without the type
# information the check reads; every call on an engine object would be
# reported as a call on an object of the wrong type.
build build-asan "-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined"
run build-asan "$@"
