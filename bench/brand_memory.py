#!/usr/bin/env python3
"""The branding tool's peak memory against the size of the jar it appends:
the host build's brand run on the host build's sample executable with jars
of growing size (one stored entry of random bytes each), its peak resident
set and time printed per size. Asserts nothing.

Usage: bench/brand_memory.py [megabytes ...]   (after "cmake --build --preset host";
       default 1 10 100 500)
BENCH_BRAND=path/to/brand measures another build of the tool (one made
before a change, say)."""
import os
import pathlib
import subprocess
import sys
import tempfile
import zipfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
BRAND = pathlib.Path(os.environ.get("BENCH_BRAND", ROOT / "build/host/bin/brand"))
LAUNCHER = ROOT / "build/host/brand-fixtures/sample_x86_64.exe"


def peak_of_child(arguments):
    """The peak resident set (KiB) and wall time of one run, measured in a
    process of its own so that no earlier child counts."""
    probe = ("import resource, subprocess, sys, time\n"
             "start = time.monotonic()\n"
             "code = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL).returncode\n"
             "print(code, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, time.monotonic() - start)\n")
    code, peak, seconds = subprocess.run([sys.executable, "-c", probe, *map(str, arguments)], check=True,
                                         capture_output=True, text=True).stdout.split()
    return int(code), int(peak), float(seconds)


def main():
    sizes = [int(size) for size in sys.argv[1:]] or [1, 10, 100, 500]
    if not BRAND.exists() or not LAUNCHER.exists():
        sys.exit(f"build the host preset first: {BRAND} and {LAUNCHER} are needed")
    print(f"{'jar MB':>8} {'output MB':>10} {'peak RSS MB':>12} {'seconds':>8}")
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        for size in sizes:
            jar = work / "app.jar"
            with zipfile.ZipFile(jar, "w", zipfile.ZIP_STORED) as archive:
                archive.writestr("data/blob", os.urandom(size << 20))
            output = work / "App.exe"
            code, peak, seconds = peak_of_child([BRAND, "--launcher", LAUNCHER, "--output", output, "--jar", jar])
            if code != 0:
                sys.exit(f"brand ended with {code} for a jar of {size} MB")
            print(f"{jar.stat().st_size / 2**20:8.1f} {output.stat().st_size / 2**20:10.1f} {peak / 1024:12.1f} "
                  f"{seconds:8.2f}")
            jar.unlink()
            output.unlink()


if __name__ == "__main__":
    main()
