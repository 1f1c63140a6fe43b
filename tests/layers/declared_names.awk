# declared_names.awk: the reading of headers for no_upward_declarations.sh.
# Every file is a header of a layer's folder under root (set with a trailing "/"). The
# functions and variables it declares at namespace scope or in a class are printed as
# "D FOLDER NAME FILE:LINE", and those it defines inline at namespace scope (inline,
# constexpr or consteval) as "F FOLDER NAME". Both are read by statement, whatever
# their indentation, attributes or line breaks, each declarator of a statement, and
# named as the source writes them qualified by the namespaces and classes around them,
# without parameters. Bodies of functions, initialisers, enumerations, templates,
# operators, names of an unnamed namespace and preprocessor lines are passed over.

FNR == 1 {
    depth = 0
    kind[0] = "ns"
    name[0] = ""
    stmt = ""
    paren = 0
    inComment = 0
    inDirective = 0
    rel = index(FILENAME, root) == 1 ? substr(FILENAME, length(root) + 1) : FILENAME
    folder = rel
    sub(/\/.*/, "", folder)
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

# The position of the parenthesis that closes the one at p of s; past the end when
# none does.
function closing(s, p, n, c) {
    n = 0
    for (; p <= length(s); ++p) {
        c = substr(s, p, 1)
        if (c == "(") ++n
        else if (c == ")" && --n == 0) return p
    }
    return length(s) + 1
}

# s without its attributes, the access specifiers before it and the words whose
# parentheses hold no declarator (decltype(...), alignas(...), __attribute__((...)),
# noexcept(...), explicit(...), ...), all blanked: a declarator's parentheses are then
# the first left.
function plain(s, at, p) {
    while (match(s, /\[\[[^]]*\]\]/)) s = blank(s, RSTART, RLENGTH)
    while (match(s, /^[ \t\n]*(public|private|protected)[ \t\n]*:/) && substr(s, RSTART + RLENGTH, 1) != ":")
        s = blank(s, RSTART, RLENGTH)
    while (match(s, "(^|[^A-Za-z0-9_])(decltype|alignas|alignof|sizeof|noexcept|explicit|throw|" \
                    "typeof|__typeof__|__typeof|__attribute__|__attribute|__declspec)[ \t\n]*\\(")) {
        at = RSTART + (substr(s, RSTART, 1) ~ /[A-Za-z_]/ ? 0 : 1)
        p = closing(s, RSTART + RLENGTH - 1)
        s = blank(s, at, p - at + 1)
    }
    return s
}

# s with the arguments of its templates blanked, at the top level (cBox<void(int)>
# keeps no parenthesis); a "<" that nothing closes is left.
function templateArgsBlanked(s, n, i, c, j, angles, parens) {
    if (index(s, "<") == 0) return s
    n = length(s)
    parens = 0
    for (i = 1; i <= n; ++i) {
        c = substr(s, i, 1)
        if (c == "(") ++parens
        else if (c == ")") --parens
        if (c != "<" || parens != 0 || substr(s, 1, i - 1) !~ /[A-Za-z0-9_][ \t\n]*$/) continue
        angles = 0
        for (j = i; j <= n; ++j) {
            c = substr(s, j, 1)
            if (c == "(") ++parens
            else if (c == ")") --parens
            else if (parens == 0 && c == "<") ++angles
            else if (parens == 0 && c == ">" && --angles == 0) break
        }
        if (j > n) return s
        s = blank(s, i, j - i + 1)
        i = j
    }
    return s
}

# The position in s of the first of the characters chars outside parentheses,
# brackets and braces, or 0; a ":" of "::" does not count.
function topLevel(s, chars, n, i, c, d) {
    n = length(s)
    d = 0
    for (i = 1; i <= n; ++i) {
        c = substr(s, i, 1)
        if (d == 0 && index(chars, c) && (c != ":" || substr(s, i + 1, 1) != ":" && substr(s, i - 1, 1) != ":"))
            return i
        if (c == "(" || c == "[" || c == "{") ++d
        else if (c == ")" || c == "]" || c == "}") --d
    }
    return 0
}

