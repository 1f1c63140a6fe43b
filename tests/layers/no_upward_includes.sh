#!/bin/sh
# Usage: no_upward_includes.sh [--ninja NINJA] ROOT BUILD CXX LIBRARIES
# LIBRARIES (the build writes it) names the library folders under ROOT in their layer
# order, lowest first, with a line for each object of a folder's libraries ("FOLDER
# object PATH") and for each flag its files are compiled with ("FOLDER flag FLAG").
# Fails, listing them, when a folder's library reads a header of a folder of the tree
# that is not its own or below it: a library folder above it, or tests/, tools/, app/,
# bench/ or fuzz/, which stand above every library. What an object read is the
# compiler's record of it: with --ninja, Ninja's log of the dependency files (ninja -t
# deps, BUILD being its folder), else the dependency file beside it (OBJECT.d, as
# CMake's Makefiles keep it); an object with no record, or an empty one, fails the check.
# The folder's headers that none of its objects read (those only a folder above
# includes) are preprocessed with the folder's flags, apart from its files. Each header
# found is named with the way the compiler reached it (-H).
set -eu
ninja=
if [ "${1:-}" = --ninja ]; then
    ninja=$2
    shift 2
fi
root=${1%/}
build=${2%/}
cxx=$3
libraries=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck source=SCRIPTDIR/folder_headers.sh
. "$(dirname "$0")/folder_headers.sh"

# The records, as a line naming each object followed by the paths it read, "  PATH".
if [ -n "$ninja" ]; then
    if ! "$ninja" -C "$build" -n -t deps >"$tmp/deps" 2>"$tmp/error"; then
        echo "no_upward_includes.sh: Ninja's record of the headers read in $build cannot be read:" >&2
        cat "$tmp/error" >&2
        exit 2
    fi
    awk -v build="$build" '/^[^ ]/ { sub(/: #deps .*/, ""); print (/^\// ? "" : build "/") $0; next }
        NF { print "  " $1 }' "$tmp/deps" >"$tmp/records"
else
    awk '$2 == "object" { print $3 }' "$libraries" | while read -r object; do
        [ -f "$object.d" ] || continue
        echo "$object"
        # The first rule of the file: its target, then what it read.
        awk '{ last = !/\\$/; sub(/\\$/, ""); for (i = NR > 1 ? 1 : 2; i <= NF; ++i) print "  " $i }
             last { exit }' "$object.d"
    done >"$tmp/records"
fi
# shellcheck disable=SC2046
folder_headers "$root" $(awk '!seen[$1]++ { print $1 }' "$libraries") >"$tmp/headers"

