# declared_names.awk: the reading of headers for no_upward_declarations.sh.
# The first file holds "NAME UPPER" lines: names defined only by a layer above and that
# layer. Every later file is a header; the names it declares at namespace scope or in a
# class are read by statement, whatever their indentation, attributes or line breaks,
# qualified by the namespaces and classes around them, and each one of the first file
# is reported as "FILE:LINE declares NAME, which UPPER, a layer above it, defines".
# Bodies of functions, initialisers, enumerations and templates are passed over. Set
# root to the tree's folder with a trailing "/" to report paths below it.

FNR == NR {
    if (!($1 in upperOf)) upperOf[$1] = $2
    next
}

FNR == 1 {
    depth = 0
    kind[0] = "ns"
    name[0] = ""
    stmt = ""
    paren = 0
    inComment = 0
    inDirective = 0
}

function report(what, line, rel) {
    if (!(what in upperOf)) return
    rel = index(FILENAME, root) == 1 ? substr(FILENAME, length(root) + 1) : FILENAME
    print rel ":" line " declares " what ", which " upperOf[what] ", a layer above it, defines"
}

# The qualifier of names declared in the innermost scope: "ns::cClass::" (classes left
# out when namespacesOnly, as for a friend).
function qualifier(namespacesOnly, i, q) {
    q = ""
    for (i = 1; i <= depth; ++i) {
        if (name[i] == "" || (namespacesOnly && kind[i] == "class")) continue
        q = q name[i] "::"
    }
    return q
}

# s with its characters from..from+len-1 made blanks, line breaks kept.
function blank(s, from, len, i, out, c) {
    out = substr(s, 1, from - 1)
    for (i = from; i < from + len; ++i) {
        c = substr(s, i, 1)
        out = out (c == "\n" ? "\n" : " ")
    }
    return out substr(s, from + len)
}

# s without its attributes and the access specifiers before it, both blanked.
function plain(s) {
    while (match(s, /\[\[[^]]*\]\]/)) s = blank(s, RSTART, RLENGTH)
    while (match(s, /^[ \t\n]*(public|private|protected)[ \t\n]*:/) && substr(s, RSTART + RLENGTH, 1) != ":")
        s = blank(s, RSTART, RLENGTH)
    return s
}

function lineAt(s, pos, prefix) {
    prefix = substr(s, 1, pos - 1)
    return stmtLine + gsub(/\n/, "", prefix)
}

# Each word of s, qualified by q: the names of a declaration of variables.
function reportWords(s, q, rest, off) {
    off = 0
    rest = s
    while (match(rest, /[A-Za-z_][A-Za-z0-9_]*/)) {
        report(q substr(rest, RSTART, RLENGTH), lineAt(s, off + RSTART))
        off += RSTART + RLENGTH - 1
        rest = substr(rest, RSTART + RLENGTH)
    }
}

# The position of the parenthesis that closes the one at p of s.
function closing(s, p, n, c) {
    n = 0
    for (; p <= length(s); ++p) {
        c = substr(s, p, 1)
        if (c == "(") ++n
        else if (c == ")" && --n == 0) return p
    }
    return length(s)
}

# A statement that ended with ";" in a namespace or class: a function names itself
# before its first parenthesis (past decltype(...), alignas(...), __attribute__((...)));
# anything else, an extern declaration and a pointer to a function declare their words.
function declaration(s, first, q, p, k, at, before, word, after) {
    s = plain(s)
    if (!match(s, /[^ \t\n]/)) return
    match(s, /[A-Za-z_][A-Za-z0-9_]*/)
    first = RSTART ? substr(s, RSTART, RLENGTH) : ""
    if (first == "template" || first == "typedef" || first == "using" || first == "static_assert" ||
        first == "enum" || first == "namespace")
        return
    q = qualifier(0)
    if (first == "friend") {
        if (s ~ /friend[ \t\n]+(class|struct|union)[^A-Za-z0-9_]/) return
        q = qualifier(1)
    }
    if (first == "extern" || index(s, "(") == 0) {
        reportWords(s, q)
        return
    }
    p = 0
    while ((k = index(substr(s, p + 1), "(")) > 0) {
        p += k
        before = substr(s, 1, p - 1)
        if (!match(before, /~?[A-Za-z_][A-Za-z0-9_]*[ \t\n]*$/)) return
        at = RSTART
        word = substr(before, RSTART, RLENGTH)
        sub(/[ \t\n]*$/, "", word)
        if (word == "decltype" || word == "alignas" || word == "__attribute__" || word == "noexcept") {
            p = closing(s, p)
            continue
        }
        if (word == "operator") return
        after = substr(s, p + 1)
        if (after ~ /^[ \t\n]*[*&]/) {
            reportWords(s, q)
            return
        }
        report(q word, lineAt(s, at))
        return
    }
}

