#!/bin/sh
# Builds every build and runs every test: the host build (portable logic and
# the JNI layer against real HotSpot), the 32-bit Windows build
# (launcher32.exe, the paired executable) and the 64-bit Windows build, both
# under Wine, and the fuzz targets, each for a few seconds over its seed
# corpus. Each build's time is printed.
set -eu
cd "$(dirname "$0")/.."
tools/install-dependencies.sh
status=0
for preset in host windows32 windows fuzz; do
    started=$(date +%s)
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset" || status=1
    echo "== $preset: built and tested in $(($(date +%s) - started)) s"
done
exit $status
