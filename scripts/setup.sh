#!/usr/bin/env bash
# Set-up: installs the Debian packages the project needs (once) and builds the
# player, the tools, the benchmarks and the tests that run the player and the tools
# as processes into build/.
# With --sanitize it builds the player, the tools and every test into build-sanitize/
# with ASan and UBSan; with --tsan the tests that start threads into build-tsan/ with
# ThreadSanitizer. The sanitized code is optimised lightly (-O1, line tables only):
# it runs several times faster than unoptimised code and compiles faster than -O2
# with full debug information, and the reports still name file and line.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=build
extra=()
light=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
       "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1")
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
  extra=(-DPLAYER_SANITIZE=ON -DPLAYER_BENCH=OFF "${light[@]}")
elif [ "${1:-}" = "--tsan" ]; then
  build_dir=build-tsan
  extra=(-DPLAYER_TSAN=ON -DPLAYER_BENCH=OFF "${light[@]}")
fi

# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build jobs (a shared machine).
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" "${extra[@]}"
fi
cmake --build "$build_dir" -j "$jobs"
