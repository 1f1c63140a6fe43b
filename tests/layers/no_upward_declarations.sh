#!/bin/sh
# Usage: no_upward_declarations.sh ROOT [--open FOLDER/HEADER...] FOLDER=LIB.a...
# The library folders under ROOT and their built libraries are given in their layer
# order, lowest first. Fails, listing them, when a header of a folder declares a
# function or variable, at namespace scope or as a member of a class, that neither its
# layer nor one below it defines but a layer above it does. A layer defines what its
# library defines strongly and what its folder's headers define inline: the functions
# they give a body (an inline function, such as a member of a class below defined in a
# header above, is in no library that does not call it) and their inline variables.
# The headers are read by universal-ctags, a header that is a link through to the file
# it names; one that is a link to no file fails the check. The headers given with --open
# declare for a layer above on purpose (the entry points the shell declares and the
# front end defines) and are not read.
set -eu
export LC_ALL=C
root=$1
shift
# The open headers, each between line breaks.
nl='
'
open=$nl
if [ "${1:-}" = --open ]; then
    shift
    while [ $# -gt 0 ] && [ "${1#*=}" = "$1" ]; do
        open="$open$1$nl"
        shift
    done
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck source=SCRIPTDIR/folder_headers.sh
. "$(dirname "$0")/folder_headers.sh"

# The layers in order; as "FOLDER NAME" (apart by a tab), the names of the functions and
# variables each library defines, qualified as the source writes them (cClass::Member,
# space::Name), without parameters or ABI tags. Strong definitions only: the inline
# functions of headers are weak in every library that uses them. Templates, operators
# and the compiler's own names (vtables, guards, names of an unnamed namespace) are left
# out.
: >"$tmp/layers"
: >"$tmp/defined"
for arg in "$@"; do
    folder=${arg%%=*}
    lib=${arg#*=}
    if [ ! -f "$lib" ]; then
        echo "no_upward_declarations.sh: no library $lib for $folder/" >&2
        exit 2
    fi
    echo "$folder" >>"$tmp/layers"
    if ! nm -g -P "$lib" >"$tmp/symbols"; then
        echo "no_upward_declarations.sh: nm cannot read $lib, the library of $folder/" >&2
        exit 2
    fi
    awk '$2 ~ /^[TDBRGS]$/ { print $1 }' "$tmp/symbols" | c++filt | sed -e 's/\[abi:[^]]*\]//g' -e 's/(.*//' |
        grep -v -E -e '<' -e ' ' -e '(^|::)operator' | sort -u | awk -v folder="$folder" '{ print folder "\t" $0 }' \
        >>"$tmp/defined"
done
if ! folder_headers "$root" "$tmp/folder_headers" <"$tmp/layers"; then
    echo "no_upward_declarations.sh: the headers of the folders under $root cannot all be listed and read, as said above" >&2
    exit 2
fi
while IFS= read -r header; do
    case "$open" in *"$nl$header$nl"*) ;; *) echo "$header" ;; esac
done <"$tmp/folder_headers" >"$tmp/headers"

# The tags of the headers (named from ROOT) as lines of "NAME, FILE, LINE;", KIND,
# FIELD:VALUE..." apart by tabs: functions defined (function) and declared (prototype),
# variables defined (variable) and declared extern (externvar), members and classes.
# ctags 5.9 loses the rest of a file after a u8 character literal (u8'x'), so a header
# holding one is read from a copy with the prefix blanked.
tags() {
    ctags -f - -L - --language-force=C++ --kinds-C++=+p+x --excmd=number --sort=no --fields=+K+n+s+Z \
        --fields-C++=+'{properties}'+'{template}'
}
if ! ctags --version 2>/dev/null | grep -q '^Universal Ctags'; then
    echo "no_upward_declarations.sh: the headers are read by universal-ctags, which is not installed" \
        "(scripts/install-deps.sh installs it)" >&2
    exit 2
