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
# TEXT in its message.
expect() {
    want=$1
    text=$2
    shift 2
    if sh "$@" >"$tmp/out" 2>&1; then got=PASS; else got=FAIL; fi
    if [ "$got" != "$want" ] || { [ "$want" = FAIL ] && ! grep -qF "$text" "$tmp/out"; }; then
        echo "trial wrong: $* gave $got, wanted $want${text:+ naming \"$text\"}:" >&2
        sed 's/^/    /' "$tmp/out" >&2
        failed=1
    fi
}

# Includes: a header of the folder above, in either form; outside libraries' headers
# are no folder of the tree.
tree=$tmp/includes
mkdir -p "$tree/low" "$tree/high"
echo '#pragma once' >"$tree/high/high.h"
for form in '<high/high.h>' '"high/high.h"'; do
    printf '#include <vector>\n#include <sys/types.h>\n#include %s\n' "$form" >"$tree/low/low.cpp"
    expect FAIL "low/low.cpp:3 includes a header of high/" "$checks/no_upward_includes.sh" "$tree" low high
done
printf '#include <sys/types.h>\n#include "low/low.h"\n' >"$tree/low/low.cpp"
printf '#include <low/low.h>\n' >"$tree/high/high.cpp"
expect PASS "" "$checks/no_upward_includes.sh" "$tree" low high

# Declarations: a function and a variable declared below and defined only above; a
# name both define (an overload below) and one declared where it is defined pass.
tree=$tmp/declarations
mkdir -p "$tree/low" "$tree/high"
cat >"$tree/low/low.h" <<'EOF'
#pragma once
int Own();
int Shared(int n);
int Upward(int n);  // defined above
extern int g_nUpward;
struct cLow {
    int Method(int n);
};
EOF
cat >"$tree/low/low.cpp" <<'EOF'
#include "low/low.h"
int Own() { return 1; }
int Shared(int n) { return n; }
int cLow::Method(int n) { return n; }
EOF
cat >"$tree/high/high.cpp" <<'EOF'
int Shared(double d) { return static_cast<int>(d); }
int Upward(int n) { return n + 1; }
int g_nUpward = 0;
EOF
build() {
    for folder in low high; do
        "$cxx" -c -I"$tree" -o "$tree/$folder.o" "$tree/$folder/$folder.cpp" &&
            rm -f "$tree/lib$folder.a" && "$ar" rcs "$tree/lib$folder.a" "$tree/$folder.o" || return 1
    done
}
if build; then
    libs="low=$tree/liblow.a high=$tree/libhigh.a"
    # shellcheck disable=SC2086
    expect FAIL "low/low.h:4 declares Upward, which high, a layer above it, defines" \
        "$checks/no_upward_declarations.sh" "$tree" $libs
    expect FAIL "low/low.h:5 declares g_nUpward, which high" "$checks/no_upward_declarations.sh" "$tree" $libs
    expect PASS "" "$checks/no_upward_declarations.sh" "$tree" --open low/low.h $libs
    # The declarations moved to the layer that defines them.
    grep -v -e Upward "$tree/low/low.h" >"$tree/low/mended.h" && mv "$tree/low/mended.h" "$tree/low/low.h"
    printf '#pragma once\nint Upward(int n);\nextern int g_nUpward;\n' >"$tree/high/high.h"
    expect PASS "" "$checks/no_upward_declarations.sh" "$tree" $libs
else
    echo "trial wrong: the declarations' trial libraries could not be built" >&2
    failed=1
fi

# The back end: a folder above the graphics library that asks the shell's hook, or
# tests a control record, in place of the queries; writing through a record passes.
tree=$tmp/back_end
mkdir -p "$tree/high"
for ask in 'FrameBackEnd() == 2' 'lpDTCon != nullptr' '!lpDDCon'; do
    printf 'void Paint() {\n    if (%s) Draw();\n}\n' "$ask" >"$tree/high/high.cpp"
    expect FAIL "high/high.cpp:2 asks about the back end" "$checks/back_end_queries.sh" "$tree" high
done
printf 'void Key() {\n    if (IsDirect3D()) lpDTCon->nKey = 1;\n}\n' >"$tree/high/high.cpp"
expect PASS "" "$checks/back_end_queries.sh" "$tree" high

exit $failed
