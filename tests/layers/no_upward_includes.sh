#!/bin/sh
# Usage: no_upward_includes.sh ROOT FOLDER...
# The library folders under ROOT are given in their layer order, lowest first. Fails,
# listing them, when a file of a library folder includes a header of a folder of the
# tree that is not its own or below it: a library folder above it, or tests/, tools/,
# app/, bench/ or fuzz/, which stand above every library. Each directive is read as the
# preprocessor reads it (continued lines joined, comments removed, "%:" taken for "#"),
# in every branch of #if, and its path as the compiler finds it: a '"..."' path from
# the including file's folder when it starts with "./" or "../" or names a file there,
# else from ROOT, with its "." and ".." parts resolved. A directive whose path is not a
# plain '"..."' or '<...>' (a macro, or words after it) is refused, as its header
# cannot be told without the compiler.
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
    # "FILE:LINE DIR", and each one whose path cannot be read, as "FILE:LINE".
    find "$root/$folder" \( -name '*.cpp' -o -name '*.h' \) -print | sort |
        xargs -r awk -v below="$below" -v root="$root" '
            BEGIN {
                n = split(below, b, " ")
                for (i = 1; i <= n; ++i) allowed[b[i]] = 1
                space = "[ \t\f\v]"
                head = "^" space "*(#|%:)" space "*(include_next|include|import)"
            }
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
            # A line joined from its continued lines: comments become one blank each and
            # literals stay, the "<...>" of an include too (a "/*" there is no comment).
            # A comment or raw string left open carries over to the next line; a line
            # that begins inside a comment begins a directive only when nothing but
            # blanks stood before the comment on its line, as the preprocessor has it.
            function logical(s, file, at, out, n, i, k, c, rest, j, path, quoted, here, dir) {
                out = (inComment && !commentFresh) || raw != "" ? "x" : ""
                n = length(s)
                i = 1
                while (i <= n) {
                    if (inComment) {
                        k = index(substr(s, i), "*/")
                        if (k == 0) return
                        i += k + 1
                        inComment = 0
                        out = out " "
                        continue
                    }
                    if (raw != "") {
                        k = index(substr(s, i), raw)
                        if (k == 0) return
                        i += k + length(raw) - 1
                        raw = ""
                        out = out "\"\""
                        continue
                    }
                    rest = substr(s, i)
                    if (!match(rest, /\/[\/*]|["\047<]/)) {
                        out = out rest
                        break
                    }
                    out = out substr(rest, 1, RSTART - 1)
                    i += RSTART - 1
                    c = substr(s, i, 1)
                    if (c == "/") {
                        if (substr(s, i + 1, 1) == "/") break
                        commentFresh = out ~ ("^" space "*$")
                        inComment = 1
                        i += 2
                        continue
                    }
                    if (c == "<") {
                        k = out ~ (head space "*$") ? index(substr(s, i), ">") : 1
                        if (k == 0) k = n - i + 1
                        out = out substr(s, i, k)
                        i += k
                        continue
                    }
                    if (c == "\"" && out ~ /(^|[^A-Za-z0-9_])(u8|u|U|L)?R$/) {
                        k = index(substr(s, i + 1), "(")
                        if (k == 0) break
                        raw = ")" substr(s, i + 1, k - 1) "\""
                        i += k + 1
                        continue
                    }
                    # A quote within a number is a digit separator.
                    if (c == "\047" && match(out, /[A-Za-z0-9_.\047]+$/) && substr(out, RSTART) ~ /^\.?[0-9]/) {
                        out = out c
                        ++i
                        continue
                    }
                    for (j = i + 1; j <= n && substr(s, j, 1) != c; ++j)
                        if (substr(s, j, 1) == "\\") ++j
                    out = out substr(s, i, j - i + 1)
                    i = j + 1
                }
                if (!match(out, head)) return
                path = substr(out, RSTART + RLENGTH)
                if (path ~ /^[A-Za-z0-9_]/) return
                sub("^" space "*", "", path)
                sub(space "*$", "", path)
                if (path !~ /^"[^"]*"$/ && path !~ /^<[^>]*>$/) {
                    print file ":" at
                    return
                }
                quoted = substr(path, 1, 1) == "\""
                path = substr(path, 2, length(path) - 2)
                if (index(path, root "/") == 1) path = substr(path, length(root) + 2)
                if (quoted) {
                    here = file
                    sub(/\/[^\/]*$/, "", here)
                    here = index(here, root "/") == 1 ? substr(here, length(root) + 2) : ""
                    if (path ~ /^\.\.?\// || exists(root "/" here "/" path)) path = here "/" path
                }
                path = resolved(path)
                if (index(path, "/") == 0) return
                dir = path
                sub(/\/.*/, "", dir)
                if (!(dir in allowed)) print file ":" at, dir
            }
            FNR == 1 {
                if (joining) logical(joined, lastFile, first)
                joining = 0
                inComment = 0
                raw = ""
            }
            {
                line = $0
                sub(/\r$/, "", line)
                if (!joining) {
                    joined = ""
                    first = FNR
                }
                # A backslash ends a line that goes on, blanks after it or not (GCC).
                joining = match(line, /\\[ \t]*$/)
                if (joining) {
                    joined = joined substr(line, 1, RSTART - 1)
                    lastFile = FILENAME
                    next
                }
                logical(joined line, FILENAME, first)
            }
            END { if (joining) logical(joined, lastFile, first) }' >"$tmp"
    while read -r place dir; do
        if [ -z "$dir" ]; then
            echo "${place#"$root"/} includes a path that is not a plain \"...\" or <...>" \
                "(a macro, or words after it): its header cannot be checked" >&2
            status=1
            continue
        fi
        # Headers of outside libraries (<SDL2/...>, <sys/...>) are not the tree's.
        [ -d "$root/$dir" ] || continue
        echo "${place#"$root"/} includes a header of $dir/, a folder above $folder/" >&2
        status=1
    done <"$tmp"
done
exit $status