fi
# The headers holding a u8 character literal, found by grep, whose 1 (none found) passes
# and whose 2 (a header it cannot read) fails; a header ctags cannot open fails too.
tr '\n' '\0' <"$tmp/headers" >"$tmp/headers.0"
if ! (cd "$root" && xargs -0 -r sh -c 'grep "$@"; [ $? -le 1 ]' grep -l -e "u8'" -- <"$tmp/headers.0") >"$tmp/u8"; then
    echo "no_upward_declarations.sh: grep cannot read headers under $root, as it says above" >&2
    exit 2
fi
awk 'FILENAME == ARGV[1] { u8[$0] = 1; next } !($0 in u8)' "$tmp/u8" "$tmp/headers" >"$tmp/plain"
(cd "$root" && tags <"$tmp/plain" 2>"$tmp/unread") >"$tmp/tags"
mkdir "$tmp/copies"
while IFS= read -r header; do
    mkdir -p "$tmp/copies/${header%/*}"
    sed "s/\\bu8'/  '/g" "$root/$header" >"$tmp/copies/$header" || exit 2
done <"$tmp/u8"
(cd "$tmp/copies" && tags <"$tmp/u8" 2>>"$tmp/unread") >>"$tmp/tags"
cat "$tmp/unread" >&2
if grep -q 'cannot open' "$tmp/unread"; then
    echo "no_upward_declarations.sh: ctags cannot read headers under $root, as it says above" >&2
    exit 2
fi

# What the headers declare ("D FOLDER NAME PLACE") and define ("F FOLDER NAME"), apart
# by tabs, each named qualified by its classes and namespaces. A destructor counts as
# declared at its class, as only one the class declares is ever defined strongly (ctags
# 5.9 passes over a destructor marked override). Templates and their members, operators
# and names of an unnamed namespace are passed over.
awk -F '\t' -v OFS='\t' '
    {
        kind = $4
        scope = props = ""
        for (i = 5; i <= NF; ++i) {
            if ($i ~ /^scope:/) scope = substr($i, index(substr($i, 7), ":") + 7)
            else if ($i ~ /^properties:/) props = "," substr($i, 12) ","
            else if ($i ~ /^template:/) props = props "template,"
        }
        name = scope == "" ? $1 : scope "::" $1
        if (kind ~ /^(class|struct|union)$/) {
            if (props ~ /template/) template[name] = 1
            name = name "::~" $1
            kind = "destructor"
        } else {
            tagged[name] = 1
        }
        folder = $2
        sub(/\/.*/, "", folder)
        line = $3
        sub(/;.*/, "", line)
        tag[++n] = kind SUBSEP folder SUBSEP name SUBSEP $2 ":" line SUBSEP props
        scopeOf[n] = scope
    }
    END {
        for (i = 1; i <= n; ++i) {
            split(tag[i], t, SUBSEP)
            for (s = scopeOf[i]; s != "" && !(s in template); ) if (!sub(/::[^:]*$/, "", s)) s = ""
            if (s != "" || t[5] ~ /template/ || t[3] ~ /(^|::)(operator|__anon)/) continue
            if (t[1] == "function" || t[1] ~ /^(variable|member)$/ && t[5] ~ /,inline,/) print "F", t[2], t[3]
            else if (t[1] ~ /^(prototype|externvar|variable|member)$/ || t[1] == "destructor" && !(t[3] in tagged))
                print "D", t[2], t[3], t[4]
        }
    }' "$tmp/tags" >"$tmp/read"

# Each declaration whose name no layer at or below its folder defines, named with the
# lowest layer above that does.
awk -F '\t' '
    FILENAME == ARGV[1] { order[$1] = ++n; layer[n] = $1; next }
    FILENAME == ARGV[2] { defines[$2, order[$1]] = 1; next }
    $1 == "F" { defines[$3, order[$2]] = 1; next }
    $1 == "D" { declared[++m] = $0 }
    END {
        for (k = 1; k <= m; ++k) {
            split(declared[k], d, "\t")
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
    sort -t : -k 1,1 -k 2,2n "$tmp/found" >&2
    exit 1
fi
