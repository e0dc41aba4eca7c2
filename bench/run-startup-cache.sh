#!/bin/sh
# Builds and runs the start-up cache's benchmark on the host: every JDK under
# /usr/lib/jvm, three applications started through the launcher's own
# settings, option list and VM creation, with "Startup Cache" against without
# it. It starts its own Xvfb for the Swing application.
# Usage: bench/run-startup-cache.sh [ROUNDS [TRAININGS]], after
# "cmake --preset host". BENCH_VM_PARAMETERS adds VM parameters to every
# launch. The measured launches are not run under nice; other work on the
# machine moves the figures, so the load average is printed with them.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/host

nice cmake --build "$build" --target startup_cache_bench
"$build/bin/startup_cache_bench" "$@"