awk -v root="$root" -v build="$build" -v cxx="$cxx" -v ninja="$ninja" -v unit="$tmp/unit.cpp" '
    # The path made absolute (from build) with its "." and ".." parts resolved.
    function resolved(path, parts, n, i, k, out) {
        if (path !~ /^\//) path = build "/" path
        n = split(path, parts, "/")
        k = 0
        for (i = 2; i <= n; ++i) {
            if (parts[i] == "..") {
                if (k > 0) --k
            } else if (parts[i] != "" && parts[i] != ".") {
                out[++k] = parts[i]
            }
        }
        path = ""
        for (i = 1; i <= k; ++i) path = path "/" out[i]
        return path
    }
    # The path from the root, or "" for a file outside the tree or in the build.
    function inTree(path) {
        path = resolved(path)
        if (index(path "/", buildDir "/") == 1 || index(path, rootDir "/") != 1) return ""
        return substr(path, length(rootDir) + 2)
    }
    function quoted(s) {
        gsub(/\047/, "\047\\\047\047", s)
        return "\047" s "\047"
    }
    # A header read by the folder: kept as a fault, with the file through which it came,
    # when its folder is not at or below this one.
    function note(folder, path, through, dir) {
        if (path == "" || index(path, "/") == 0) return
        read[folder, path] = 1
        dir = substr(path, 1, index(path, "/") - 1)
        if (!(dir in order) || order[dir] > order[folder])
            if (!((folder, path) in fault)) fault[folder, path] = through
    }
    # Preprocesses the files (their #include lines) as one unit with the folder flags,
    # leaving in way[folder, header] the way the compiler reached each fault. With headers
    # of the folder read apart (their names in alone), each header read is noted. 0,
    # saying why for those, when the compiler fails.
    function trace(folder, files, alone, command, line, depth, at, said, i, path) {
        printf "%s", files >unit
        close(unit)
        command = cxx flags[folder] " -x c++ -E -H " quoted(unit) " -o /dev/null 2>&1"
        while ((command | getline line) > 0) {
            if (!match(line, /^\.+ /)) {
                said = said "\n" line
                continue
            }
            depth = RLENGTH - 1
            at[depth] = inTree(substr(line, RLENGTH + 1))
            if (alone != "") note(folder, at[depth], alone)
            if (!((folder, at[depth]) in fault) || (folder, at[depth]) in way) continue
            path = ""
            for (i = 1; i <= depth; ++i) if (at[i] != "") path = path (path == "" ? "" : " > ") at[i]
            way[folder, at[depth]] = path
        }
        if (close(command) == 0) return 1
        if (alone != "")
            print "no_upward_includes.sh: the compiler cannot read the headers of " folder "/ that none of its files read " \
                "(" alone ") alone:" said >"/dev/stderr"
        return 0
    }
    BEGIN {
        rootDir = resolved(root)
        buildDir = resolved(build)
    }
    FILENAME == ARGV[1] {
        folder = $1
        kind = $2
        sub(/^[^ ]+ [^ ]+ ?/, "")
        if (!(folder in order)) order[folder] = ++layers
        if (kind == "object") object[resolved($0)] = folder
        else if ($0 != "") flags[folder] = flags[folder] " " quoted($0)
        next
    }
    FILENAME == ARGV[2] {
        header[substr($0, 1, index($0, "/") - 1), $0] = 1
        next
    }
    /^[^ ]/ {
        main = ""
        folder = ""
        if ((compiled = resolved($0)) in object) {
            folder = object[compiled]
            listed[compiled] = 1
        }
        next
    }
    folder != "" {
        recorded[compiled] = 1
        # The first file of a record is the unit compiled.
        if (main == "") main = resolved($1)
        note(folder, path = inTree($1), main)
        if (path != "") header[substr(path, 1, index(path, "/") - 1), path] = 1
    }
    END {
        for (compiled in object) {
            if (compiled in recorded) continue
            print "no_upward_includes.sh: the build keeps no record of the headers " compiled " read (" \
                (ninja != "" ? (compiled in listed ? "an empty one" : "none") " in Ninja\047s log" \
                             : (compiled in listed ? "an empty " : "no ") compiled ".d") ")" >"/dev/stderr"
            status = 2
        }
        for (key in header) {
            split(key, k, SUBSEP)
            if (!(k[1] in order) || (k[1], k[2]) in read) continue
            loneNames[k[1]] = (k[1] in lone ? loneNames[k[1]] " " : "") k[2]
            lone[k[1]] = lone[k[1]] "#include \"" rootDir "/" k[2] "\"\n"
        }
        for (folder in lone) if (!trace(folder, lone[folder], loneNames[folder])) status = 2
        for (key in fault) {
            split(key, k, SUBSEP)
            if (!(key in way) && !traced[k[1], fault[key]]++)
                mains[k[1]] = mains[k[1]] "#include \"" fault[key] "\"\n"
        }
        for (folder in mains) trace(folder, mains[folder], "")
        for (key in fault) {
            split(key, k, SUBSEP)
            print k[1] "/ reads " k[2] ", a header of " substr(k[2], 1, index(k[2], "/") - 1) \
                "/, a folder above it: " (key in way ? way[key] : "through " fault[key])
            if (!status) status = 1
        }
        exit status
    }' "$libraries" "$tmp/headers" "$tmp/records" >"$tmp/found" || status=$?
sort "$tmp/found" >&2
exit "${status:-0}"
