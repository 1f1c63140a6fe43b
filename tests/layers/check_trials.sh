#!/bin/sh
# Usage: check_trials.sh CHECK_DIR CXX AR
# Trials of the layer checks in CHECK_DIR: each runs on a small tree of library
# folders (low/ below high/) that breaks its rule once, and must fail naming the place;
# the same tree mended must pass. Prints each trial that went wrong and fails.
set -u
checks=$1
cxx=$2
ar=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# expect PASS|FAIL TEXT CHECK ARGS...: runs the check, which must pass, or fail with
# each line of TEXT in its message.
expect() {
    want=$1
    text=$2
    shift 2
    if sh "$@" >"$tmp/out" 2>&1; then got=PASS; else got=FAIL; fi
    missing=
    if [ "$want" = FAIL ]; then
        missing=$(printf '%s\n' "$text" | while IFS= read -r line; do
            grep -qF -- "$line" "$tmp/out" || echo x
        done)
    fi
    if [ "$got" != "$want" ] || [ -n "$missing" ]; then
        echo "trial wrong: $* gave $got, wanted $want${text:+ naming \"$text\"}:" >&2
        sed 's/^/    /' "$tmp/out" >&2
        failed=1
    fi
}

# Includes: a header of the folder above, in either form, also by a path through "."
# or "..", read from the tree's root or from the including file's folder; outside
# libraries' headers are no folder of the tree, and a header of the file's own folder
# named alone is its own.
tree=$tmp/includes
mkdir -p "$tree/low" "$tree/high"
echo '#pragma once' >"$tree/high/high.h"
echo '#pragma once' >"$tree/low/low.h"
for form in '<high/high.h>' '"high/high.h"' '"low/../high/high.h"' '<low/../high/high.h>' '"../high/high.h"' \
    '"./../high/high.h"' '"low/./../high/high.h"'; do
    printf '#include <vector>\n#include <sys/types.h>\n#include %s\n' "$form" >"$tree/low/low.cpp"
    expect FAIL "low/low.cpp:3 includes a header of high/" "$checks/no_upward_includes.sh" "$tree" low high
done
# The directive as the preprocessor reads it, named where it begins: a comment inside it
# or before it, a line continued, the digraph of "#"; and a path that a macro names.
while IFS='|' read -r lines found; do
    # shellcheck disable=SC2059
    printf "#include <vector>\n#include <sys/types.h>\n$lines\n" >"$tree/low/low.cpp"
    expect FAIL "$found" "$checks/no_upward_includes.sh" "$tree" low high
done <<'EOF'
#/**/include "high/high.h"|low/low.cpp:3 includes a header of high/
#include \\\n"high/high.h"|low/low.cpp:3 includes a header of high/
%%:include "high/high.h"|low/low.cpp:3 includes a header of high/
/* the folder above:\n */ #include "high/high.h"|low/low.cpp:4 includes a header of high/
#define HIGH "high/high.h"\n#include HIGH|low/low.cpp:4 includes a path that is not a plain
EOF
# Lines in a comment or a raw string are no directives.
printf '#include <sys/types.h>\n#include "low/low.h"\n#include "low.h"\n#include "../low/low.h"\n' \
    >"$tree/low/low.cpp"
printf '/*\n#include "high/high.h"\n*/\nconst char* kText = R"(\n#include "high/high.h"\n)";\n' \
    >>"$tree/low/low.cpp"
printf '#include <low/low.h>\n#include "../low/low.h"\n' >"$tree/high/high.cpp"
expect PASS "" "$checks/no_upward_includes.sh" "$tree" low high

# Declarations: a function, a variable, a member function, a static member and a
# function of a namespace declared below and defined only above, at file scope or
# indented, behind an attribute or over two lines; members of classes whose heads
# carry an alignment or attribute, a static member of a decltype, the second of two
# declarators, a function whose return type holds parentheses, a member defined inline
# in a header above. A name both define (an overload below, or inline in both), a
# member whose name a function above has, one declared where it is defined and what an
# inline body calls pass.
tree=$tmp/declarations
mkdir -p "$tree/low" "$tree/high"
cat >"$tree/low/low.h" <<'EOF'
#pragma once
int Own();
int Shared(int n);
int Upward(int n);  // defined above
extern int g_nUpward;  // defined above
struct cLow {
    int Method(int n);
    int Inline() { return Upward(1); }
    int Drawn(int n) const;  // defined above
    static int s_nUpward;    // defined above
};
namespace space {
    [[nodiscard]] int Spaced(int n);  // defined above
}
    int
    Indented(int n);  // defined above
