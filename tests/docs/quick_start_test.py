#!/usr/bin/env python3
"""The README's quick start, followed as it is written: its shell steps run in
a vendor's folder that holds what a fresh clone's tools/build-example.sh puts
into dist/launcher/ (the launcher and the branding tool built for Linux), the
application's jar and icon and a Java runtime (the test runtime); its settings
file is written beside the executable its branding step names; the executable
is then started under Wine, and the test runtime must have received the main
class, the jar on the class path, and called main, whose output lands in the
file the settings name.

Usage: quick_start_test.py --readme README.md --brand BRAND --launcher LAUNCHER.EXE
                           --test-runtime DIR --icon ICO --javac JAVAC --wine-run WINE-RUN.SH
                           --work DIR"""
import argparse
import datetime
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import textwrap
import time
import unittest
import zipfile

import pefile

ARGS = None
GREETING = "Photo Viewer is running"


def quick_start(readme):
    """The fenced blocks of the README's "Quick start" section, as (language, text)."""
    section = re.search(r"^## Quick start\n(.*?)(?=^## )", readme, re.S | re.M)
    if not section:
        raise AssertionError('the README has no "## Quick start" section')
    blocks = re.findall(r"^( *)```(\w*)\n(.*?)^\1```", section.group(1), re.S | re.M)
    return [(language, textwrap.dedent(text)) for _, language, text in blocks]


