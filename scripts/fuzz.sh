#!/usr/bin/env bash
# Fuzzes the file readers and the game objects' languages: scripts/fuzz.sh KIND SECONDS
# runs one target (stage, palette, animeset, anime, bmp_charaexc, swordtype, effect,
# charaeffect, screffect, picture, sound, bgm, keyconfig, bitmap, worldmap, ranking,
# system, storyslot, replay, wave, midi, ogg, expression, flow) for that long;
# KIND "all" runs every target in turn for SECONDS each. The targets are built with clang,
# libFuzzer, ASan and UBSan into build-fuzz/, optimised lightly (-O1, line tables only) as
# the sanitized build is, so the libraries they take compile fast; the seeds come from
# the tests' byte writer (build/tests/fuzz_seeds), and from fuzz/corpus/KIND the inputs
# kept for faults once found (for the Ogg target also three short real songs). New inputs go to build-fuzz/corpus/KIND, a crash, hang or oversized
# allocation to build-fuzz/crashes/ (exit status not 0). What the targets themselves
# print (the text of every box the code under test shows) is left out; libFuzzer's and
# the sanitizers' reports are not. The targets get a temporary folder of their own
# (TMPDIR) for the files they read their inputs from; a target that leaves a file there
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh KIND|all SECONDS" >&2
  exit 2
fi
kind=$1
seconds=$2
all_kinds=(stage palette animeset anime bmp_charaexc swordtype effect charaeffect screffect picture sound bgm
           keyconfig bitmap worldmap ranking system storyslot replay wave midi ogg expression flow)

bash scripts/install-deps.sh
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CXX=clang++ cmake -S fuzz -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
fi
cmake --build build-fuzz -j "$jobs"

# The seeds need only the byte writer's small program of the normal build.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}"
fi
cmake --build build -j "$jobs" --target fuzz_seeds
rm -rf build-fuzz/seeds
build/tests/fuzz_seeds build-fuzz/seeds

if [ "$kind" = all ]; then kinds=("${all_kinds[@]}"); else kinds=("$kind"); fi
export ASAN_OPTIONS=allocator_may_return_null=0:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/crashes
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
for k in "${kinds[@]}"; do
  if [ ! -x "build-fuzz/fuzz_$k" ]; then
    echo "unknown kind $k" >&2
    exit 2
  fi
  mkdir -p "build-fuzz/corpus/$k"
  dirs=("build-fuzz/corpus/$k" "build-fuzz/seeds/$k")
  if [ -d "fuzz/corpus/$k" ]; then dirs+=("fuzz/corpus/$k"); fi
  echo "== fuzzing $k for ${seconds}s"
  TMPDIR=$temp "build-fuzz/fuzz_$k" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -close_fd_mask=2 \
    -artifact_prefix="build-fuzz/crashes/$k-" "${dirs[@]}" 2>&1 | { grep -v "^#[0-9]" || true; } || {
    echo "fuzz target $k failed" >&2
    exit 1
  }
  left=$(ls -A "$temp")
  if [ -n "$left" ]; then
    echo "fuzz target $k left in its temporary folder:" $left >&2
    exit 1
  fi
done
