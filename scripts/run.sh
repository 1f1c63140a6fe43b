#!/usr/bin/env bash
# Runs the player (building first when needed). The game folder, the one holding
# data/ or default/, is the first argument; without one the bundled game in
# build/game is played. A stage or replay file to play at once may follow it.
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
exec "$here/build/app/player" "$@"