RECORD_ESCAPES = {"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}


def record_events(path):
    """The test runtime's record (tests/testjvm/record.h): (event, [fields])."""
    def unescape(field):
        def one(match):
            code = match.group(1)
            return chr(int(code[1:], 16)) if code.startswith("u") else RECORD_ESCAPES.get(code, code)
        return re.sub(r"\\(u[0-9A-Fa-f]{4}|.)", one, field)
    events = []
    for line in path.read_text(encoding="utf-8").splitlines():
        columns = line.split("\t")
        events.append((columns[3], [unescape(field) for field in columns[4:]]))
    return events


def settings_value(ini, section, key):
    match = re.search(r"^\[%s\]\n(?:[^\[].*\n|\n)*?%s=(.*)$" % (re.escape(section), re.escape(key)), ini, re.M)
    if not match:
        raise AssertionError(f'the quick start\'s settings file has no "{key}" in [{section}]')
    return match.group(1)


class QuickStart(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.vendor = pathlib.Path(ARGS.work)
        shutil.rmtree(cls.vendor, ignore_errors=True)
        cls.vendor.mkdir(parents=True)
        cls.blocks = quick_start(pathlib.Path(ARGS.readme).read_text(encoding="utf-8"))
        cls.commands = [text for language, text in cls.blocks if language == "sh"]
        settings = [text for language, text in cls.blocks if language == "ini"]
        if len(settings) != 1:
            raise AssertionError(f"the quick start shows {len(settings)} settings files, not one")
        cls.settings = settings[0]
        cls.main_class = settings_value(cls.settings, "Java Runtime Environment", "Main Class")

        cls.put_what_a_vendor_has()
        cls.executable = None
        for command in cls.commands:
            cls.run_step(command)
            for words in cls.commands_in(command):
                if words[:1] == ["dist/launcher/brand"]:
                    cls.executable = cls.vendor / words[words.index("--output") + 1]
        if cls.executable is None:
            raise AssertionError("the quick start does not brand the launcher with dist/launcher/brand")
        # The settings file beside the executable: its path up to the last "." and "ini".
        cls.executable.with_suffix(".ini").write_text(cls.settings, encoding="ascii")
        cls.remove_per_user_folder()
        cls.started = cls.start(cls.executable)

    @classmethod
    def tearDownClass(cls):
        cls.remove_per_user_folder()

    @staticmethod
    def per_user_folders():
        """The application's folders under %LOCALAPPDATA% of the harness's Wine prefix: a
        LOCALAPPDATA in the environment of wine does not reach the program."""
        prefix = pathlib.Path(os.environ["WINE_HARNESS_DIR"]) / "prefix"
        return list(prefix.glob("drive_c/users/*/AppData/Local/Photo Viewer"))

    @classmethod
    def remove_per_user_folder(cls):
        for folder in cls.per_user_folders():
            shutil.rmtree(folder)

    @classmethod
    def put_what_a_vendor_has(cls):
        """dist/launcher/ as the build leaves it, the jar, the icon and the runtime."""
        dist = cls.vendor / "dist" / "launcher"
        dist.mkdir(parents=True)
        shutil.copy2(ARGS.brand, dist / "brand")
        shutil.copy2(ARGS.launcher, dist / "launcher.exe")
        shutil.copy2(ARGS.icon, cls.vendor / "viewer.ico")

        package, _, name = cls.main_class.rpartition(".")
        sources = cls.vendor / "sources"
        source = sources / pathlib.Path(*package.split(".")) / f"{name}.java"
        source.parent.mkdir(parents=True)
        source.write_text(f"package {package};\npublic final class {name} {{\n"
                          f"    public static void main(String[] args) {{ System.out.println(\"{GREETING}\"); }}\n}}\n")
        subprocess.run([ARGS.javac, "--release", "11", "-d", str(sources / "classes"), str(source)],
                       check=True, timeout=300)
        class_entry = cls.main_class.replace(".", "/") + ".class"
        with zipfile.ZipFile(cls.vendor / "viewer.jar", "w") as jar:
            jar.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n\r\n")
            jar.write(sources / "classes" / class_entry, class_entry)

        # The test runtime stands in for the Java runtime (tests/support/test_runtime.h):
        # it knows the main class, whose main prints one line.
        runtime = pathlib.Path(ARGS.test_runtime)
        server = cls.vendor / "jre" / "bin" / "server"
        server.mkdir(parents=True)
        shutil.copy2(runtime / "java.dll", server.parent / "java.dll")
        shutil.copy2(runtime / "testjvm.dll", server / "jvm.dll")
        (server / "testjvm-script.ini").write_text(
            f"main.class={cls.main_class.replace('.', '/')}\nmain.out={GREETING}\n", encoding="utf-8")

    @staticmethod
    def commands_in(block):
        return [shlex.split(line) for line in block.replace("\\\n", " ").splitlines() if line.strip()]

    @classmethod
    def run_step(cls, block):
        result = subprocess.run(["sh", "-eu", "-c", block], cwd=cls.vendor, capture_output=True, text=True,
                                timeout=300)
        if result.returncode != 0:
            raise AssertionError(f"the quick start's step failed ({result.returncode}):\n{block}\n"
                                 f"{result.stdout}{result.stderr}")

    @classmethod
    def start(cls, executable):
        """Starts the executable under the test harness's Wine, from the vendor's folder, with the
        launch record written, and waits for its end. A message box or dialog would wait for a
        user: when the record shows one, the launch has failed and is ended. Gives the exit code,
        or None for such a launch."""
        cls.launch_record = cls.vendor / "launch-record.txt"
        cls.wine_output = cls.vendor / "wine-output.txt"
        record = "Z:" + str(cls.launch_record).replace("/", "\\")
        with open(cls.wine_output, "w") as output:
            process = subprocess.Popen([ARGS.wine_run, str(executable.relative_to(cls.vendor))], cwd=cls.vendor,
                                       env={**os.environ, "QZ_LAUNCHER_LOG": record}, stdout=output,
                                       stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 600
        while process.poll() is None:
            if cls.shows_a_window() or time.monotonic() > deadline:
                process.kill()
                process.wait()
                return None
            time.sleep(0.2)
        return process.returncode

    @classmethod
    def shows_a_window(cls):
        record = cls.launch_record.read_text(encoding="utf-8", errors="replace") if cls.launch_record.exists() else ""
        return re.search(r"^\S+ (message: |exception dialog: shown=yes)", record, re.M) is not None

    def explain(self):
        record = self.launch_record.read_text(encoding="utf-8", errors="replace") if self.launch_record.exists() else ""
        return f"\nlaunch record:\n{record}\nwine: {self.wine_output.read_text(errors='replace')}"

    def runtime_record(self):
        path = self.executable.parent / "jre64" / "bin" / "server" / "testjvm-record.txt"
        self.assertTrue(path.exists(), "the runtime in jre64 was not loaded" + self.explain())
        return record_events(path)

    def test_the_executable_is_branded(self):
        image = pefile.PE(str(self.executable))
        strings = {key.decode(): value.decode()
                   for info in image.FileInfo[0] if info.Key == b"StringFileInfo"
                   for table in info.StringTable for key, value in table.entries.items()}
        self.assertEqual(strings.get("ProductName"), "Photo Viewer")
        self.assertEqual(strings.get("CompanyName"), "ACME Software")

    def test_the_application_starts_and_main_runs(self):
        self.assertEqual(self.started, 0, self.explain())
        events = self.runtime_record()
        slash_name = self.main_class.replace(".", "/")
        self.assertTrue(any(name == "FindClass" and fields[:2] == [slash_name, "found"] or
                            name == "Class.forName" and fields[0] == self.main_class and fields[2] == "found"
                            for name, fields in events), f"the main class was not looked up: {events}")
        self.assertIn("main", [name for name, _ in events], self.explain())
        class_path = [fields[1] for name, fields in events if name == "option" and
                      fields[1].startswith("-Djava.class.path=")]
        jar = "Z:" + str(self.executable.parent / "lib" / "viewer.jar").replace("/", "\\")
        self.assertEqual(len(class_path), 1, events)
        self.assertIn(jar.lower(), class_path[0].lower().split("=", 1)[1].split(";"))

    def test_what_main_prints_goes_to_the_per_user_folder(self):
        self.assertEqual(self.started, 0, self.explain())
        folders = self.per_user_folders()
        self.assertEqual(len(folders), 1, self.explain())
        logs = folders[0] / "logs"
        days = {datetime.date.today() - datetime.timedelta(days=1), datetime.date.today()}
        written = sorted(path.name for path in logs.glob("*.log"))
        dated = [name for name in written if name in {f"out-{day:%Y-%m-%d}.log" for day in days}]
        self.assertEqual(len(dated), 1, f"{written}{self.explain()}")
        self.assertEqual((logs / dated[0]).read_bytes(), (GREETING + "\r\n").encode())


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("readme", "brand", "launcher", "test-runtime", "icon", "javac", "wine-run", "work"):
        parser.add_argument("--" + option, required=True)
    ARGS = parser.parse_args()
    unittest.main(argv=sys.argv[:1], verbosity=2)
