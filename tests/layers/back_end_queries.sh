#!/bin/sh
# Usage: back_end_queries.sh ROOT FOLDER...
# The library folders under ROOT above the graphics library ask which back end runs
# with its queries (IsDirect3D(), IsDirectDraw(), UsesVirtualBackBuffer(), in
# graphics/library_core.h) alone. Fails, listing them, when a file of one of them asks
# otherwise: by the shell's FrameBackEnd() or the hook behind it (pfnBackEnd of the
# frame graphics, which serves the layers below the graphics library: any use of it but
# its filling, "pfnBackEnd ="), or by testing a control record (lpDTCon or lpDDCon not
# followed by "->", as the queries test them). Links are read through to what they name,
# a linked folder searched too, as the compiler would; a folder or file it cannot read
# (a link to nothing among them) fails it, named by find or grep.
set -eu
root=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for folder in "$@"; do
    if ! find -L "$root/$folder" \( -name '*.cpp' -o -name '*.h' \) -print0 >"$tmp/files"; then
        echo "back_end_queries.sh: the files of $folder/ cannot be listed" >&2
        status=2
        continue
    fi
    # grep ends with 1 when it finds nothing, which passes, and with 2 when it cannot
    # read a file, which fails. A folder so named is searched by find, not by grep.
    if ! sort -z "$tmp/files" | xargs -0 -r sh -c 'grep "$@"; [ $? -le 1 ]' grep -d skip -H -n -E \
        -e '(^|[^A-Za-z0-9_])FrameBackEnd([^A-Za-z0-9_]|$)' \
        -e '(^|[^A-Za-z0-9_])pfnBackEnd[ \t]*([^= \t]|==|$)' \
        -e '(^|[^A-Za-z0-9_])(lpDTCon|lpDDCon)[ \t]*([^-A-Za-z0-9_ \t]|-[^>]|$)' -- >"$tmp/found"; then
        echo "back_end_queries.sh: grep cannot read files of $folder/, as it says above" >&2
        status=2
    fi
    while IFS= read -r line; do
        rest=${line#"$root"/}
        place=${rest%%:*}
        rest=${rest#*:}
        echo "$place:${rest%%:*} asks about the back end without its queries" >&2
        [ $status = 2 ] || status=1
    done <"$tmp/found"
done
exit $status
