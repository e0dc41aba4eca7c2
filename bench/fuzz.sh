#!/bin/bash
# Runs every fuzz target for a number of executions (10 million by default)
# and prints, per target, the executions, the corpus it ends with, the
# coverage reached and the findings. Targets run side by side, at most
# FUZZ_JOBS at a time (6 by default); FUZZ_FORKS=n runs each target in n
# processes (libFuzzer's -fork), for a slow target.
#
#   bench/fuzz.sh [executions] [target...]
#   bench/fuzz.sh --report [target...]    the table of the last run again
#
# Each target starts from its seed corpus (fuzz/corpus/<name>/) and collects
# new inputs under build/fuzz/bench/<name>/corpus (FUZZ_OUT=folder for
# another place); the repository's corpus is never written to. A finding is
# saved as build/fuzz/bench/<name>/findings/crash-*, leak-*, timeout-* or
# oom-*, and its report is in .../log: fix the fault and copy the input into
# the target's seed corpus as its regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
report_only=false
if [ "${1:-}" = --report ]; then report_only=true; shift; fi
executions=10000000
if ! $report_only && [ $# -gt 0 ]; then executions=$1; shift; fi
jobs=${FUZZ_JOBS:-6}
forks=${FUZZ_FORKS:-1}

out=${FUZZ_OUT:-build/fuzz/bench}
list=build/fuzz/fuzz-targets.txt
mkdir -p "$out"

run_target() {
    local name=$1 binary=$2 seeds=$3 args=$4
    local work=$out/$name
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/findings"
    local start=$SECONDS
    if [ "$forks" -gt 1 ]; then args="$args -fork=$forks"; fi
    # A target's own flags come last, so that its memory limit wins.
    # shellcheck disable=SC2086
    "$binary" -rss_limit_mb=2048 $args -runs="$executions" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$work/findings/" "$work/corpus" "$seeds" >"$work/log" 2>&1 || true
    echo $((SECONDS - start)) >"$work/seconds"
}
export -f run_target
export out executions forks

selected() {
    if [ $# -eq 0 ]; then cat "$list"; else
        for name in "$@"; do grep -P "^$name\t" "$list"; done
    fi
}
if ! $report_only; then
    tools/install-dependencies.sh
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz >/dev/null
    selected "$@" | tr '\t' '\036' |
        xargs -P "$jobs" -d '\n' -I{} bash -c 'IFS=$'"'"'\036'"'"' read -r n b s a <<<"$1"; run_target "$n" "$b" "$s" "$a"' _ {}
fi

printf '%-16s %14s %10s %14s %8s %10s %8s %9s\n' target executions exec/s corpus cov features findings seconds
selected "$@" | while IFS=$'\t' read -r name _ _ _; do
    work=$out/$name
    seconds=$(cat "$work/seconds")
    # One process prints its final statistics; forked runs, their last status.
    status=$(grep -aE '^#[0-9]+.*cov: ' "$work/log" | tail -1 || true)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$status")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
    [ -n "$rate" ] || rate=$((${runs:-0} / (seconds > 0 ? seconds : 1)))
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")
    files=$(find "$work/corpus" -type f | wc -l)
    bytes=$(du -sb "$work/corpus" | cut -f1)
    findings=$(find "$work/findings" -type f | wc -l)
    printf '%-16s %14s %10s %14s %8s %10s %8s %9s\n' "$name" "${runs:-?}" "${rate:-?}" \
        "$files/${bytes}b" "${cov:-?}" "${ft:-?}" "$findings" "$seconds"
    if [ "$findings" -gt 0 ] || ! grep -qaE '^Done [0-9]* runs|^INFO: exiting: 0' "$work/log"; then
        echo "  $name did not finish cleanly: see $work/log" >&2
    fi
done
