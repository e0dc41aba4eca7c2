#!/bin/sh
# Builds both builds and runs every test: the host build (portable logic and
# the JNI layer against real HotSpot) and the Windows build under Wine.
set -eu
cd "$(dirname "$0")/.."
tools/install-dependencies.sh
status=0
for preset in host windows; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset" || status=1
done
exit $status
