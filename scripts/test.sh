#!/usr/bin/env bash
# Runs the tests (building first when needed): the runs of the player and the tools
# in the normal build on every renderer, then every test in the AddressSanitizer and
# UndefinedBehaviorSanitizer build (build-sanitize/). --sanitize runs only the
# latter, --normal only the former, --tsan the tests that start threads in the
# ThreadSanitizer build (build-tsan/). Headless: no display, no sound card.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${1:-}" ]; then
  bash scripts/test.sh --normal
  exec bash scripts/test.sh --sanitize
fi
mode=()
build_dir=build
if [ "$1" = "--sanitize" ]; then
  mode=(--sanitize)
  build_dir=build-sanitize
elif [ "$1" = "--tsan" ]; then
  mode=(--tsan)
  build_dir=build-tsan
elif [ "$1" != "--normal" ]; then
  echo "usage: scripts/test.sh [--normal|--sanitize|--tsan]" >&2
  exit 2
fi
bash scripts/setup.sh "${mode[@]}"

# The tests' environment (headless, and the sanitizers' options with the suppression
# files) is set for each test by tests/CMakeLists.txt, so ctest run by hand has it too.
# CTEST_PARALLEL_LEVEL, when set, caps the tests run at once.
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
