#!/bin/sh
# Usage: no_upward_names.sh UPPER.a LOWER.a...
# Fails, listing them, when a lower library takes a name that only the upper library
# defines: the game objects and the play scene may use the game's own objects (their
# own unit) but nothing else of the front end.
set -eu
upper=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nm --defined-only -g "$upper" | awk 'NF >= 3 && $2 != "U" { print $3 }' | sort -u >"$tmp/upper"
status=0
for lib in "$@"; do
    nm --defined-only -g "$lib" | awk 'NF >= 3 && $2 != "U" { print $3 }' | sort -u >"$tmp/own"
    nm -u "$lib" | awk '{ print $NF }' | sort -u | comm -23 - "$tmp/own" | comm -12 - "$tmp/upper" >"$tmp/up"
    if [ -s "$tmp/up" ]; then
        echo "$(basename "$lib") takes names from $(basename "$upper"):" >&2
        c++filt <"$tmp/up" | sed 's/^/    /' >&2
        status=1
    fi
done
exit $status
