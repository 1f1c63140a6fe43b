#!/usr/bin/env bash
# Runs the tests (building first when needed). With --sanitize the tests run in the
# AddressSanitizer/UndefinedBehaviorSanitizer build, with --tsan in the ThreadSanitizer one. Headless: no display, no sound card.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=()
build_dir=build
if [ "${1:-}" = "--sanitize" ]; then
  mode=(--sanitize)
  build_dir=build-sanitize
elif [ "${1:-}" = "--tsan" ]; then
  mode=(--tsan)
  build_dir=build-tsan
fi
bash scripts/setup.sh "${mode[@]}"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Leaks are checked; the outside libraries' own (FluidSynth, fontconfig, SDL, the audio
# stack, glib) are suppressed by name in scripts/lsan.supp.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
# CTEST_PARALLEL_LEVEL, when set, caps the tests run at once.
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
