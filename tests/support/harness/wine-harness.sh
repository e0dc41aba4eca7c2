#!/bin/sh
# start DIR: a fresh Wine prefix in DIR/prefix, an Xvfb display, a persistent
# wineserver. stop DIR: ends both, by process id for Xvfb.
set -eu
command=$1
dir=$2
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

stop() {
    wineserver -k 2>/dev/null || true
    # A new server must not start while the old one is still going.
    wineserver -w 2>/dev/null || true
    if [ -f "$dir/xvfb.pid" ]; then
        kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
        rm -f "$dir/xvfb.pid"
    fi
}

case "$command" in
start)
    mkdir -p "$dir"
    stop
    rm -rf "$WINEPREFIX" "$dir/display"
    # Xvfb picks a free display itself and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display.tmp" >"$dir/xvfb.log" 2>&1 </dev/null &
    echo $! >"$dir/xvfb.pid"
    tries=0
    until [ -s "$dir/display.tmp" ]; do
        tries=$((tries + 1))
        [ $tries -le 100 ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
        sleep 0.1
    done
    tr -d '\n' <"$dir/display.tmp" >"$dir/display"
    rm -f "$dir/display.tmp"
    export DISPLAY=":$(cat "$dir/display")"
    mkdir -p "$WINEPREFIX"
    # Background processes must not hold ctest's output pipes open.
    wineserver -p >"$dir/wineserver.log" 2>&1 </dev/null
    wineboot -i >"$dir/wineboot.log" 2>&1 </dev/null
    # Without a window manager on the display, Wine waits about two seconds
    # for each managed window to be withdrawn; unmanaged windows go at once.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$dir/wineboot.log" 2>&1 </dev/null
    echo "Wine prefix $WINEPREFIX, display $DISPLAY"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
