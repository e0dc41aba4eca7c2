#!/bin/sh
# Runs a Windows program under Wine inside the test harness (see
# wine-harness.sh). The locale is English (United States) unless the caller
# sets WINE_LC_ALL.
set -eu
dir=${WINE_HARNESS_DIR:?WINE_HARNESS_DIR is not set: run the tests through ctest}
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=":$(cat "$dir/display")"
export LC_ALL="${WINE_LC_ALL:-en_US.UTF-8}"
exec wine "$@"
