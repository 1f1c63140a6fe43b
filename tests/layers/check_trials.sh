#!/bin/sh
# Usage: check_trials.sh CHECK_DIR CXX AR [NINJA]
# Trials of the layer checks in CHECK_DIR: each runs on a small tree of library
# folders (low/ below high/) that breaks its rule once, and must fail naming the place;
# the same tree mended must pass. The include check reads the records of the trees
# compiled by CXX, and also through NINJA's log when it is given. Prints each trial that
# went wrong and fails.
set -u
checks=$1
cxx=$2
ar=$3
ninja=${4:-}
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

# compile TREE: compiles the .cpp files of the tree's low/ and high/ into TREE.build with
# a release build's flags, keeping the compiler's record of each object beside it (by
# Ninja, when given, which also keeps it in its log), and lists there the folders'
# objects for the include check and their compile commands (compile_commands.json, as
# CMake exports them; Ninja's own too). The record of the file named by $unrecorded, when
# set, Ninja keeps empty. The paths are quoted in the commands, as a shell reads them, and
# escaped in Ninja's build lines.
compile() {
    out=$1.build
    rm -rf "$out"
    mkdir -p "$out"
    flags="-I'$1' -O3 -DNDEBUG -std=c++20"
    # shellcheck disable=SC2016
    printf 'rule cxx\n  command = %s %s -MD -MT $out -MF $out.d -o $out -c $in$after\n  depfile = $out.d\n  deps = gcc\n' \
        "'$cxx'" "$flags" >"$out/build.ninja"
    entry='['
    for folder in low high; do
        for source in "$1/$folder"/*.cpp; do
            object=$folder.${source##*/}.o
            echo "$folder object $out/$object" >>"$out/libraries"
            echo "build $(ninja_path "$out/$object"): cxx $(ninja_path "$source")" >>"$out/build.ninja"
            [ "$source" != "${unrecorded:-}" ] || echo "  after = && : >'$out/$object.d'" >>"$out/build.ninja"
            command="'$cxx' $flags -MD -MT '$object' -MF '$object.d' -o '$object' -c '$source'"
            printf '%s\n  {"directory": "%s", "command": "%s", "file": "%s"}' "$entry" "$out" "$command" "$source" \
                >>"$out/compile_commands.json"
            entry=,
            [ -n "$ninja" ] || (cd "$out" && sh -c "$command") || return 1
        done
    done
    echo ']' >>"$out/compile_commands.json"
    [ -z "$ninja" ] || "$ninja" -C "$out" -d keepdepfile >/dev/null
}
# ninja_path PATH: the path as a build line of Ninja names it.
ninja_path() {
    printf '%s' "$1" | sed -e 's/\$/$$/g' -e 's/ /$ /g' -e 's/:/$:/g'
}
# expect_includes PASS|FAIL TEXT [log]: the include check of the tree, compiled,
# reading the dependency files, and with log Ninja's log too.
expect_includes() {
    if ! compile "$tree"; then
        echo "trial wrong: the includes tree could not be compiled for \"$2\"" >&2
        failed=1
        return
    fi
    expect "$1" "$2" "$checks/no_upward_includes.sh" "$tree" "$tree.build" "$cxx" "$tree.build/libraries"
    [ -z "${3:-}" ] || [ -z "$ninja" ] || expect "$1" "$2" "$checks/no_upward_includes.sh" --ninja "$ninja" \
        "$tree" "$tree.build" "$cxx" "$tree.build/libraries"
}

# header FILE...: each file a header of its own (GCC takes headers of the same text
# for one under #pragma once).
header() {
    for file in "$@"; do printf '#pragma once\n// %s\n' "$file" >"$file"; done
}

