#!/usr/bin/env bash
# make tidy's choice of files (tools/tidy.sh), run against compile commands written here and a
# stand-in for run-clang-tidy, so that it runs without clang-tidy installed. The repository sits in a
# folder whose name holds characters that mean something in a regular expression ("c++ [1].(a)"):
# the files under its src/ must be checked, every one of them and nothing else, among look-alikes
# that an unescaped filter would take, and a run that checks nothing must fail.
#
#   tests/tools/test_tidy.sh [path/to/tidy.sh]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tidy=${1:-$here/../../tools/tidy.sh}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

root="$tmp/c++ [1].(a)/strivelog"
build="$root/build-tidy"
mkdir -p "$build"

sources=(
    "$root/src/model/LogModel.cpp"
    "$root/src/app/App Merge.cpp"
    "$root/src/dialogs/Über.cpp"
    "$root/src/app/Relative.cpp" # written as a path relative to its compile command's folder
)
lookalikes=(
    "$tmp/cc 1Xa/strivelog/src/model/Decoy.cpp"           # what "c++ [1].(a)" matches unescaped
    "$tmp/copy$root/src/model/LogModel.cpp"               # the folder's path further along
    "$tmp/c++ [1].(a)/strivelog-old/src/model/LogModel.cpp" # a folder beside it, same start
    "$root/srcx/Other.cpp"
    "$root/tests/model/test_model.cpp"
    "$build/src/strivelog_core_autogen/mocs_compilation.cpp"
)

# compile_commands.json as CMake writes it, one entry per file.
write_db() {
    local f dir file first=1
    {
        echo "["
        for f in "$@"; do
            dir=$(dirname "$f")
            file=$f
            [[ $f == */Relative.cpp ]] && file=Relative.cpp
            ((first)) || echo ","
            first=0
            printf '{\n  "directory": "%s",\n  "command": "/usr/bin/c++ -c %s",\n  "file": "%s"\n}' "$dir" "$file" "$file"
        done
        echo
        echo "]"
    } >"$build/compile_commands.json"
}

# The stand-in: takes its files from the compile commands' paths (all-files) with the filter given
# as run-clang-tidy does (a search, the arguments joined by "|"), prints for each the command line
# and one finding as clang-tidy would, and notes which it checked. With python3 at hand the filter is
# also read by Python's regular expressions, the ones run-clang-tidy uses, which must agree.
# FAKE_MODE=nothing checks no file; FAKE_MODE=fails ends with status 1, as when a file does not compile.
cat >"$tmp/run-clang-tidy" <<'EOF'
#!/usr/bin/env bash
set -uo pipefail
filters=()
while [ $# -gt 0 ]; do
    case $1 in
    -j | -p) shift 2 ;;
    -quiet) shift ;;
    *) filters+=("$1"); shift ;;
    esac
done
joined=$(IFS='|'; echo "${filters[*]}")
: >"$FAKE_DIR/checked"
[ "${FAKE_MODE:-}" = nothing ] && exit 0
grep -E -- "$joined" "$FAKE_DIR/all-files" >"$FAKE_DIR/checked"
if command -v python3 >/dev/null; then
    python3 -c 'import re, sys
r = re.compile(sys.argv[1])
sys.stdout.write("".join(l for l in open(sys.argv[2], encoding="utf-8") if r.search(l.rstrip("\n"))))' \
        "$joined" "$FAKE_DIR/all-files" >"$FAKE_DIR/checked.python" || exit 3
    cmp -s "$FAKE_DIR/checked" "$FAKE_DIR/checked.python" || { echo "Python's reading of the filter differs"; exit 3; }
fi
while IFS= read -r f; do
    printf 'clang-tidy-14 --use-color -p=x -quiet %s\n' "$f"
    printf '%s:1:1: warning: a finding [bugprone-stand-in]\n' "$f"
done <"$FAKE_DIR/checked"
[ "${FAKE_MODE:-}" = fails ] && exit 1
exit 0
EOF
chmod +x "$tmp/run-clang-tidy"

failures=0
# name | files in the compile commands | stand-in's mode | status expected | text expected in the output
cases=(
    "sources among look-alikes|all|normal|0|clang-tidy checked 4 of the 4 files under $root/src/."
    "no file under src/|lookalikes|normal|1|clang-tidy would check nothing"
    "clang-tidy checks nothing|all|nothing|1|clang-tidy checked no file"
    "a file does not compile|all|fails|1|run-clang-tidy ended with status 1"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name files mode want_status want_text <<<"$c"
    if [ "$files" = all ]; then
        listed=("${sources[@]}" "${lookalikes[@]}")
    else
        listed=("${lookalikes[@]}")
    fi
    write_db "${listed[@]}"
    printf '%s\n' "${listed[@]}" >"$tmp/all-files"
    rm -f "$tmp/checked"
    out=$(FAKE_DIR=$tmp FAKE_MODE=$mode RUN_CLANG_TIDY=$tmp/run-clang-tidy bash "$tidy" "$root" "$build" 2 2>&1)
    status=$?
    problems=()
    [ "$status" = "$want_status" ] || problems+=("status $status, expected $want_status")
    grep -qF -- "$want_text" <<<"$out" || problems+=("no \"$want_text\" in the output")
    if [ "$mode" = normal ] && [ "$files" = all ]; then
        if ! diff <(printf '%s\n' "${sources[@]}" | sort) <(sort "$tmp/checked" 2>/dev/null) >"$tmp/diff"; then
            problems+=("checked other files than those under src/ ('<' missing, '>' extra):" "$(sed 's/^/  /' "$tmp/diff")")
        fi
        grep -qE '^ +4 bugprone-stand-in$' <<<"$out" || problems+=("the findings are not counted per check")
    fi
    if [ "$files" = lookalikes ] && [ -e "$tmp/checked" ]; then
        problems+=("run-clang-tidy ran although no file was selected")
    fi
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok:     $name"
    else
        failures=$((failures + 1))
        echo "FAILED: $name"
        printf '    %s\n' "${problems[@]}"
        echo "  tools/tidy.sh printed:"
        sed 's/^/    /' <<<"$out"
    fi
done
exit $((failures > 0))