# The name a declarator declares, left in declName (qualified as written, blanks
# removed; "" when it declares none), its position in d in declAt and whether it is a
# function in declFunction.
function declared(d, k, p, before, after, rest, skip) {
    declName = ""
    declFunction = 0
    if ((k = topLevel(d, "=")) > 0) d = substr(d, 1, k - 1)
    if ((k = topLevel(d, ":[")) > 0) d = substr(d, 1, k - 1)
    p = index(d, "(")
    if (p == 0) {
        if (!match(d, /(::)?([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*[ \t\n]*$/)) return
        declAt = RSTART
        declName = substr(d, RSTART, RLENGTH)
    } else {
        before = substr(d, 1, p - 1)
        after = substr(d, p + 1)
        # "(*NAME" or "(&NAME": a pointer to a function, or a function that returns one
        # when its parameters follow the name.
        if (match(after, /^[ \t\n]*(([*&]|[A-Za-z_][A-Za-z0-9_]*::\*)[ \t\n]*((const|volatile)[^A-Za-z0-9_])?[ \t\n]*)+/)) {
            skip = p + RLENGTH
            rest = substr(after, RLENGTH + 1)
            if (!match(rest, /^(::)?([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*/)) return
            declAt = skip + RSTART
            declName = substr(rest, RSTART, RLENGTH)
            declFunction = substr(rest, RLENGTH + 1) ~ /^[ \t\n]*\(/
        } else {
            if (!match(before, /(::)?([A-Za-z_][A-Za-z0-9_]*::)*(~[ \t\n]*)?[A-Za-z_][A-Za-z0-9_]*[ \t\n]*$/)) return
            declAt = RSTART
            declName = substr(before, RSTART, RLENGTH)
            declFunction = 1
        }
    }
    gsub(/[ \t\n]/, "", declName)
    if (declName ~ /^(void|bool|char|short|int|long|float|double|signed|unsigned|auto|const|volatile|struct|class|union|enum)$/)
        declName = ""
}

function lineAt(s, pos, prefix) {
    prefix = substr(s, 1, pos - 1)
    return stmtLine + gsub(/\n/, "", prefix)
}

# A statement that ended with ";" in a namespace or class, or the head of a body that
# opens at namespace scope (isBody): each declarator's name, declared, or defined inline
# (a definition that is not inline is in the library that compiles it, which need not
# be its folder's: the game's objects are defined by headers the front end includes).
function declarators(s, isBody, first, q, atNamespace, isInline, rest, off, k, piece, what, full) {
    s = plain(s)
    if (!match(s, /[A-Za-z_][A-Za-z0-9_]*/)) return
    first = substr(s, RSTART, RLENGTH)
    if (first ~ /^(template|typedef|using|static_assert|enum|namespace|concept|asm)$/) return
    if (s ~ /(^|[^A-Za-z0-9_])operator([^A-Za-z0-9_]|$)/) return
    if (s ~ /^[ \t\n]*(class|struct|union)[ \t\n]+[A-Za-z_][A-Za-z0-9_:]*[ \t\n]*$/) return
    q = qualifier(0)
    atNamespace = kind[depth] == "ns"
    if (first == "friend") {
        if (s ~ /friend[ \t\n]+(class|struct|union)[^A-Za-z0-9_]/) return
        q = qualifier(1)
        atNamespace = 0
    }
    if (index(q, "(anonymous namespace)")) return
    isInline = s ~ /(^|[^A-Za-z0-9_])(inline|constexpr|consteval)([^A-Za-z0-9_]|$)/
    if (isBody && !isInline) return
    s = templateArgsBlanked(s)
    off = 0
    rest = s
    for (;;) {
        k = topLevel(rest, ",")
        piece = k ? substr(rest, 1, k - 1) : rest
        declared(piece)
        if (declName != "") {
            full = substr(declName, 1, 2) == "::" ? substr(declName, 3) : q declName
            what = isBody || (atNamespace && !declFunction && isInline) ? "F" : "D"
            if (what == "F") print "F", folder, full
            else print "D", folder, full, rel ":" lineAt(s, off + declAt)
        }
        if (!k || isBody) return
        off += k
        rest = substr(rest, k + 1)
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
            if (kindNow == "block" && kind[depth] == "ns") declarators(stmt, 1)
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
            if (kind[depth] != "block") declarators(stmt, 0)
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
