#!/bin/sh
# Builds all three builds and runs every test: the host build (portable logic
# and the JNI layer against real HotSpot), the Windows build under Wine, and
# the fuzz targets, each for a few seconds over its seed corpus.
set -eu
cd "$(dirname "$0")/.."
tools/install-dependencies.sh
status=0
for preset in host windows fuzz; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset" || status=1
done
exit $status
