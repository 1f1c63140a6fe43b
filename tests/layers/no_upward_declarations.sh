#!/bin/sh
# Usage: no_upward_declarations.sh ROOT [--open FOLDER/HEADER.h...] FOLDER=LIB.a...
# The library folders under ROOT and their built libraries are given in their layer
# order, lowest first. Fails, listing them, when a header of a folder declares a
# function or variable, at namespace scope or as a member of a class, that neither its
# layer nor one below it defines but a layer above it does. A layer defines what its
# library defines strongly and what its folder's headers define inline at namespace
# scope (an inline function, such as a member of a class below defined in a header
# above, is in no library that does not call it). The headers given with --open declare
# for a layer above on purpose (the entry points the shell declares and the front end
# defines) and are not read.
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

# The layers in order; as "FOLDER NAME", the names of the functions and variables each
# library defines, qualified as the source writes them (cClass::Member, space::Name),
# without parameters or ABI tags. Strong definitions only: the inline functions of
# headers are weak in every library that uses them. Templates, operators and the
# compiler's own names (vtables, guards, names of an unnamed namespace) are left out.
: >"$tmp/layers"
: >"$tmp/defined"
: >"$tmp/headers"
for arg in "$@"; do
    folder=${arg%%=*}
    lib=${arg#*=}
    if [ ! -f "$lib" ]; then
        echo "no_upward_declarations.sh: no library $lib for $folder/" >&2
        exit 2
    fi
    echo "$folder" >>"$tmp/layers"
    nm -g -P "$lib" | awk '$2 ~ /^[TDBRGS]$/ { print $1 }' | c++filt | sed -e 's/\[abi:[^]]*\]//g' -e 's/(.*//' |
        grep -v -E -e '<' -e ' ' -e '(^|::)operator' | sort -u | sed "s/^/$folder /" >>"$tmp/defined"
    find "$root/$folder" -name '*.h' -print | sort | while read -r header; do
        case "$open" in *" ${header#"$root"/} "*) ;; *) echo "$header" ;; esac
    done >>"$tmp/headers"
done

# What the headers declare ("D FOLDER NAME PLACE") and define ("F FOLDER NAME"); each
# declaration whose name no layer at or below its folder defines, named with the lowest
# layer above that does.
: >"$tmp/read"
if [ -s "$tmp/headers" ]; then
    xargs awk -v root="$root/" -f "$(dirname "$0")/declared_names.awk" <"$tmp/headers" >"$tmp/read"
fi
awk '
    FILENAME == ARGV[1] { order[$1] = ++n; layer[n] = $1; next }
    FILENAME == ARGV[2] { defines[$2, order[$1]] = 1; next }
    $1 == "F" { defines[$3, order[$2]] = 1; next }
    $1 == "D" { declared[++m] = $0 }
    END {
        for (k = 1; k <= m; ++k) {
            split(declared[k], d, " ")
            at = order[d[2]]
            for (i = 1; i <= at && !((d[3], i) in defines); ++i) {
            }
            if (i <= at) continue
            for (i = at + 1; i <= n; ++i) {
                if (!((d[3], i) in defines)) continue
                print d[4] " declares " d[3] ", which " layer[i] ", a layer above it, defines"
                break
            }
        }
    }' "$tmp/layers" "$tmp/defined" "$tmp/read" >"$tmp/found"
if [ -s "$tmp/found" ]; then
    cat "$tmp/found" >&2
    exit 1
fi
