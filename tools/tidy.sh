#!/usr/bin/env bash
# make tidy's run of clang-tidy over the program's own sources, once the Makefile has configured the
# folder of compile commands:
#
#   tools/tidy.sh ROOT BUILD_DIR [JOBS]
#
# The files are those of BUILD_DIR/compile_commands.json under ROOT/src/, picked by comparing the
# paths as text. run-clang-tidy takes its files as a regular expression over the same paths; the
# one it is given is ROOT/src/ with every character that means something in a regular expression
# escaped, so that a folder named "c++", "[1]" or "a.b" matches itself and nothing else.
#
# It fails when no file is selected, when clang-tidy checked none or fewer than selected (a filter
# that matches nothing would otherwise report no finding and pass), and when a file did not compile
# (none of its checks ran). Findings do not fail it: some checks are style advice. They are counted
# per check at the end, a header's finding once however many files include it.
#
# run-clang-tidy prints each file's output whole; the command it ran, its colours and clang's count
# of the warnings it hid in system headers are taken out of what is shown and of BUILD_DIR/tidy.log.
# RUN_CLANG_TIDY names another program to run in its place (the tests give a stand-in), CMAKE the
# cmake that reads the compile commands.
set -uo pipefail

[ $# -ge 2 ] || {
    echo "usage: $0 ROOT BUILD_DIR [JOBS]" >&2
    exit 2
}
root=${1%/}
build=$2
jobs=${3:-4}
tool=${RUN_CLANG_TIDY:-run-clang-tidy}
db=$build/compile_commands.json

fail() {
    echo "make tidy FAILS: $*" >&2
    exit 1
}
[ -f "$db" ] || fail "no compile commands at $db"

# Every "file" of the compile commands, one a line, made absolute with its "directory" where needed.
listing=$(mktemp)
lister=$(mktemp)
trap 'rm -f "$listing" "$lister" "${raw:-}"' EXIT
cat >"$lister" <<'EOF'
file(READ "${DB}" json)
string(JSON n LENGTH "${json}")
set(out "")
if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
        string(JSON f GET "${json}" ${i} file)
        if(NOT IS_ABSOLUTE "${f}")
            string(JSON d GET "${json}" ${i} directory)
            set(f "${d}/${f}")
        endif()
        string(APPEND out "${f}\n")
    endforeach()
endif()
file(WRITE "${OUT}" "${out}")
EOF
"${CMAKE:-cmake}" -DDB="$db" -DOUT="$listing" -P "$lister" || fail "cannot read $db"

selected=()
while IFS= read -r f; do
    [[ $f == "$root/src/"* ]] && selected+=("$f")
done < <(sort -u "$listing")
[ ${#selected[@]} -gt 0 ] || fail "no file of $db is under $root/src/: clang-tidy would check nothing"

# Each character special in a regular expression, POSIX extended or Python's (run-clang-tidy's),
# preceded by a backslash, which makes it stand for itself in both.
escape() {
    local s=$1 out="" c i
    for ((i = 0; i < ${#s}; i++)); do
        c=${s:i:1}
        case $c in
        '.' | '[' | ']' | '(' | ')' | '*' | '+' | '?' | '{' | '}' | '|' | '^' | '$' | "\\") out+="\\$c" ;;
        *) out+=$c ;;
        esac
    done
    printf '%s' "$out"
}
filter="^$(escape "$root/src/")"

raw=$(mktemp)
"$tool" -j "$jobs" -p "$build" -quiet "$filter" 2>&1 | tee "$raw" |
    sed -u -E -e 's/\x1b\[[0-9;]*m//g' -e '/^clang-tidy(-[0-9]+)? --use-color /d' \
        -e '/^[0-9]+ warnings? generated\.$/d' | tee "$build/tidy.log"
status=${PIPESTATUS[0]}

# One command line per file checked.
checked=$(sed -E 's/\x1b\[[0-9;]*m//g' "$raw" | grep -c -E '^clang-tidy(-[0-9]+)? --use-color ')
echo "Findings per check:"
grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): .*\]$' "$build/tidy.log" | sort -u |
    sed -E 's/.*\[([^]]+)\]$/\1/' | sort | uniq -c | sort -rn
echo "clang-tidy checked $checked of the ${#selected[@]} files under $root/src/."
((checked > 0)) || fail "clang-tidy checked no file (its file filter was: $filter)"
((checked >= ${#selected[@]})) || fail "clang-tidy checked only $checked of the ${#selected[@]} files under $root/src/"
((status == 0)) || fail "run-clang-tidy ended with status $status (a file it could not compile is named above)"
exit 0
