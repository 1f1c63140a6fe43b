#!/bin/sh
# Usage: back_end_queries.sh ROOT FOLDER...
# The library folders under ROOT above the graphics library ask which back end runs
# with its queries (IsDirect3D(), IsDirectDraw(), UsesVirtualBackBuffer(), in
# graphics/library_core.h) alone. Fails, listing them, when a file of one of them asks
# otherwise: by the shell's FrameBackEnd() or the hook behind it (pfnBackEnd of the
# frame graphics, which serves the layers below the graphics library: any use of it but
# its filling, "pfnBackEnd ="), or by testing a control record (lpDTCon or lpDDCon not
# followed by "->", as the queries test them).
set -eu
root=$1
shift
status=0
for folder in "$@"; do
    found=$(find "$root/$folder" \( -name '*.cpp' -o -name '*.h' \) -print | sort |
        xargs -r grep -H -n -E -e '(^|[^A-Za-z0-9_])FrameBackEnd([^A-Za-z0-9_]|$)' \
            -e '(^|[^A-Za-z0-9_])pfnBackEnd[ \t]*([^= \t]|==|$)' \
            -e '(^|[^A-Za-z0-9_])(lpDTCon|lpDDCon)[ \t]*([^-A-Za-z0-9_ \t]|-[^>]|$)' || true)
    [ -n "$found" ] || continue
    echo "$found" | while IFS= read -r line; do
        place=${line%%:*}
        rest=${line#*:}
        echo "${place#"$root"/}:${rest%%:*} asks about the back end without its queries" >&2
    done
    status=1
done
exit $status
