#!/bin/sh
# Usage: no_upward_includes.sh ROOT FOLDER...
# The library folders under ROOT are given in their layer order, lowest first. Fails,
# listing them, when a file of a library folder includes a header of a folder of the
# tree that is not its own or below it: a library folder above it, or tests/, tools/,
# app/, bench/ or fuzz/, which stand above every library.
set -eu
root=$1
shift
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
status=0
below=
for folder in "$@"; do
    below="$below $folder"
    # Each '#include "DIR/..."' or '#include <DIR/...>' with DIR not at or below this
    # folder, as "FILE:LINE DIR".
    find "$root/$folder" \( -name '*.cpp' -o -name '*.h' \) -print | sort |
        xargs -r awk -v below="$below" '
            BEGIN { n = split(below, b, " "); for (i = 1; i <= n; ++i) allowed[b[i]] = 1 }
            /^[ \t]*#[ \t]*include[ \t]*["<][^">\/]*\// {
                dir = $0
                sub(/^[^"<]*["<]/, "", dir)
                sub(/\/.*/, "", dir)
                if (!(dir in allowed)) print FILENAME ":" FNR, dir
            }' >"$tmp"
    while read -r place dir; do
        # Headers of outside libraries (<SDL2/...>, <sys/...>) are not the tree's.
        [ -d "$root/$dir" ] || continue
        echo "${place#"$root"/} includes a header of $dir/, a folder above $folder/" >&2
        status=1
    done <"$tmp"
done
exit $status