struct alignas(16) cAligned {
    int Aligned(int n);  // defined above
};
struct __attribute__((aligned(16))) cAttributed {
    int Attributed(int n);  // defined above
};
struct cTyped {
    static decltype(0) s_nTyped;  // defined above
    int Method(int n);  // defined above, inline in a header
};
int First(int n), Second(int n);  // defined above
template <class T>
struct cBox {};
cBox<void(int)> Boxed();  // defined above
int Twice(int n);
inline int Twice(int n) { return 2 * n; }
EOF
cat >"$tree/low/low.cpp" <<'EOF'
#include "low/low.h"
int Own() { return 1; }
int Shared(int n) { return n; }
int cLow::Method(int n) { return n; }
int First(int n) { return n; }
EOF
cat >"$tree/high/high.h" <<'EOF'
#pragma once
#include "low/low.h"
inline int cTyped::Method(int n) { return n; }
inline int Twice(double d) { return static_cast<int>(2 * d); }
EOF
cat >"$tree/high/high.cpp" <<'EOF'
#include "high/high.h"
int Shared(double d) { return static_cast<int>(d); }
int Method(double d) { return static_cast<int>(d); }
int Upward(int n) { return n + 1; }
int g_nUpward = 0;
int cLow::Drawn(int n) const { return n; }
int cLow::s_nUpward = 0;
int space::Spaced(int n) { return n; }
int Indented(int n) { return n; }
int cAligned::Aligned(int n) { return n; }
int cAttributed::Attributed(int n) { return n; }
decltype(0) cTyped::s_nTyped = 0;
int Second(int n) { return n; }
cBox<void(int)> Boxed() { return {}; }
EOF
build() {
    for lib in low:low/low high:high/high; do
        "$cxx" -c -I"$tree" -o "$tree/${lib%%:*}.o" "$tree/${lib#*:}.cpp" &&
            rm -f "$tree/lib${lib%%:*}.a" && "$ar" rcs "$tree/lib${lib%%:*}.a" "$tree/${lib%%:*}.o" || return 1
    done
}
if build; then
    libs="low=$tree/liblow.a high=$tree/libhigh.a"
    # shellcheck disable=SC2086
    expect FAIL "low/low.h:4 declares Upward, which high, a layer above it, defines
low/low.h:5 declares g_nUpward, which high
low/low.h:9 declares cLow::Drawn, which high
low/low.h:10 declares cLow::s_nUpward, which high
low/low.h:13 declares space::Spaced, which high
low/low.h:16 declares Indented, which high
low/low.h:18 declares cAligned::Aligned, which high
low/low.h:21 declares cAttributed::Attributed, which high
low/low.h:24 declares cTyped::s_nTyped, which high
low/low.h:25 declares cTyped::Method, which high
low/low.h:27 declares Second, which high
low/low.h:30 declares Boxed, which high" "$checks/no_upward_declarations.sh" "$tree" $libs
    # shellcheck disable=SC2086
    expect PASS "" "$checks/no_upward_declarations.sh" "$tree" --open low/low.h $libs
    # The declarations moved to the layer that defines them.
    grep -v -e "defined above" -e '^    int$' "$tree/low/low.h" >"$tree/low/mended.h" &&
        mv "$tree/low/mended.h" "$tree/low/low.h"
    printf '#pragma once\nint Upward(int n);\nextern int g_nUpward;\nint Indented(int n);\n' >"$tree/high/high.h"
    # shellcheck disable=SC2086
    expect PASS "" "$checks/no_upward_declarations.sh" "$tree" $libs
else
    echo "trial wrong: the declarations' trial libraries could not be built" >&2
    failed=1
fi

# The back end: a folder above the graphics library that asks the shell's hook, or
# the frame graphics' hook behind it, or tests a control record, in place of the
# queries; writing through a record and filling the hook pass.
tree=$tmp/back_end
mkdir -p "$tree/high"
for ask in 'FrameBackEnd() == 2' 'FrameGraphics().pfnBackEnd() == 2' 'g.pfnBackEnd () == 2' \
    '(*g.pfnBackEnd)() == 2' 'g.pfnBackEnd == nullptr' 'lpDTCon != nullptr' '!lpDDCon'; do
    printf 'void Paint() {\n    if (%s) Draw();\n}\n' "$ask" >"$tree/high/high.cpp"
    expect FAIL "high/high.cpp:2 asks about the back end" "$checks/back_end_queries.sh" "$tree" high
done
printf 'void Key() {\n    if (IsDirect3D()) lpDTCon->nKey = 1;\n    g.pfnBackEnd = BackEnd;\n}\n' \
    >"$tree/high/high.cpp"
expect PASS "" "$checks/back_end_queries.sh" "$tree" high

exit $failed
