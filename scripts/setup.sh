#!/usr/bin/env bash
# Set-up: installs the Debian packages the project needs (once) and builds the
# player, the tools, the tests and the benchmarks into build/.
# With --sanitize it builds the same into build-sanitize/ with ASan and UBSan, with
# --tsan into build-tsan/ with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=build
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
  extra=(-DPLAYER_SANITIZE=ON -DPLAYER_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
elif [ "${1:-}" = "--tsan" ]; then
  build_dir=build-tsan
  extra=(-DPLAYER_TSAN=ON -DPLAYER_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build jobs (a shared machine).
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" "${extra[@]}"
fi
cmake --build "$build_dir" -j "$jobs"
