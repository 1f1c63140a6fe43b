#!/bin/sh
# Usage: no_upward_includes.sh [--ninja NINJA] ROOT BUILD CXX LIBRARIES
# LIBRARIES (the build writes it) names the library folders under ROOT in their layer
# order, lowest first, with a line for each object of a folder's libraries ("FOLDER
# object PATH", the path to the line's end). Fails, listing them, when a folder's
# library reads a header of a folder of the tree that is not its own or below it: a
# library folder above it, or tests/, tools/, app/, bench/ or fuzz/, which stand above
# every library. What an object read is the compiler's record of it: with --ninja,
# Ninja's log of the dependency files (ninja -t deps, BUILD being its folder), else the
# dependency file beside it (OBJECT.d, as CMake's Makefiles keep it, its paths escaped
# as make reads them); an object with no record, an empty one or one that cannot be
# read fails the check, as does a folder whose headers cannot be listed or a header that
# is a link to no file (a link is read through to the file it names).
# The folder's headers that none of its objects read (those only a folder above
# includes) are preprocessed apart from its files, by CXX with the whole flags of one of
# its objects, in its directory, as the build ran it (ninja -t compdb, else
# BUILD/compile_commands.json as CMake exports it): the command's words after CXX, in
# their order, but for the output, the file compiled, -c and the dependency-file options.
# Each header found is named with the way the compiler reached it (-H).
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
    # Ninja lists each path read whole, four blanks in.
    awk -v build="$build" '/^[^ ]/ { sub(/: #deps .*/, ""); print (/^\// ? "" : build "/") $0; next }
        NF { sub(/^    /, ""); print "  " $0 }' "$tmp/deps" >"$tmp/records"
else
    awk '(at = index($0, " object ")) { print substr($0, at + 8) }' "$libraries" >"$tmp/objects"
    while IFS= read -r object; do
        [ -f "$object.d" ] || continue
        echo "$object"
        # The first rule of the file: its targets, up to the one ending in ":", then what
        # it read, each path's escapes undone as make reads them (a blank after an odd
        # run of backslashes is the path's, half of them kept; "\#" is "#", "$$" is "$").
        if ! awk '{ more = sub(/\\$/, ""); rule = rule $0 " " }
            !more { exit }
            END {
                n = length(rule)
                word = ""
                targets = 1
                for (i = 1; i <= n; ++i) {
                    c = substr(rule, i, 1)
                    if (c == "\\") {
                        for (k = i; substr(rule, k + 1, 1) == "\\"; ++k) {}
                        c = substr(rule, k + 1, 1)
                        if (c == " " || c == "\t") {
                            for (slashes = int((k - i + 1) / 2); slashes > 0; --slashes) word = word "\\"
                            if ((k - i) % 2 == 0) word = word c
                            i = (k - i) % 2 == 0 ? k + 1 : k
                        } else if (c == "#") {
                            word = word substr(rule, i, k - i) "#"
                            i = k + 1
                        } else {
                            word = word substr(rule, i, k - i + 1)
                            i = k
                        }
                    } else if (c == "$" && substr(rule, i + 1, 1) == "$") {
                        word = word c
                        ++i
                    } else if (c != " " && c != "\t") {
                        word = word c
                    } else if (word != "") {
                        if (!targets) print "  " word
                        else if (word ~ /:$/) targets = 0
                        word = ""
                    }
                }
            }' "$object.d"; then
            echo "no_upward_includes.sh: the record of the headers $object read ($object.d) cannot be read" >&2
            exit 2
        fi
    done <"$tmp/objects" >"$tmp/records"
fi
# The compile commands, those of the objects of a folder's libraries among them.
if [ -n "$ninja" ]; then
    commands="Ninja's commands in $build"
    if ! "$ninja" -C "$build" -t compdb -x >"$tmp/commands" 2>"$tmp/error"; then
        echo "no_upward_includes.sh: Ninja's commands in $build cannot be read:" >&2
        cat "$tmp/error" >&2
        exit 2
    fi
else
    commands="the commands of $build/compile_commands.json"
    if ! cp "$build/compile_commands.json" "$tmp/commands" 2>/dev/null; then
        echo "no_upward_includes.sh: the build keeps no compile commands (no $build/compile_commands.json," \
            "CMAKE_EXPORT_COMPILE_COMMANDS)" >&2
        exit 2
    fi
