#!/usr/bin/env bash
# Runs the player (building first when needed). The game folder, the one holding
# data/ or default/, is the first argument; without one the bundled game in
# build/game is played. A stage or replay file to play at once may follow it.
#   run.sh GAME STAGE   plays that stage at once. STAGE is a file (from the current
#                       folder or the game folder) or a stage's name under the game's
#                       data/stg4/ ("w1" or "w1.stg4": the newest "w1.stg4_NNN").
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh" >&2
# No game folder among the arguments (options and their values aside): the bundled game.
folder=0 skip=0
for a in "$@"; do
  if [ "$skip" = 1 ]; then skip=0; continue; fi
  case "$a" in --frames | --save-frame) skip=1 ;; -*) ;; *) folder=1 ;; esac
done
[ "$folder" = 1 ] || set -- "$@" "$here/build/game"
n=$#
if [ "$n" -ge 2 ]; then
    game="${*:n-1:1}"
    stage="${*:n:1}"
    if [ -d "$game" ] && [ ! -e "$stage" ] && [ ! -e "$game/$stage" ]; then
        if [ -e "$game/data/stg4/$stage" ]; then
            stage="data/stg4/$stage"
        else
            stage="data/stg4/${stage%.stg4*}.stg4"
        fi
        set -- "${@:1:n-1}" "$stage"
    fi
fi
exec "$here/build/app/player" "$@"
