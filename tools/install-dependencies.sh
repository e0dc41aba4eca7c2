#!/bin/sh
# Installs the Debian packages that the build and the tests need, when missing.
set -eu
packages="cmake ninja-build g++ make python3 python3-pefile googletest openjdk-17-jdk-headless
g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32 xvfb x11-apps imagemagick clang-14 libclang-rt-14-dev openjfx
osslsigncode openssl"

as_root=""
[ "$(id -u)" -eq 0 ] || as_root="sudo"

# Wine's 32-bit part (wine32), which runs launcher32.exe and the 32-bit
# tests, comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture for wine32"
    $as_root dpkg --add-architecture i386
fi

missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -q
# shellcheck disable=SC2086
$as_root apt-get install -y -q --no-install-recommends $missing
