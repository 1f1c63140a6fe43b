#!/bin/sh
# Usage: no_upward_declarations.sh ROOT [--open FOLDER/HEADER.h...] FOLDER=LIB.a...
# The library folders under ROOT and their built libraries are given in their layer
# order, lowest first. Fails, listing them, when a header of a folder declares a
# function or variable, at namespace scope or as a member of a class, that neither its
# library nor one below it defines but a library above it does. The headers given with
# --open declare for a layer above on purpose (the entry points the shell declares and
# the front end defines) and are not read.
set -eu
export LC_ALL=C
root=$1
shift
open=" "
if [ "${1:-}" = --open ]; then
    shift
    while [ $# -gt 0 ] && [ "${1#*=}" = "$1" ]; do
        open="$open$1 "
        shift
    done
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Per layer, the names of the functions and variables its library defines, qualified
# as the source writes them (cClass::Member, space::Name), without parameters or ABI
# tags. Strong definitions only: the inline functions of headers are weak in every
# library that uses them. Templates, operators and the compiler's own names (vtables,
# guards, names of an unnamed namespace) are left out.
: >"$tmp/layers"
for arg in "$@"; do
    folder=${arg%%=*}
    lib=${arg#*=}
    echo "$folder" >>"$tmp/layers"
    nm -g -P "$lib" | awk '$2 ~ /^[TDBRGS]$/ { print $1 }' | c++filt | sed -e 's/\[abi:[^]]*\]//g' -e 's/(.*//' |
        grep -v -E -e '<' -e ' ' -e '(^|::)operator' | sort -u >"$tmp/$folder.defined"
done

status=0
: >"$tmp/below"
while read -r folder; do
    # What the layers above define and none at or below this one does, as "NAME UPPER"
    # with the lowest such layer.
    sort -u "$tmp/below" "$tmp/$folder.defined" -o "$tmp/below"
    : >"$tmp/up"
    above=0
    while read -r upper; do
        if [ "$upper" = "$folder" ]; then
            above=1
        elif [ $above = 1 ]; then
            comm -23 "$tmp/$upper.defined" "$tmp/below" | sed "s/\$/ $upper/" >>"$tmp/up"
        fi
    done <"$tmp/layers"
    [ -s "$tmp/up" ] || continue
    find "$root/$folder" -name '*.h' -print | sort | while read -r header; do
        case "$open" in *" ${header#"$root"/} "*) ;; *) echo "$header" ;; esac
    done >"$tmp/headers"
    [ -s "$tmp/headers" ] || continue
    xargs awk -v root="$root/" -f "$(dirname "$0")/declared_names.awk" "$tmp/up" <"$tmp/headers" >>"$tmp/found"
done <"$tmp/layers"
if [ -s "$tmp/found" ]; then
    cat "$tmp/found" >&2
    status=1
fi
exit $status
