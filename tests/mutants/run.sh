#!/usr/bin/env bash
# Plants each fault of tests/mutants/*.patch in a copy of the working tree and runs the upload
# exploration against it: the exploration should fail (the fault is CAUGHT); a fault it lets pass
# (SURVIVED), a run that did not end in time (TIMED OUT: neither caught nor survived), a patch that no
# longer applies and a fault that does not compile all fail the run.
# make mutants calls it from the repository's root folder.
#
#   MUTANTS=name1,name2   only these patches (file names, with or without .patch)
#   MUTANT_JOBS=n         n faults at once, each in a tree and a build folder of its own (default 1)
#   JOBS=n                compile jobs, shared out among the MUTANT_JOBS (default 4)
#   MUTANT_TIMEOUT=s      seconds one run of the exploration may take (default: three times what the
#                         unmutated run took on this machine, and a minute more); longer is TIMED OUT
#   MUTANTS_DIR=dir       where the copies, builds and logs go (default build-mutants)
#   CMAKE_FLAGS=...       more cmake settings, as for make test
#
# The copy is made once per run from the working tree as it is (uncommitted changes and new files
# included, ignored files left out). A file is copied again only when its bytes differ from the copy
# already there, so a run after another compiles only what changed. After each fault the files its
# patch touched are copied back with the time of the copy as their modification time: their objects
# are then older than they are, and make compiles them again for the next fault.
set -euo pipefail

