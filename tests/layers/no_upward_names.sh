#!/bin/sh
# Usage: no_upward_names.sh [--open UPPER LOWER,LOWER...] NAME=LIB.a...
# The libraries are given in their layer order, lowest first. Fails, listing them, when
# a library takes a name (an undefined symbol of it) that it and the libraries below it
# do not define but a library above it does. With --open, the libraries LOWER may take
# the names of the library UPPER (the game's objects: records, objects, play and the
# front end name them, nothing else does).
set -eu
export LC_ALL=C
open_upper=
open_lower=
if [ "${1:-}" = --open ]; then
    open_upper=$2
    open_lower=,$3,
    shift 3
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The layers in order, and per layer the names it defines and the names it takes.
: >"$tmp/layers"
for arg in "$@"; do
    name=${arg%%=*}
    lib=${arg#*=}
    echo "$name" >>"$tmp/layers"
    : >"$tmp/$name.defined.all"
    : >"$tmp/$name.taken.all"
    if ! nm -g -P "$lib" >"$tmp/symbols"; then
        echo "no_upward_names.sh: nm cannot read $lib, the library of $name" >&2
        exit 2
    fi
    awk -v defined="$tmp/$name.defined.all" -v taken="$tmp/$name.taken.all" '
        $2 == "U" || $2 == "w" || $2 == "v" { print $1 >taken; next }
        $2 ~ /^[A-Za-z]$/ { print $1 >defined }' "$tmp/symbols"
    sort -u "$tmp/$name.defined.all" -o "$tmp/$name.defined"
    sort -u "$tmp/$name.taken.all" -o "$tmp/$name.taken"
done

status=0
: >"$tmp/below"
while IFS= read -r name; do
    sort -u "$tmp/below" "$tmp/$name.defined" -o "$tmp/below"
    # What this layer takes from outside itself and the layers below it.
    comm -23 "$tmp/$name.taken" "$tmp/below" >"$tmp/outside"
    above=0
    while IFS= read -r upper; do
        if [ "$upper" = "$name" ]; then
            above=1
            continue
        fi
        [ $above = 1 ] || continue
        case "$open_lower" in *,"$name",*) [ "$upper" = "$open_upper" ] && continue ;; esac
        comm -12 "$tmp/outside" "$tmp/$upper.defined" >"$tmp/up"
        if [ -s "$tmp/up" ]; then
            echo "$name takes names from $upper, a layer above it:" >&2
            c++filt <"$tmp/up" | sed 's/^/    /' >&2
            status=1
        fi
    done <"$tmp/layers"
done <"$tmp/layers"
exit $status