# The scope a "{" opens after head in a namespace or class: "class" (with its name),
# "ns" (with its name; an extern "C" block is one without a name), or "block".
function opening(head, h) {
    h = plain(head)
    sub(/^[ \t\n]+/, "", h)
    sub(/[ \t\n]+$/, "", h)
    scopeName = ""
    if (match(h, /^(inline[ \t\n]+)?namespace([ \t\n]+[A-Za-z_][A-Za-z0-9_:]*)?$/)) {
        sub(/^(inline[ \t\n]+)?namespace[ \t\n]*/, "", h)
        scopeName = h == "" ? "(anonymous namespace)" : h
        return "ns"
    }
    if (h ~ /^extern[ \t\n]*""$/) return "ns"
    if (match(h, /^(class|struct|union)[ \t\n]+[A-Za-z_][A-Za-z0-9_:]*/)) {
        scopeName = substr(h, RSTART, RLENGTH)
        sub(/^(class|struct|union)[ \t\n]+/, "", scopeName)
        h = substr(h, RLENGTH + 1)
        if (h ~ /^[ \t\n]*(final[ \t\n]*)?($|:[^:])/) return "class"
        scopeName = ""
    }
    return "block"
}

# A line: comments, string and character literals and preprocessor lines are passed
# over; the rest goes, character by character, to the statement of the scope it is in.
{
    line = $0
    if (inDirective) {
        inDirective = line ~ /\\$/
        next
    }
    if (!inComment && line ~ /^[ \t]*#/) {
        inDirective = line ~ /\\$/
        next
    }
    n = length(line)
    for (i = 1; i <= n; ++i) {
        c = substr(line, i, 1)
        if (inComment) {
            if (c == "*" && substr(line, i + 1, 1) == "/") {
                inComment = 0
                ++i
            }
            continue
        }
        if (c == "/" && substr(line, i + 1, 1) == "/") break
        if (c == "/" && substr(line, i + 1, 1) == "*") {
            inComment = 1
            ++i
            continue
        }
        if (c == "\"" || (c == "'" && substr(line, i - 1, 1) !~ /[A-Za-z0-9_]/)) {
            for (++i; i <= n && substr(line, i, 1) != c; ++i)
                if (substr(line, i, 1) == "\\") ++i
            c = c c
        } else if (c == "(") {
            ++paren
        } else if (c == ")") {
            if (paren > 0) --paren
        } else if (paren == 0 && c == "{") {
            kindNow = kind[depth] == "block" ? "block" : opening(stmt)
            ++depth
            kind[depth] = kindNow
            name[depth] = kindNow == "block" ? "" : scopeName
            stmt = ""
            continue
        } else if (paren == 0 && c == "}") {
            if (depth > 0) --depth
            stmt = ""
            continue
        } else if (paren == 0 && c == ";") {
            if (kind[depth] != "block") declaration(stmt)
            stmt = ""
            continue
        }
        if (kind[depth] == "block") continue
        if (stmt == "") {
            if (c ~ /[ \t]/) continue
            stmtLine = FNR
        }
        stmt = stmt c
    }
    if (stmt != "") stmt = stmt "\n"
}
