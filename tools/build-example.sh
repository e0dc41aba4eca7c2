#!/bin/sh
# The main job: builds the launcher (launcher.exe, and launcher32.exe, its
# 32-bit build for the paired route), the console launcher of each
# (launcher-console.exe, launcher32-console.exe) and the branding tool, puts
# them with the licence into dist/launcher/, and makes a ready-to-ship example
# application folder from the Java example in example/: its jar built with
# javac, and its executable made by the branding tool from the launcher, with
# the example's own icon, version information and embedded settings
# (example/HelloApp-embedded.ini); the settings file beside it
# (example/HelloApp.ini) holds the key to them and may override them. When a
# Windows Java runtime is at hand, the example is started under Wine.
#
#   tools/build-example.sh [--runtime DIR]
#
# DIR is the folder of an unpacked Windows x64 JDK or JRE (the one that holds
# bin\server\jvm.dll); WINDOWS_JAVA_HOME may name it instead.
set -eu
cd "$(dirname "$0")/.."
root=$PWD

runtime=${WINDOWS_JAVA_HOME:-}
while [ $# -gt 0 ]; do
    case "$1" in
    --runtime) runtime=$2; shift 2 ;;
    *) echo "usage: $0 [--runtime DIR]" >&2; exit 2 ;;
    esac
done

tools/install-dependencies.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target launcher launcher_console brand brand_native
brand=build/windows/brand-native/brand
cmake --preset windows32 >/dev/null
cmake --build --preset windows32 --target launcher launcher_console

# What a vendor takes: the launchers, windowed and console, the licence, and
# the branding tool for Windows (brand.exe) and for Linux (brand).
rm -rf dist/launcher
mkdir -p dist/launcher
cp build/windows/bin/launcher.exe build/windows32/bin/launcher32.exe \
    build/windows/bin/launcher-console.exe build/windows32/bin/launcher32-console.exe LICENSE \
    build/windows/bin/brand.exe "$brand" dist/launcher/
# The Windows images are linked and stripped so by the build (their copies
# with symbols stay in build/windows*/symbols/); the Linux tool is stripped here.
strip --strip-all dist/launcher/brand
echo
echo "The launchers and the branding tool are in $root/dist/launcher:"
ls -l dist/launcher | sed 's/^/  /'

# The example's jar.
classes=build/example/classes
rm -rf build/example
mkdir -p "$classes"
javac --release 11 -d "$classes" $(find example/src -name '*.java')
jar --create --file build/example/hello.jar -C "$classes" .

# The example's icon: a green disc, as PNG images of four sizes.
for size in 16 32 48 256; do
    python3 tools/draw-icon.py 40,150,70 "build/example/icon-$size.png" "$size"
done

# The application folder as a vendor ships it: the executable made by the
# branding tool, as a vendor's build script would run it, and the settings
# file beside it, which holds the same "Upgrade Code".
app=dist/example/HelloApp
rm -rf "$app"
mkdir -p "$app/lib"
upgrade_code=$(sed -n 's/^Upgrade Code=//p' example/HelloApp.ini | tr -d '\r')
"$brand" --launcher build/windows/bin/launcher.exe --output "$app/HelloApp.exe" \
    --icon build/example/icon-16.png --icon build/example/icon-32.png \
    --icon build/example/icon-48.png --icon build/example/icon-256.png \
    --product-name "Hello Example" --product-version 1.0.0 --company "Java Application Launcher project" \
    --description "Hello Example" --copyright "Example application of the Java Application Launcher" \
    --settings example/HelloApp-embedded.ini --upgrade-code "$upgrade_code"
cp example/HelloApp.ini "$app/HelloApp.ini"
cp build/example/hello.jar "$app/lib/hello.jar"
# Nothing that ships carries a symbol table or debugging sections.
/usr/bin/python3 tests/resources/check_executable.py --shipped dist/launcher/*.exe "$app/HelloApp.exe"
echo
echo "The example application is ready in $root/$app:"
ls -l "$app" "$app/lib" | sed 's/^/  /'

# A Windows runtime installed into the user's Wine prefix is found by the
# launcher itself (through the registry or "JRE Path"); look for one to say so.
prefix=${WINEPREFIX:-$HOME/.wine}
if [ -z "$runtime" ]; then
    for library in "$prefix"/drive_c/Program\ Files/*/*/bin/server/jvm.dll; do
        [ -f "$library" ] && runtime=$(dirname "$(dirname "$(dirname "$library")")") && break
    done
fi

if [ -z "$runtime" ] || [ ! -e "$runtime/bin/server/jvm.dll" ]; then
    cat <<MSG

No Windows Java runtime was found, so the example was not started.
To start it, give the launcher a 64-bit Windows Java runtime (version 11 or
later), for example an unpacked JDK or JRE from https://adoptium.net/:
  - run this command again with --runtime /path/to/that/runtime, or
  - set "JRE Path" in section [Java Runtime Environment] of HelloApp.ini to
    that folder, or put the runtime into a folder named jre64 beside
    HelloApp.exe, or install it on the Windows machine (the launcher finds
    installed runtimes in the registry).
On Windows, copy the folder $app and start HelloApp.exe.
MSG
    exit 0
fi

# Point this copy of the example at the runtime and start it under Wine.
windows_runtime="Z:$(realpath "$runtime" | sed 's|/|\\|g')\\"
python3 - "$app/HelloApp.ini" "$windows_runtime" <<'PY'
import sys
path, runtime = sys.argv[1], sys.argv[2]
lines = open(path, encoding="utf-8").read().splitlines()
at = lines.index("[Java Runtime Environment]") + 1
lines.insert(at, "JRE Path=" + runtime)
open(path, "w", encoding="utf-8").write("\n".join(lines) + "\n")
PY
echo
echo "Starting the example with the runtime in $runtime ..."
export WINEDEBUG=${WINEDEBUG:--all}
if [ -n "${DISPLAY:-}" ]; then
    (cd "$app" && wine HelloApp.exe "from the main command") && status=0 || status=$?
else
    # The Wine session ends before the virtual display does.
    (cd "$app" && xvfb-run -a sh -c 'wine HelloApp.exe --quit "from the main command"; code=$?; wineserver -w; exit $code') \
        && status=0 || status=$?
fi
# Its output and errors of today, from the per-user folder its settings name
# (%LOCALAPPDATA%\Hello Example\logs, in the Wine prefix).
echo "HelloApp.exe ended with exit code $status. Its output and errors:"
for log in "$prefix"/drive_c/users/*/AppData/Local/"Hello Example"/logs/hello-"$(date +%Y-%m-%d)".log \
    "$prefix"/drive_c/users/*/AppData/Local/"Hello Example"/logs/hello-"$(date +%Y-%m-%d)"-errors.log; do
    [ -f "$log" ] && sed 's/^/  /' "$log"
done
true
