#!/usr/bin/env bash
# Runs the player, building it first when something changed (silent when nothing did).
# Options go to the player as they are, each with its value; the first other argument
# is the game folder, the one holding data/ or default/, and without one the bundled
# game in build/game is played. A stage or replay file to play at once may follow it.
# An option left without its value at the end goes to the player as it is, which names
# it: no game folder is added for it to take as its value.
#   run.sh GAME STAGE   plays that stage at once. STAGE is a file (from the current
#                       folder or the game folder) or a stage's name under the game's
#                       data/stg4/ ("w1" or "w1.stg4": the newest "w1.stg4_NNN").
# PLAYER_PROGRAM, when set, is run in place of the built player and nothing is built
# (the run command's test gives it a stand-in that answers --help with a usage on
# standard output and prints whatever else it is given).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

player="${PLAYER_PROGRAM:-}"
if [ -z "$player" ]; then
  bash "$here/scripts/setup.sh" --player >&2
  player="$here/build/app/player"
fi

# The player's options that take a value, read from its usage ("[--NAME VALUE]"), which
# its table of options makes (app/main.cpp).
value_options=" "
while read -r name; do
  value_options+="$name "
done < <("$player" --help 2>/dev/null | grep -oE '\[--[a-z0-9-]+ [^]]+\]' | sed -E 's/^\[([^ ]+) .*/\1/' || true)

# The places of the game folder and the file among the arguments, options and their
# values aside (a value may start with "-", as a negative seed does).
args=("$@")
places=()
skip=0
for i in "${!args[@]}"; do
  if [ "$skip" = 1 ]; then skip=0; continue; fi
  case "${args[i]}" in
    -*) if [[ "$value_options" == *" ${args[i]} "* ]]; then skip=1; fi ;;
    *) places+=("$i") ;;
  esac
done

if [ "$skip" = 1 ]; then
  : # the last option lacks its value: the player refuses the command line
elif [ "${#places[@]}" -eq 0 ]; then
  args+=("$here/build/game")
elif [ "${#places[@]}" -ge 2 ]; then
  game="${args[places[0]]}"
  stage="${args[places[1]]}"
  if [ -d "$game" ] && [ ! -e "$stage" ] && [ ! -e "$game/$stage" ]; then
    if [ -e "$game/data/stg4/$stage" ]; then
      stage="data/stg4/$stage"
    else
      stage="data/stg4/${stage%.stg4*}.stg4"
    fi
    args[places[1]]="$stage"
  fi
fi
exec "$player" "${args[@]}"