# Includes, as the compiler read them, each case naming a header of its own: a header
# of the folder above, in either form, also by a path through "." or "..", read from the
# tree's root or from the including file's folder, whatever the directive's comments
# (inside it or before it, over two lines or after its path), a line continued, the
# digraph of "#" or a path a macro names; a header of tests/, one named .hpp or .inc.
tree=$tmp/includes
mkdir -p "$tree/low" "$tree/high" "$tree/tests"
printf '#include "low/low.h"\n' >"$tree/high/high.cpp"
header "$tree/low/low.h"
found=
: >"$tree/low/low.cpp"
while IFS='|' read -r lines header; do
    header "$tree/$header"
    # shellcheck disable=SC2059
    printf "$lines\n" "$header" >>"$tree/low/low.cpp"
    found="$found${found:+
}low/ reads $header, a header of ${header%%/*}/, a folder above it: low/low.cpp > $header"
done <<'EOF'
#include <climits>\n#include <sys/types.h>\n#include <%s>|high/angled.h
#include "%s"|high/quoted.h
#include "low/../%s"|high/back.h
#include <low/../%s>|high/angled_back.h
#include "../%s"|high/beside.h
#include "./../%s"|high/here_beside.h
#include "low/./../%s"|high/here_back.h
#/**/include "%s"|high/comment_inside.h
#include \\\n"%s"|high/continued.h
%%:include "%s"|high/digraph.h
/* the folder above:\n */ #include "%s"|high/comment_before.h
#define HIGH "%s"\n#include HIGH|high/macro.h
#include "%s" /* why,\n*/|high/comment_after.h
#include /* the folder\n above */ "%s"|high/comment_over_lines.h
#include "%s"|tests/test.h
#include "%s"|high/header.hpp
#include "%s"|high/header.inc
EOF
expect_includes FAIL "$found"
# A header of the folder above that one of the folder's headers includes, and the
# headers of the folder that none of its files read (only the folder above includes
# them), or that cannot be read alone.
rm -f "$tree"/low/*
printf '#include "low/through.hpp"\n' >"$tree/low/low.cpp"
printf '#include "low/alone.h"\n#include "low/alone.hpp"\n#include "low/alone.inc"\n' >"$tree/high/high.cpp"
found=
for header in through.hpp alone.h alone.hpp alone.inc; do
    printf '#pragma once\n#include "high/%s.h"\n' "${header%.*}_${header#*.}" >"$tree/low/$header"
    header "$tree/high/${header%.*}_${header#*.}.h"
    found="$found${found:+
}low/ reads high/${header%.*}_${header#*.}.h, a header of high/, a folder above it: low/$header > high/${header%.*}_${header#*.}.h"
done
expect_includes FAIL "$(echo "$found" | sed 's|: low/through.hpp|: low/low.cpp > low/through.hpp|')" log
printf '#ifndef HIGH\n#error not alone\n#endif\n' >"$tree/low/alone.inc"
printf '#define HIGH\n#include "low/alone.inc"\n' >"$tree/high/high.cpp"
expect_includes FAIL "the compiler cannot read the headers of low/ that none of its files read
#error not alone"
# Such headers are read with the whole flags of a unit of their folder: what a release
# build's NDEBUG lets through, or the C++20 standard its flags ask for, is read.
rm -f "$tree"/low/* "$tree"/high/*
: >"$tree/low/low.cpp"
printf '#include "low/release.h"\n#include "low/standard.h"\n' >"$tree/high/high.cpp"
printf '#pragma once\n#ifdef NDEBUG\n#include "high/release_only.h"\n#endif\n' >"$tree/low/release.h"
printf '#pragma once\n#if __cplusplus >= 202002L\n#include "high/standard_only.h"\n#endif\n' >"$tree/low/standard.h"
header "$tree/high/release_only.h" "$tree/high/standard_only.h"
expect_includes FAIL "low/ reads high/release_only.h, a header of high/, a folder above it: low/release.h > high/release_only.h
low/ reads high/standard_only.h, a header of high/, a folder above it: low/standard.h > high/standard_only.h" log
# Without the folder's compile commands they are not read.
echo '[]' >"$tree.build/compile_commands.json"
expect FAIL "cannot be read alone without the flags of one of its units: the commands of $tree.build/compile_commands.json hold none of its objects" \
    "$checks/no_upward_includes.sh" "$tree" "$tree.build" "$cxx" "$tree.build/libraries"
rm "$tree.build/compile_commands.json"
expect FAIL "keeps no compile commands (no $tree.build/compile_commands.json" \
    "$checks/no_upward_includes.sh" "$tree" "$tree.build" "$cxx" "$tree.build/libraries"
mv "$tree/high/release_only.h" "$tree/high/standard_only.h" "$tree/low/"
sed -i 's|"high/|"low/|' "$tree/low/release.h" "$tree/low/standard.h"
expect_includes PASS "" log
# Lines in a comment or a raw string are no directives.
rm -f "$tree"/low/* "$tree"/high/*
header "$tree/low/low.h" "$tree/high/high.h"
printf '#include <sys/types.h>\n#include "low/low.h"\n#include "low.h"\n#include "../low/low.h"\n' \
    >"$tree/low/low.cpp"
printf '/*\n#include "high/high.h"\n*/\nconst char* kText = R"(\n#include "high/high.h"\n)";\n' \
    >>"$tree/low/low.cpp"
printf '#include <low/low.h>\n#include "../low/low.h"\n#include "high/high.h"\n' >"$tree/high/high.cpp"
expect_includes PASS "" log
# The check says when the build kept no record of an object, or an empty one.
: >"$tree.build/low.low.cpp.o.d"
expect FAIL "keeps no record of the headers $tree.build/low.low.cpp.o read (an empty $tree.build/low.low.cpp.o.d)" \
    "$checks/no_upward_includes.sh" "$tree" "$tree.build" "$cxx" "$tree.build/libraries"
rm -f "$tree.build/low.low.cpp.o.d"
expect FAIL "keeps no record of the headers $tree.build/low.low.cpp.o read (no $tree.build/low.low.cpp.o.d)" \
    "$checks/no_upward_includes.sh" "$tree" "$tree.build" "$cxx" "$tree.build/libraries"
if [ -n "$ninja" ]; then
    rm -f "$tree.build/.ninja_deps"
    expect FAIL "keeps no record of the headers $tree.build/low.low.cpp.o read (none in Ninja's log)" \
        "$checks/no_upward_includes.sh" --ninja "$ninja" "$tree" "$tree.build" "$cxx" "$tree.build/libraries"
    unrecorded=$tree/low/low.cpp
    if compile "$tree"; then
        expect FAIL "keeps no record of the headers $tree.build/low.low.cpp.o read (an empty one in Ninja's log)" \
            "$checks/no_upward_includes.sh" --ninja "$ninja" "$tree" "$tree.build" "$cxx" "$tree.build/libraries"
    else
        echo "trial wrong: the includes tree could not be compiled with an empty record" >&2
        failed=1
    fi
    unrecorded=
fi

# A header that is a link is read as the compiler reads it, through to the file it
# names wherever that is, and so is a header of a linked folder: the upward include of
# either, read alone as no file includes them, is found. A header that is a link to no
# file fails the check, named.
rm -rf "$tree"/low/* "$tree"/high/*
mkdir -p "$tmp/outside/folder"
: >"$tree/low/low.cpp"
: >"$tree/high/high.cpp"
printf '#pragma once\n#include "high/linked.h"\n' >"$tmp/outside/linked.h"
printf '#pragma once\n#include "high/deep.h"\n' >"$tmp/outside/folder/deep.h"
ln -s "$tmp/outside/linked.h" "$tree/low/link.h"
ln -s "$tmp/outside/folder" "$tree/low/folder"
header "$tree/high/linked.h" "$tree/high/deep.h"
expect_includes FAIL "low/ reads high/linked.h, a header of high/, a folder above it: low/link.h > high/linked.h
low/ reads high/deep.h, a header of high/, a folder above it: low/folder/deep.h > high/deep.h" log
sed -i 's|"high/|"low/|' "$tmp/outside/linked.h" "$tmp/outside/folder/deep.h"
mv "$tree/high/linked.h" "$tree/high/deep.h" "$tree/low/"
expect_includes PASS "" log
ln -s nowhere.h "$tree/low/gone.h"
expect_includes FAIL "low/gone.h: a header that is a link to no file (nowhere.h)
the headers of the folders under $tree cannot all be listed and read" log
rm "$tree/low/gone.h"

# Declarations: a function, a variable, a member function, a static member and a
# function of a namespace declared below and defined only above, at file scope or
# indented, behind an attribute or over two lines; members of classes whose heads
# carry an alignment or attribute, a static member of a decltype, the second of two
# declarators, a function whose return type holds parentheses, a member defined inline
# in a header above, a name in parentheses, a declaration after character literals
# with a prefix and a raw string holding a quote and a brace, a destructor marked
# override, and declarations of headers named .hpp and .inc or with a blank in their
# name. A name both define (an overload below, or inline in both), a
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
int (RunFrame)();  // defined above
const wchar_t kBrace = L'{';
inline constexpr auto kParen = u8'(';
const char* const kRaw = R"(a " and { )";
int After(int n);  // defined above
struct cBase {
    virtual ~cBase();
};
struct cDerived : cBase { ~cDerived() override; };  // defined above
EOF
printf '#pragma once\nint Hpp(int n);  // defined above\n' >"$tree/low/low.hpp"
printf '#pragma once\nint Blank(int n);  // defined above\n' >"$tree/low/a blank.h"
printf 'int Inc(int n);  // defined above\n' >"$tree/low/low.inc"
cat >"$tree/low/low.cpp" <<'EOF'
#include "low/low.h"
cBase::~cBase() {}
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
int RunFrame() { return 1; }
int After(int n) { return n; }
cDerived::~cDerived() {}
int Hpp(int n) { return n; }
int Inc(int n) { return n; }
int Blank(int n) { return n; }
EOF
build() {
    for lib in low:low/low high:high/high; do
        "$cxx" -std=c++20 -c -I"$tree" -o "$tree/${lib%%:*}.o" "$tree/${lib#*:}.cpp" &&
            rm -f "$tree/lib${lib%%:*}.a" && "$ar" rcs "$tree/lib${lib%%:*}.a" "$tree/${lib%%:*}.o" || return 1
    done
}
if build; then
    set -- "low=$tree/liblow.a" "high=$tree/libhigh.a"
    expect FAIL "low/a blank.h:2 declares Blank, which high, a layer above it, defines
low/low.h:4 declares Upward, which high, a layer above it, defines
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
low/low.h:30 declares Boxed, which high
low/low.h:33 declares RunFrame, which high
low/low.h:37 declares After, which high
low/low.h:41 declares cDerived::~cDerived, which high
low/low.hpp:2 declares Hpp, which high
low/low.inc:1 declares Inc, which high" "$checks/no_upward_declarations.sh" "$tree" "$@"
    expect PASS "" "$checks/no_upward_declarations.sh" "$tree" --open low/low.h low/low.hpp low/low.inc \
        "low/a blank.h" "$@"
    # The declarations moved to the layer that defines them.
    sed -i -e "/defined above/d" -e '/^    int$/d' "$tree/low/low.h" "$tree/low/low.hpp" "$tree/low/low.inc" \
        "$tree/low/a blank.h"
    printf '#pragma once\nint Upward(int n);\nextern int g_nUpward;\nint Indented(int n);\n' >"$tree/high/high.h"
    expect PASS "" "$checks/no_upward_declarations.sh" "$tree" "$@"
    # A header that is a link is read through to the file it names; a link to no file
    # fails, named.
    printf '#pragma once\nint Upward(int n);  // defined above\n' >"$tmp/outside/declares.h"
    ln -s "$tmp/outside/declares.h" "$tree/low/linked.h"
    expect FAIL "low/linked.h:2 declares Upward, which high, a layer above it, defines" \
        "$checks/no_upward_declarations.sh" "$tree" "$@"
    rm "$tree/low/linked.h"
    ln -s nowhere.h "$tree/low/gone.h"
    expect FAIL "low/gone.h: a header that is a link to no file (nowhere.h)
the headers of the folders under $tree cannot all be listed and read" "$checks/no_upward_declarations.sh" "$tree" "$@"
    rm "$tree/low/gone.h"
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
# A file it cannot read, or a folder it cannot list, fails it, named.
ln -s nowhere "$tree/high/gone.cpp"
expect FAIL "$tree/high/gone.cpp: No such file
grep cannot read files of high/" "$checks/back_end_queries.sh" "$tree" high
rm "$tree/high/gone.cpp"
expect FAIL "$tree/gone
No such file
the files of gone/ cannot be listed" "$checks/back_end_queries.sh" "$tree" high gone

# Under a folder whose name holds a blank, as a checkout's may, with blanks in the
# names of a unit, an object and headers: an upward include is still found, through the
# compiler's records and through a header read alone by its folder's flags, and a back
# end asked about without the queries.
tree="$tmp/a folder/includes"
mkdir -p "$tree/low" "$tree/high"
header "$tree/low/low.h" "$tree/high/a header.h" "$tree/high/read alone.h"
printf '#include "high/a header.h"\n' >"$tree/low/a unit.cpp"
printf '#pragma once\n#include "high/read alone.h"\n' >"$tree/low/only above.h"
printf '#include "low/only above.h"\n' >"$tree/high/high.cpp"
expect_includes FAIL "low/ reads high/a header.h, a header of high/, a folder above it: low/a unit.cpp > high/a header.h
low/ reads high/read alone.h, a header of high/, a folder above it: low/only above.h > high/read alone.h" log
printf '#include "low/low.h"\n' >"$tree/low/a unit.cpp"
printf '#pragma once\n#include "low/low.h"\n' >"$tree/low/only above.h"
expect_includes PASS "" log
tree="$tmp/a folder/back_end"
mkdir -p "$tree/high"
printf 'void Paint() {\n    if (FrameBackEnd() == 2) Draw();\n}\n' >"$tree/high/a file.cpp"
expect FAIL "high/a file.cpp:2 asks about the back end" "$checks/back_end_queries.sh" "$tree" high
printf 'void Paint() {\n    if (IsDirect3D()) Draw();\n}\n' >"$tree/high/a file.cpp"
expect PASS "" "$checks/back_end_queries.sh" "$tree" high

exit $failed