fi
if ! awk '(at = index($0, " object ")) && !seen[folder = substr($0, 1, at - 1)]++ { print folder }' "$libraries" |
    folder_headers "$root" "$tmp/headers"; then
    echo "no_upward_includes.sh: the headers of the folders under $root cannot all be listed and read, as said above" >&2
    exit 2
fi

awk -v root="$root" -v build="$build" -v cxx="$cxx" -v ninja="$ninja" -v commands="$commands" \
    -v unit="$tmp/unit.cpp" '
    # The path made absolute (from the folder from, or build) with its "." and ".." parts
    # resolved.
    function resolved(path, from, parts, n, i, k, out) {
        if (path !~ /^\//) path = (from != "" ? from : build) "/" path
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
    function inTree(path, from) {
        path = resolved(path, from)
        if (index(path "/", buildDir "/") == 1 || index(path, rootDir "/") != 1) return ""
        return substr(path, length(rootDir) + 2)
    }
    function quoted(s) {
        gsub(/\047/, "\047\\\047\047", s)
        return "\047" s "\047"
    }
    # The text a JSON string (given with its quotes) holds.
    function unescaped(s, out, c, code) {
        s = substr(s, 2, length(s) - 2)
        out = ""
        while (match(s, /\\/)) {
            out = out substr(s, 1, RSTART - 1)
            c = substr(s, RSTART + 1, 1)
            s = substr(s, RSTART + 2)
            if (c == "n") c = "\n"
            else if (c == "t") c = "\t"
            else if (c == "r") c = "\r"
            else if (c == "b") c = "\b"
            else if (c == "f") c = "\f"
            else if (c == "u") {
                # Only a control character is written so; a wider one is left as it came,
                # matching no path.
                code = index("0123456789abcdef", tolower(substr(s, 3, 1))) * 16 - 16 + \
                    index("0123456789abcdef", tolower(substr(s, 4, 1))) - 1
                c = substr(s, 1, 2) == "00" && code >= 0 && code < 128 ? sprintf("%c", code) : "\\u" substr(s, 1, 4)
                s = substr(s, 5)
            }
            out = out c
        }
        return out s
    }
    # Splits the command into words[1..n] as sh would and returns n, plain being 0 when
    # sh would expand or run something of it (an unquoted $, `, glob, ;, & or redirection).
    function shellWords(s, n, i, c, word, inWord, quote) {
        split("", words)
        n = 0
        inWord = 0
        quote = ""
        plain = 1
        for (i = 1; i <= length(s); ++i) {
            c = substr(s, i, 1)
            if (quote == "\047") {
                if (c == "\047") quote = ""
                else word = word c
            } else if (quote == "\"") {
                if (c == "\"") {
                    quote = ""
                } else if (c == "\\" && i < length(s) && index("$`\"\\\n", substr(s, i + 1, 1))) {
                    c = substr(s, ++i, 1)
                    if (c != "\n") word = word c
                } else {
                    if (c == "$" || c == "`") plain = 0
                    word = word c
                }
            } else if (c == " " || c == "\t" || c == "\n") {
                if (inWord) words[++n] = word
                word = ""
                inWord = 0
            } else if (c == "\\") {
                if (i < length(s) && substr(s, i + 1, 1) == "\n") {
                    ++i
                    continue
                }
                inWord = 1
                if (i < length(s)) word = word substr(s, ++i, 1)
            } else {
                if (!inWord && (c == "#" || c == "~")) plain = 0
                inWord = 1
                if (c == "\047" || c == "\"") quote = c
                else if (index(";&|<>()$`*?[", c)) plain = 0
                if (c != quote) word = word c
            }
        }
        if (quote != "") plain = 0
        if (inWord) words[++n] = word
        return n
    }
    # A compile command of the database: when it makes an object of a folder, the flags
    # its unit was compiled with, or why they cannot be taken from it.
    function compileCommand(directory, command, file, n, i, output, compiled, flags) {
        n = shellWords(command)
        for (i = 1; i <= n; ++i) {
            if (words[i] == "-o" && i < n) output = words[i + 1]
            else if (words[i] ~ /^-o./) output = substr(words[i], 3)
        }
        if (output == "" || !((compiled = resolved(output, directory)) in object) || compiled in unitDir) return
        unitDir[compiled] = directory
        if (!plain) {
            unitFault[compiled] = "its command is not one sh runs as it stands: " command
            return
        }
        for (i = 1; i <= n && words[i] != cxx; ++i) {}
        if (i > n || file == "") {
            unitFault[compiled] = "its command " (file == "" ? "names no file compiled: " : "does not run " cxx ": ") command
            return
        }
        file = resolved(file, directory)
        flags = ""
        for (++i; i <= n; ++i) {
            # What makes an object and its dependency file is no preprocessing flag.
            if (words[i] == "-o" || words[i] ~ /^-M[FTQJ]$/) ++i
            else if (words[i] !~ /^-(o|c$|M)/ && (words[i] ~ /^-/ || resolved(words[i], directory) != file))
                flags = flags " " quoted(words[i])
        }
        unitFlags[compiled] = flags
    }
    # Sets flags and directory to those of the first object of the folder whose
    # command gives them; 0, leaving why in why, when none does.
    function folderUnit(folder, k, compiled) {
        why = ""
        for (k = 1; (folder, k) in objectAt; ++k) {
            compiled = objectAt[folder, k]
            if (compiled in unitFlags) {
                flags = unitFlags[compiled]
                directory = unitDir[compiled]
                return 1
            }
            if (why == "" && compiled in unitFault) why = "that of " compiled ", " unitFault[compiled]
        }
        if (why == "") why = commands " hold none of its objects"
        return 0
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
    # Preprocesses the files (their #include lines) as one unit with the flags of a unit
    # of the folder, leaving in way[folder, header] the way the compiler reached each
    # fault. With headers of the folder read apart (their names in alone), each header
    # read is noted. 0, saying why for those, when the compiler fails or the folder has
    # no flags to give it.
    function trace(folder, files, alone, command, line, depth, at, said, i, path) {
        if (!folderUnit(folder)) {
            if (alone != "")
                print "no_upward_includes.sh: the headers of " folder "/ that none of its files read (" alone ") " \
                    "cannot be read alone without the flags of one of its units: " why >"/dev/stderr"
            return 0
        }
        printf "%s", files >unit
        close(unit)
        command = "cd " quoted(directory) " && " quoted(cxx) flags " -x c++ -E -H " quoted(unit) " -o /dev/null 2>&1"
        said = ""
        while ((command | getline line) > 0) {
            if (!match(line, /^\.+ /)) {
                said = said "\n" line
                continue
            }
            depth = RLENGTH - 1
            at[depth] = inTree(substr(line, RLENGTH + 1), directory)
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
        if (!(at = index($0, " object "))) next
        folder = substr($0, 1, at - 1)
        if (!(folder in order)) order[folder] = ++layers
        object[compiled = resolved(substr($0, at + 8))] = folder
        objectAt[folder, ++objects[folder]] = compiled
        next
    }
    # The compile database, a JSON array of objects. A string holds no line break, so
    # each line is read for its strings, colons and braces alone.
    FILENAME == ARGV[2] {
        rest = $0
        while (match(rest, /"([^"\\]|\\.)*"|[{}:]/)) {
            token = substr(rest, RSTART, RLENGTH)
            rest = substr(rest, RSTART + RLENGTH)
            if (token == "{") {
                entryDirectory = entryCommand = entryFile = key = ""
            } else if (token == "}") {
                if (entryCommand != "") compileCommand(entryDirectory, entryCommand, entryFile)
            } else if (token == ":") {
                key = last
            } else {
                last = unescaped(token)
                if (key == "directory") entryDirectory = last
                else if (key == "command") entryCommand = last
                else if (key == "file") entryFile = last
                key = ""
            }
        }
        next
    }
    FILENAME == ARGV[3] {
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
        file = substr($0, 3)
        # The first file of a record is the unit compiled.
        if (main == "") main = resolved(file)
        note(folder, path = inTree(file), main)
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
    }' "$libraries" "$tmp/commands" "$tmp/headers" "$tmp/records" >"$tmp/found" || status=$?
sort "$tmp/found" >&2
exit "${status:-0}"