root=$(git rev-parse --show-toplevel)
cd "$root"
work=${MUTANTS_DIR:-build-mutants}
case $work in /*) ;; *) work=$root/$work ;; esac
jobs=${JOBS:-4}
timeout_s=${MUTANT_TIMEOUT:-}
mutant_jobs=${MUTANT_JOBS:-1}
read -ra extra_flags <<<"${CMAKE_FLAGS:-}"
test_target=upload_exploration_tests
test_filter='*UploadExploration.*'
# After the exploration, the tests of the upload that need processes, files or moments of their own (a
# kill with SIGKILL, a lock's descriptor, a staged write, a default log that is missing, a call of the
# file system that fails, a writer the lease cannot see).
upload_target=logfile_tests
upload_filter='UploadTake.*:UploadRestarts.*:HandheldSafety.*:KilledWrites.*:UploadPowerCut.*:UploadRules.*'
upload_filter+=':UploadFailedCalls.*:UploadWriters.*'
# And the core tests of the pieces they stand on: the staged write and its leftovers (a second process
# writing while this one cleans up), the note's rule, the take in folders of its own.
core_target=logfile_core_tests
core_filter='StagedFile.*:SettleCopy.*:TakeUploadTest.*:UploadCopyFuzz.*'

die() {
    echo "make mutants: $*" >&2
    exit 2
}
[[ $mutant_jobs =~ ^[1-9][0-9]*$ ]] || die "MUTANT_JOBS must be a positive number, not \"$mutant_jobs\""
[[ $jobs =~ ^[1-9][0-9]*$ ]] || die "JOBS must be a positive number, not \"$jobs\""
[ -z "$timeout_s" ] || [[ $timeout_s =~ ^[1-9][0-9]*$ ]] || die "MUTANT_TIMEOUT must be a positive number of seconds"
# The unmutated run may take up to an hour; without MUTANT_TIMEOUT the run of each fault then gets three
# times what it took on this machine and a minute more: a fault runs the same walks, slower when it is one
# of MUTANT_JOBS at once or the machine is busier by then.
base_timeout_s=3600

now() { echo "${EPOCHREALTIME/,/.}"; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.0f", b - a }'; }
duration() {
    local s=$1
    if ((s >= 60)); then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}

# ---- Which faults ----

all_patches=()
for p in tests/mutants/*.patch; do
    [ -e "$p" ] && all_patches+=("$(basename "$p" .patch)")
done
[ ${#all_patches[@]} -gt 0 ] || die "no fault to plant: tests/mutants holds no .patch file"
chosen=()
if [ -n "${MUTANTS:-}" ]; then
    IFS=, read -ra wanted <<<"$MUTANTS"
    for w in "${wanted[@]}"; do
        w=${w%.patch}
        w=${w##*/}
        [ -n "$w" ] || continue
        [ -e "tests/mutants/$w.patch" ] || die "no patch tests/mutants/$w.patch (there are: ${all_patches[*]})"
        chosen+=("$w")
    done
    [ ${#chosen[@]} -gt 0 ] || die "MUTANTS names no patch"
else
    chosen=("${all_patches[@]}")
fi
((mutant_jobs <= ${#chosen[@]})) || mutant_jobs=${#chosen[@]}
build_jobs=$((jobs / mutant_jobs))
((build_jobs >= 1)) || build_jobs=1

# A patch's description: its plain-text lines before the diff itself, as one line.
describe() {
    awk '/^(--- |diff |Index: )/ { exit } { sub(/^[ \t]+/, ""); sub(/[ \t]+$/, ""); if ($0 != "") { printf "%s%s", sep, $0; sep = " " } }' "$1"
}

# ---- The copy of the working tree ----

run_start=$(now)
pristine=$work/pristine
rm -rf "$pristine"
mkdir -p "$pristine" "$work/logs" "$work/results"
rm -f "$work"/logs/* "$work"/results/*
git ls-files -z -co --exclude-standard |
    while IFS= read -r -d '' f; do
        if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi
    done |
    tar --null -T - -cf - | tar -xf - -C "$pristine"
mapfile -d '' -t files < <(cd "$pristine" && find . \( -type f -o -type l \) -printf '%P\0')

slot_tree() { if (($1 == 1)); then echo "$work/tree"; else echo "$work/tree-$1"; fi; }
slot_build() { if (($1 == 1)); then echo "$work/build"; else echo "$work/build-$1"; fi; }

# Makes a slot's tree hold exactly the working tree's files, rewriting only those whose bytes differ.
sync_tree() {
    local tree=$1 f
    mkdir -p "$tree"
    declare -A keep=()
    for f in "${files[@]}"; do
        keep[$f]=1
        if [ -L "$pristine/$f" ] || [ -L "$tree/$f" ] || ! cmp -s "$pristine/$f" "$tree/$f"; then
            mkdir -p "$(dirname "$tree/$f")"
            rm -f "$tree/$f"
            cp -P "$pristine/$f" "$tree/$f"
        fi
    done
    while IFS= read -r -d '' f; do
        [ -n "${keep[$f]:-}" ] || rm -f "$tree/$f"
    done < <(cd "$tree" && find . \( -type f -o -type l \) -printf '%P\0')
}

# The same settings as make test, without the benchmarks, which the exploration does not need.
configure_and_build() {
    local slot=$1 tree build log
    tree=$(slot_tree "$slot")
    build=$(slot_build "$slot")
    log=$work/logs/build-unmutated-$slot.log
    sync_tree "$tree"
    {
        cmake -S "$tree" -B "$build" -DSTRIVELOG_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
            -DSTRIVELOG_BENCH=OFF "${extra_flags[@]}" &&
            cmake --build "$build" -j "$build_jobs" --target "$test_target" "$upload_target" "$core_target"
    } >"$log" 2>&1
}

# Runs the exploration alone, at the bound CI runs, one path shown per failure, then the upload's own
# tests, for at most `limit` seconds in all. Its status is the first failing test's, or 124 when they did
# not end in time (137 when one had to be killed after that).
run_exploration() {
    local build=$1 log=$2 limit=$3 start status=0
    start=$(now)
    (
        cd "$build/tests/logfile"
        env -u STRIVELOG_EXPLORE_DEPTH -u STRIVELOG_EXPLORE_REPLAY QT_QPA_PLATFORM=offscreen LC_CTYPE=C.UTF-8 \
            STRIVELOG_EXPLORE_PATHS=1 timeout -k 10 "$limit" "./$test_target" --gtest_filter="$test_filter"
    ) >"$log" 2>&1 || status=$?
    local target filter
    for target in "$upload_target" "$core_target"; do
        ((status == 0)) || return "$status"
        limit=$((limit - $(seconds_since "$start")))
        ((limit > 0)) || return 124
        filter=$upload_filter
        [ "$target" = "$upload_target" ] || filter=$core_filter
        (
            cd "$build/tests/logfile"
            QT_QPA_PLATFORM=offscreen LC_CTYPE=C.UTF-8 timeout -k 10 "$limit" "./$target" --gtest_filter="$filter"
        ) >>"$log" 2>&1 || status=$?
    done
    return "$status"
}
timed_out() { (($1 == 124 || $1 == 137)); }

echo "Copying the working tree to $work and building $test_target unmutated (logs in $work/logs) ..."
pids=()
for ((slot = 1; slot <= mutant_jobs; slot++)); do
    configure_and_build "$slot" &
    pids+=($!)
done
for ((slot = 1; slot <= mutant_jobs; slot++)); do
    if ! wait "${pids[slot - 1]}"; then
        tail -n 30 "$work/logs/build-unmutated-$slot.log" >&2
        die "the unmutated tree does not build (whole log: $work/logs/build-unmutated-$slot.log)"
    fi
done
echo "Built in $(duration "$(seconds_since "$run_start")"). Running the exploration unmutated ..."
base_log=$work/logs/unmutated.log
base_start=$(now)
base_status=0
run_exploration "$(slot_build 1)" "$base_log" "$base_timeout_s" || base_status=$?
base_secs=$(seconds_since "$base_start")
if timed_out "$base_status"; then
    die "the exploration without any fault planted did not end within $base_timeout_s s; no fault can be measured against it (whole output: $base_log)"
elif ((base_status != 0)); then
    tail -n 40 "$base_log" >&2
    die "the exploration FAILS without any fault planted; mend that first: a fault can only be measured by a passing test (whole output: $base_log)"
fi
grep -q -E '^\[ +OK \] (.*/)?UploadExploration\.' "$base_log" ||
    die "the exploration did not run (no test matches $test_filter in $test_target; output: $base_log)"
grep -E '^\[ explore  \]' "$base_log" || true
if [ -n "$timeout_s" ]; then
    limit_words="$timeout_s s (MUTANT_TIMEOUT)"
else
    timeout_s=$((3 * base_secs + 60))
    limit_words="$timeout_s s (3 x the unmutated run's $base_secs s + 60 s)"
fi
echo "The exploration ran unmutated in $(duration "$base_secs"); each fault's run may take $limit_words."

# ---- One fault ----

# What the exploration printed of its failure: the shortest failing sequence and its reason. Each
# walk that fails prints its shortest sequence on a line "[ shortest ] walk: e1; e2; ..." and its reason
# on a line "[ failure ] walk: ..."; the shortest of all is taken. A walk the program stopped in (a
# failed assertion) prints the sequence it was running as "[ stopped ] walk: ...", taken the same way
# (it is the first path found to the stop, not always the shortest). An exploration that does not print
# them shows its failures as blocks of numbered events after "N distinct failures:", and the first
# block is taken. A run that printed neither (a crash, a timeout) gives its last line as the reason.
shortest_line() {
    grep -E '^\[ *(shortest|stopped) *\]' "$1" | sed -E 's/^\[ *(shortest|stopped) *\] *//' |
        awk -F'; ' '{ print NF "\t" $0 }' | sort -n -s -k1,1 | head -n 1 | cut -f2-
}
shortest_of() {
    local line
    line=$(shortest_line "$1" || true)
    if [ -n "$line" ]; then
        echo "$line"
        return
    fi
    line=$(awk '/distinct failures:/ { on = 1; next }
         on && /^ +[0-9]+\. / { sub(/^ +[0-9]+\. /, ""); printf "%s%s", sep, $0; sep = "; "; seen = 1; next }
         on && seen { exit }' "$1")
    if [ -n "$line" ]; then
        echo "$line"
        return
    fi
    # One of the upload's own tests failed: its name.
    grep -m1 -E '^\[  FAILED  \] [A-Za-z]' "$1" | sed -E 's/^\[  FAILED  \] //; s/ \(.*//' || true
}
reason_of() {
    local line walk
    walk=$(shortest_line "$1" | sed -E 's/: .*//' || true)
    line=$(grep -E '^\[ *failure *\]' "$1" | sed -E 's/^\[ *failure *\] *//' | grep -F -m1 "$walk: " || true)
    [ -n "$line" ] || line=$(grep -m1 -E '^\[ *failure *\]' "$1" | sed -E 's/^\[ *failure *\] *//' || true)
    if [ -n "$line" ]; then
        echo "$line"
        return
    fi
    line=$(awk '/distinct failures:/ { on = 1; next } on && /^ +=> / { sub(/^ +=> /, ""); print; exit }' "$1")
    if [ -n "$line" ]; then
        echo "$line"
        return
    fi
    grep -v -E '^\s*$' "$1" | tail -n 1
}

record() { # name status seconds path reason
    printf '%s\n' "$2" "$3" "$4" "$5" >"$work/results/$1"
    printf '  %-40s %s (%s s)\n' "$1" "$2" "$3"
}

# Plants one fault in a slot's tree, builds and runs the exploration, and puts the tree back.
run_mutant() {
    local slot=$1 name=$2 tree build patch log start out touched=() f status path why
    tree=$(slot_tree "$slot")
    build=$(slot_build "$slot")
    patch=$pristine/tests/mutants/$name.patch
    log=$work/logs/$name
    start=$(now)

    if ! out=$(cd "$tree" && patch -p1 --dry-run --batch --forward <"$patch" 2>&1); then
        why=$(awk '/^checking file / { file = substr($0, 15) ": " }
                   /FAILED|can.t find|malformed|Only garbage|Reversed|No file/ { print file $0; found = 1; exit }
                   END { if (!found) print file $0 }' <<<"$out")
        printf '%s\n' "$out" >"$log.patch.log"
        record "$name" "DOES NOT APPLY" "$(seconds_since "$start")" "" "$why"
        return
    fi
    mapfile -t touched < <(sed -n 's/^checking file //p' <<<"$out")
    (cd "$tree" && patch -p1 --batch --forward --silent --no-backup-if-mismatch --reject-file=- <"$patch")

    if ! cmake --build "$build" -j "$build_jobs" --target "$test_target" "$upload_target" "$core_target" >"$log.build.log" 2>&1; then
        status="BUILD FAILED"
        path=""
        why=$(grep -m1 -E 'error' "$log.build.log" || tail -n 1 "$log.build.log")
        why=${why//"$tree/"/}
    elif run_exploration "$build" "$log.test.log" "$timeout_s"; then
        status=SURVIVED
        path=""
        why=""
    elif timed_out $?; then
        # Neither caught nor survived: nothing is known of the fault but that the walks did not end.
        status="TIMED OUT"
        path=""
        why="the exploration did not end within $timeout_s s; last line: $(grep -v -E '^\s*$' "$log.test.log" | tail -n 1)"
    else
        status=CAUGHT
        path=$(shortest_of "$log.test.log")
        why=$(reason_of "$log.test.log")
    fi

    # Back as the working tree has them, modified now (a plain copy), so that make compiles them again.
    for f in "${touched[@]}"; do
        if [ -e "$pristine/$f" ]; then
            rm -f "$tree/$f"
            cp "$pristine/$f" "$tree/$f"
        else
            rm -f "$tree/$f"
        fi
    done
    record "$name" "$status" "$(seconds_since "$start")" "$path" "$why"
}

# Each slot takes the next fault not yet taken until none is left.
queue=$work/queue
echo 0 >"$queue"
next_mutant() {
    local n
    exec {lock}>>"$queue.lock"
    flock "$lock"
    n=$(<"$queue")
    echo $((n + 1)) >"$queue"
    flock -u "$lock"
    exec {lock}>&-
    echo "$n"
}
worker() {
    local slot=$1 n
    while :; do
        n=$(next_mutant)
        ((n < ${#chosen[@]})) || return 0
        run_mutant "$slot" "${chosen[n]}"
    done
}

echo "Planting ${#chosen[@]} fault(s), $mutant_jobs at a time:"
pids=()
for ((slot = 1; slot <= mutant_jobs; slot++)); do
    worker "$slot" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done

# ---- The table ----

width=6
for name in "${chosen[@]}"; do ((${#name} > width)) && width=${#name}; done
echo
echo "Each run of the exploration may take $limit_words; one that does not end in time is TIMED OUT."
printf "%-${width}s  %-14s %6s  %s\n" mutant result time "what it plants / shortest failing sequence / reason"
failed=0
declare -A counts=()
for name in "${chosen[@]}"; do
    { read -r status && read -r secs && read -r path && read -r why; } <"$work/results/$name" ||
        die "no result for $name"
    counts[$status]=$((${counts[$status]:-0} + 1))
    [ "$status" = CAUGHT ] || failed=1
    printf "%-${width}s  %-14s %4s s  %s\n" "$name" "$status" "$secs" "$(describe "$pristine/tests/mutants/$name.patch")"
    pad=$(printf "%$((width + 25))s" "")
    [ -z "$path" ] || echo "${pad}shortest: $path"
    [ -z "$why" ] || echo "${pad}reason:   $why"
done
summary=""
for s in CAUGHT SURVIVED "TIMED OUT" "DOES NOT APPLY" "BUILD FAILED"; do
    [ -z "${counts[$s]:-}" ] || summary+="${summary:+, }${counts[$s]} ${s,,}"
done
echo
echo "${#chosen[@]} mutant(s): $summary. Whole run: $(duration "$(seconds_since "$run_start")"). Logs in $work/logs."
if ((failed)); then
    echo "make mutants FAILS: every planted fault must make the exploration fail, within the time limit." >&2
    exit 1
fi
