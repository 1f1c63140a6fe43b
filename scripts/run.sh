#!/usr/bin/env bash
# Runs the player (building first when needed). The game folder, the one holding
# data/ or default/, is the first argument or the current folder; a stage or
# replay file to play at once may follow it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh" >&2
exec "$here/build/app/player" "$@"
