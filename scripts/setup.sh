#!/usr/bin/env bash
# Set-up: installs the Debian packages the project needs (once) and builds the
# player, the tools, the benchmarks and the tests that run the player and the tools
# as processes into build/.
# With --sanitize it builds the player, the tools and every test into build-sanitize/
# with ASan and UBSan; with --tsan the tests that start threads into build-tsan/ with
# ThreadSanitizer. The sanitized code is optimised lightly (-O1, line tables only):
# it runs several times faster than unoptimised code and compiles faster than -O2
# with full debug information, and the reports still name file and line.
# With --player it builds only the player and the bundled game into build/, as the run
# command does before every start, and prints nothing when they were current.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
extra=()
targets=()
light=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
       "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1")
case "${1:-}" in
  "") ;;
  --sanitize)
    build_dir=build-sanitize
    extra=(-DPLAYER_SANITIZE=ON -DPLAYER_BENCH=OFF "${light[@]}") ;;
  --tsan)
    build_dir=build-tsan
    extra=(-DPLAYER_TSAN=ON -DPLAYER_BENCH=OFF "${light[@]}") ;;
  --player) targets=(--target player bundled_game) ;;
  *)
    echo "usage: scripts/setup.sh [--sanitize|--tsan|--player]" >&2
    exit 2 ;;
esac

# The package check asks dpkg about every package, which takes seconds: it is done
# again only when its script differs from the copy kept in the build folder when it
# last passed (remove that copy to check anyway).
checked="$build_dir/.install-deps-passed.sh"
if ! cmp -s scripts/install-deps.sh "$checked"; then
  bash scripts/install-deps.sh
  mkdir -p "$build_dir"
  cp scripts/install-deps.sh "$checked"
fi

# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build jobs (a shared machine).
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" "${extra[@]}"
fi
if [ ${#targets[@]} -eq 0 ]; then
  cmake --build "$build_dir" -j "$jobs"
else
  # The lines of a build with nothing to do (the source folders checked for new files,
  # then no work) are left out; whatever else it prints is shown as it comes.
  cmake --build "$build_dir" -j "$jobs" "${targets[@]}" 2>&1 |
    { grep --line-buffered -v -x -E '\[0/[0-9]+\] Re-checking globbed directories\.\.\.|ninja: no work to do\.' || true; }
fi
