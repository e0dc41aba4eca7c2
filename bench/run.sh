#!/bin/sh
# Builds the Windows benchmarks (the VM option list's cost per entry, the
# launcher's own cost per launch, the embedded settings' cost per launch, a
# later launch of a single-instance application) and runs them under a Wine
# harness of their own (a private prefix, a warm wineserver and a display),
# stopped again afterwards.
# Usage: bench/run.sh, after "cmake --preset windows".
# BENCH_OTHER_LAUNCHER=path/to/launcher.exe bench/run.sh also compares the
# plain launch of that build of the launcher (one made before a change, say)
# with this one's, and the cost of each of its steps when the
# launcher_step_times.exe of its build sits beside it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
harness=$root/tests/support/harness
dir=$build/wine-bench
jars=$build/bin/bench-jars

cmake --build "$build" --target vm_options_bench launch_cost_bench embedded_settings_bench single_instance_bench
# The jars for the class path wildcard, made here because creating many
# files one by one from inside Wine takes minutes.
for count in 1000 20000; do
    mkdir -p "$jars/$count"
    (cd "$jars/$count" && seq 0 $((count - 1)) | sed 's/.*/library-&.jar/' | xargs touch)
done
"$harness/wine-harness.sh" start "$dir" >/dev/null
trap '"$harness/wine-harness.sh" stop "$dir"; rm -rf "$jars"' EXIT
WINE_HARNESS_DIR=$dir "$harness/wine-run.sh" "$build/bin/vm_options_bench.exe"
echo
windows_jars="Z:$(echo "$jars" | sed 's|/|\\|g')"
if [ -n "${BENCH_OTHER_LAUNCHER:-}" ]; then
    other=$(realpath "$BENCH_OTHER_LAUNCHER")
    BENCH_OTHER_LAUNCHER="Z:$(echo "$other" | sed 's|/|\\|g')"
    export BENCH_OTHER_LAUNCHER
fi
WINE_HARNESS_DIR=$dir "$harness/wine-run.sh" "$build/bin/launch_cost_bench.exe" \
    "$windows_jars\\1000" "$windows_jars\\20000"
echo
WINE_HARNESS_DIR=$dir "$harness/wine-run.sh" "$build/bin/embedded_settings_bench.exe"
echo
WINE_HARNESS_DIR=$dir "$harness/wine-run.sh" "$build/bin/single_instance_bench.exe"
