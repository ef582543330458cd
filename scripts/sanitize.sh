#!/usr/bin/env bash
# Builds the program, its unit tests and its fuzz targets with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ (VEDRAL_ASAN_BUILD_DIR), then runs the unit suites and the fuzz drivers under them. The first
# report of either sanitizer fails its test. Extra arguments go to ctest (e.g. -R 'fuzz\.' or -j4).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEDRAL_ASAN_BUILD_DIR:-$here/build-asan}"
jobs="${VEDRAL_JOBS:-$(nproc)}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEDRAL_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs"

# Leaks: only those of the system's libraries that keep caches for the life of the process are suppressed.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$here/scripts/sanitize-leaks.supp:print_suppressions=0:${LSAN_OPTIONS:-}"

# The end-to-end scripts drive the normal build's program under X; they stay with the normal suite.
# libvlc unloads its plugins before the leak check, which then cannot tell their blocks from ours: the tests
# that play through libvlc run without it (every other check stays on).
vlc='^media\.|\.RealMovieDisplay\.'
start=$(date +%s)
status=0
ctest --test-dir "$build" -j"$jobs" --output-on-failure -E "^e2e_|$vlc" "$@" || status=$?
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --test-dir "$build" -j"$jobs" --output-on-failure -R "$vlc" "$@" ||
    status=$?
echo "sanitize: unit suites and fuzz drivers took $(( $(date +%s) - start )) s under the sanitizers (exit $status)"
exit $status
