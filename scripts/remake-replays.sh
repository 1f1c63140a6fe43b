#!/usr/bin/env bash
# Remakes the kept plays of the bundled game, for when the game or the play rules
# change on purpose: for every tests/data/replays/STAGE.script, plays the stage
# default\stg4\STAGE.stg4_753 of a fresh copy of the game from the script with seed 1,
# keeps the replay recorded from it (STAGE.rpl4_753) and the logic-state hash the
# replay plays back to (STAGE.hash), after checking that the script played for as
# many frames as the replay's run reaches the same state. A kept play is one attempt:
# a lost life begins the stage and its replay anew, so a script must end before one.
#   bash scripts/remake-replays.sh [BUILD_DIR]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
cmake --build "$build" --target playstage bundled_game >/dev/null
playstage=$root/$build/tools/playstage/playstage
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The game as the build made it, without what a player run leaves in it.
fresh_game() {
  rm -rf "$work/game"
  mkdir -p "$work/game"
  for part in default bmp wave bgm System.ini; do
    cp -r "$build/game/$part" "$work/game/"
  done
}

state_of() { sed -n 's/^state //p' <<<"$1"; }
frames_of() { sed -n 's/^frames //p' <<<"$1"; }
# The dumped state without the start banner's counter, which only a play that is
# not a playback counts (a playback shows its own banner on the other counter).
logic_of() { sed -e '/^state /,$d' -e 's/ banner2 [0-9-]*//' <<<"$1"; }

status=0
for script in tests/data/replays/*.script; do
  stage=$(basename "$script" .script)
  replay=$root/tests/data/replays/$stage.rpl4_753
  fresh_game
  "$playstage" "$work/game" "default/stg4/$stage.stg4_753" --script "$root/$script" --seed 1 \
    --record "$work/$stage.rpl4_753" >/dev/null 2>"$work/err.txt" || {
    echo "$stage: the recording failed:" >&2
    cat "$work/err.txt" >&2
    status=1
    continue
  }
  fresh_game
  played=$("$playstage" "$work/game" --replay "$work/$stage.rpl4_753" --dump 2>"$work/err.txt") || true
  hash=$(state_of "$played")
  frames=$(frames_of "$played")
  if [ -z "$hash" ] || [ -z "$frames" ]; then
    echo "$stage: the replay does not play:" >&2
    cat "$work/err.txt" >&2
    status=1
    continue
  fi
  # The replay ends with its last recorded frame, the script may go on after it.
  fresh_game
  again=$("$playstage" "$work/game" "default/stg4/$stage.stg4_753" --script "$root/$script" --seed 1 \
    --frames "$frames" --dump 2>"$work/err.txt") || true
  if [ "$(logic_of "$again")" != "$(logic_of "$played")" ]; then
    echo "$stage: the script played for the replay's $frames frames does not reach its state $hash" >&2
    status=1
    continue
  fi
  cp "$work/$stage.rpl4_753" "$replay"
  echo "$hash" >"tests/data/replays/$stage.hash"
  echo "$stage: state $hash"
done
exit $status
