#!/bin/sh
# Usage: no_upward_includes.sh ROOT FOLDER...
# The library folders under ROOT are given in their layer order, lowest first. Fails,
# listing them, when a file of a library folder includes a header of a folder of the
# tree that is not its own or below it: a library folder above it, or tests/, tools/,
# app/, bench/ or fuzz/, which stand above every library. The path is read as the
# compiler finds it: a '"..."' path from the including file's folder when it starts
# with "./" or "../" or names a file there, else from ROOT, with its "." and ".."
# parts resolved.
set -eu
root=$1
shift
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
status=0
below=
for folder in "$@"; do
    below="$below $folder"
    # Each include whose path resolves to a folder not at or below this one, as
    # "FILE:LINE DIR".
    find "$root/$folder" \( -name '*.cpp' -o -name '*.h' \) -print | sort |
        xargs -r awk -v below="$below" -v root="$root" '
            BEGIN { n = split(below, b, " "); for (i = 1; i <= n; ++i) allowed[b[i]] = 1 }
            # The path with its "." and ".." parts resolved; "" when it leaves the tree.
            function resolved(path, parts, n, i, out, k) {
                n = split(path, parts, "/")
                k = 0
                for (i = 1; i <= n; ++i) {
                    if (parts[i] == "" || parts[i] == ".") continue
                    if (parts[i] == "..") {
                        if (k == 0) return ""
                        --k
                    } else {
                        out[++k] = parts[i]
                    }
                }
                path = ""
                for (i = 1; i <= k; ++i) path = path (i > 1 ? "/" : "") out[i]
                return path
            }
            function exists(file, line) {
                if ((getline line <file) < 0) return 0
                close(file)
                return 1
            }
            /^[ \t]*#[ \t]*include[ \t]*["<]/ {
                path = $0
                sub(/^[^"<]*/, "", path)
                quoted = substr(path, 1, 1) == "\""
                path = substr(path, 2)
                sub(quoted ? "\".*" : ">.*", "", path)
                if (index(path, root "/") == 1) path = substr(path, length(root) + 2)
                if (quoted) {
                    here = FILENAME
                    sub(/\/[^\/]*$/, "", here)
                    here = index(here, root "/") == 1 ? substr(here, length(root) + 2) : ""
                    if (path ~ /^\.\.?\// || exists(root "/" here "/" path)) path = here "/" path
                }
                path = resolved(path)
                if (index(path, "/") == 0) next
                dir = path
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
