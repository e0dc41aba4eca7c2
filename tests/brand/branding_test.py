#!/usr/bin/env python3
"""The branding tool as a vendor runs it: its output read with pefile and
deciphered with Python's own MD5 and RC4, its jar run by java, the result
code-signed; and the inputs it must refuse without writing anything.

Usage: branding_test.py --brand TOOL --image EXE [--image EXE ...]
                        --fixtures DIR --work DIR --java JAVA"""
import argparse
import hashlib
import os
import pathlib
import resource
import shutil
import struct
import subprocess
import sys
import unittest
import zipfile

import pefile

ARGS = None

RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION = 3, 10, 14, 16
UPGRADE_CODE = "{7E3A1C55-0B9D-4E21-8F6A-3C2D1B0A9F88}"

# The vendor's settings, with values that must never appear in the tool's output.
SETTINGS_INI = (
    "; settings of the application\n"
    "[java runtime environment]\n"
    "Main Class = com.acme.SecretMain\n"
    "Virtual Machine Parameters = \"-Xmx512m -Dsecret.token=4711\"\n"
    "[Application]\n"
    "Cmd=--licence K\u00f6ln-\u20ac-42\n"
)
EMBEDDED_TEXT = (
    "[Java Runtime Environment]\r\n"
    "Main Class=com.acme.SecretMain\r\n"
    "Virtual Machine Parameters=-Xmx512m -Dsecret.token=4711\r\n"
    "[Application]\r\n"
    "Cmd=--licence K\u00f6ln-\u20ac-42\r\n"
)
SECRETS = ["SecretMain", "secret.token", "4711", "licence"]

VERSION_OPTIONS = [
    "--product-name", "Photo Viewer \u00c9dition", "--product-version", "2.5.1-beta", "--file-version", "2.5.1.7",
    "--company", "ACME Software", "--description", "Photo Viewer for Windows",
    "--copyright", "\u00a9 2026 ACME Software", "--original-filename", "viewer.exe",
]
VERSION_STRINGS = {
    "ProductName": "Photo Viewer \u00c9dition", "ProductVersion": "2.5.1-beta", "FileVersion": "2.5.1.7",
    "CompanyName": "ACME Software", "FileDescription": "Photo Viewer for Windows",
    "LegalCopyright": "\u00a9 2026 ACME Software", "OriginalFilename": "viewer.exe", "InternalName": "viewer",
}


def rc4(key, data):
    state = list(range(256))
    j = 0
    for i in range(256):
        j = (j + state[i] + key[i % len(key)]) & 255
        state[i], state[j] = state[j], state[i]
    i = j = 0
    out = bytearray()
    for byte in data:
        i = (i + 1) & 255
        j = (j + state[i]) & 255
        state[i], state[j] = state[j], state[i]
        out.append(byte ^ state[(state[i] + state[j]) & 255])
    return bytes(out)


def base_provider_decipher(key_text, data):
    """The base provider's RC4: 5 bytes of the key text's MD5, 11 zero bytes."""
    return rc4(hashlib.md5(key_text).digest()[:5] + bytes(11), data)


def resources(pe):
    """{type: {id or name: {language: (bytes, code page)}}}"""
    table = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        type_key = type_entry.id if type_entry.id is not None else str(type_entry.name)
        for name_entry in type_entry.directory.entries:
            name_key = name_entry.id if name_entry.id is not None else str(name_entry.name)
            for language in name_entry.directory.entries:
                data = language.data.struct
                table.setdefault(type_key, {}).setdefault(name_key, {})[language.id] = (
                    pe.get_data(data.OffsetToData, data.Size), data.CodePage)
    return table


def imports(pe):
    return sorted((entry.dll.lower(), sorted((i.name or b"", i.ordinal or 0) for i in entry.imports))
                  for entry in pe.DIRECTORY_ENTRY_IMPORT)


def end_of_sections(pe):
    return max(s.PointerToRawData + s.SizeOfRawData for s in pe.sections if s.SizeOfRawData)


def ico_images(path):
    data = pathlib.Path(path).read_bytes()
    _, _, count = struct.unpack_from("<HHH", data)
    images = []
    for index in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        images.append((width, height, data[offset:offset + size]))
    return images


def bitmap_image(size, bits=32, height=None, stored_width=None, stored_height=None, cut=None):
    """An icon's DIB: BITMAPINFOHEADER with the doubled height, colours and mask, rows padded to 32 bits."""
    height = height or size
    header = struct.pack("<IiiHHIIiiII", 40, stored_width or size, stored_height or 2 * height, 1, bits, 0, 0, 0, 0,
                         0, 0)
    palette = (1 << bits) * 4 if bits <= 8 else 0
    pixels = ((size * bits + 31) // 32 * 4 + (size + 31) // 32 * 4) * height
    data = header + bytes(palette) + bytes([0x5A]) * pixels
    return data[:cut] if cut is not None else data


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", 0x12345678)


def png_image(width, height, chunks=(b"IDAT", b"IEND")):
    data = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    for kind in chunks:
        data += png_chunk(kind, bytes(20) if kind == b"IDAT" else b"")
    return data


def ico_file(entries):
    """An .ico of (width, height, bits, image bytes) entries; 256 is written as 0."""
    data = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for width, height, bits, image in entries:
        data += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(image), offset)
        offset += len(image)
    return data + b"".join(image for *_, image in entries)


def crafted_resource_executable(types):
    """A PE32+ image whose only section holds a resource tree of the given
    number of types, each with one resource named by the same string of
    65535 characters: a tree that makes a reader copy that string once per
    type."""
    name_length = 0xFFFF
    root_size = 16 + 8 * types
    type_directories = root_size
    name_directories = type_directories + 24 * types
    string = name_directories + 16 * types
    section = bytearray(string + 2 + 2 * name_length)
    struct.pack_into("<IIHHHH", section, 0, 0, 0, 0, 0, 0, types)
    for index in range(types):
        struct.pack_into("<II", section, 16 + 8 * index, 100 + index, 0x80000000 | (type_directories + 24 * index))
        struct.pack_into("<IIHHHHII", section, type_directories + 24 * index, 0, 0, 0, 0, 1, 0,
                         0x80000000 | string, 0x80000000 | (name_directories + 16 * index))
    struct.pack_into("<H", section, string, name_length)
    section[string + 2:] = b"A\0" * name_length
    raw_size = (len(section) + 0x1FF) // 0x200 * 0x200
    headers = bytearray(0x200)
    struct.pack_into("<H", headers, 0, 0x5A4D)
    struct.pack_into("<I", headers, 0x3C, 0x40)
    struct.pack_into("<IHHIIIHH", headers, 0x40, 0x00004550, 0x8664, 1, 0, 0, 0, 240, 0x0022)
    optional = 0x58
    struct.pack_into("<H", headers, optional, 0x20B)
    struct.pack_into("<II", headers, optional + 32, 0x1000, 0x200)
    struct.pack_into("<II", headers, optional + 56, 0x1000 + (len(section) + 0xFFF) // 0x1000 * 0x1000, 0x200)
    struct.pack_into("<I", headers, optional + 108, 16)
    struct.pack_into("<II", headers, optional + 112 + 8 * 2, 0x1000, len(section))
    struct.pack_into("<8sIIIIIIHHI", headers, optional + 240, b".rsrc", len(section), 0x1000, raw_size, 0x200, 0, 0,
                     0, 0, 0xC0000040)
    return bytes(headers) + bytes(section) + bytes(raw_size - len(section))


def group_entries(data):
    _, _, count = struct.unpack_from("<HHH", data)
    return [struct.unpack_from("<BBBBHHIH", data, 6 + 14 * index) for index in range(count)]


class Branding(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = pathlib.Path(ARGS.work)
        shutil.rmtree(cls.work, ignore_errors=True)
        cls.work.mkdir(parents=True)
        cls.fixtures = pathlib.Path(ARGS.fixtures)
        cls.settings = cls.work / "app-settings.ini"
        cls.settings.write_text(SETTINGS_INI, encoding="utf-8")
        cls.jar = cls.fixtures / "hello.jar"

    def brand(self, *arguments, expect=0):
        result = subprocess.run([ARGS.brand, *map(str, arguments)], capture_output=True, text=True, encoding="utf-8",
                                errors="replace", timeout=120)
        self.assertEqual(result.returncode, expect, f"brand {arguments}: {result.stdout}{result.stderr}")
        return result

    def java_runs(self, class_path):
        result = subprocess.run([ARGS.java, "-cp", str(class_path), "sample.Hello"], capture_output=True, text=True,
                                timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), "Hello from the jar inside the executable")

    def each_image(self):
        for image in ARGS.image:
            with self.subTest(image=pathlib.Path(image).name):
                yield pathlib.Path(image)

    def test_everything_branded_and_nothing_else_changed(self):
        for image in self.each_image():
            output = self.work / f"full-{image.stem}.exe"
            result = self.brand("--launcher", image, "--output", output, "--icon", self.fixtures / "vendor.ico",
                                *VERSION_OPTIONS, "--settings", self.settings, "--upgrade-code", UPGRADE_CODE,
                                "--jar", self.jar)
            for secret in SECRETS:
                self.assertNotIn(secret, result.stdout + result.stderr, "a settings value in the tool's output")
            self.assertIn("embedded settings (2 sections, 4 keys)", result.stdout)

            before, after = pefile.PE(str(image)), pefile.PE(str(output))
            data = output.read_bytes()
            jar = self.jar.read_bytes()
            self.assertTrue(after.verify_checksum(), "PE checksum")
            self.assertEqual(len(data), end_of_sections(after) + len(jar), "nothing but the jar behind the sections")
            self.assertEqual(data[-len(jar):], jar, "the jar with its own offsets")
            self.assertEqual(after.FILE_HEADER.PointerToSymbolTable, 0)

            # Code, flags and imports.
            self.assertEqual(after.FILE_HEADER.Machine, before.FILE_HEADER.Machine)
            self.assertEqual(after.OPTIONAL_HEADER.Magic, before.OPTIONAL_HEADER.Magic)
            self.assertEqual(after.OPTIONAL_HEADER.AddressOfEntryPoint, before.OPTIONAL_HEADER.AddressOfEntryPoint)
            self.assertEqual(after.OPTIONAL_HEADER.Subsystem, before.OPTIONAL_HEADER.Subsystem)
            self.assertEqual(after.OPTIONAL_HEADER.DllCharacteristics, before.OPTIONAL_HEADER.DllCharacteristics)
            self.assertEqual(imports(after), imports(before))
            rsrc = next(s for s in before.sections if s.Name.rstrip(b"\0") == b".rsrc")
            for old, new in zip(before.sections, after.sections):
                if old.VirtualAddress >= rsrc.VirtualAddress:
                    break
                self.assertEqual(new.get_data(), old.get_data(), f"section {old.Name}")
                self.assertEqual((new.VirtualAddress, new.Misc_VirtualSize), (old.VirtualAddress, old.Misc_VirtualSize))
            self.assertFalse([s.Name for s in after.sections if s.Name.startswith((b".debug", b"/"))])

            old_resources, new_resources = resources(before), resources(after)
            for type_key, names in old_resources.items():
                if type_key in (RT_ICON, RT_GROUP_ICON, RT_VERSION):
                    continue
                for name_key, languages in names.items():
                    self.assertEqual(new_resources[type_key][name_key], languages, f"resource {type_key}/{name_key}")

            # The icon: the group lists the .ico's images, in order, and each is there.
            (group_id, group_languages), = new_resources[RT_GROUP_ICON].items()
            (group_data, _), = group_languages.values()
            entries = group_entries(group_data)
            images = ico_images(self.fixtures / "vendor.ico")
            self.assertEqual([(e[0], e[1]) for e in entries], [(w, h) for w, h, _ in images])
            for entry, (_, _, image_data) in zip(entries, images):
                (icon_data, _), = new_resources[RT_ICON][entry[7]].values()
                self.assertEqual(icon_data, image_data)
                self.assertEqual(entry[6], len(image_data))
            self.assertEqual(len(new_resources[RT_ICON]), len(images), "the launcher's own icons are gone")

            # The version information as Windows' structures hold it.
            fixed = after.VS_FIXEDFILEINFO[0]
            self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (0x00020005, 0x00010007))
            self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (0x00020005, 0x00010000))
            strings = {}
            for info in after.FileInfo[0]:
                if info.Key == b"StringFileInfo":
                    for table in info.StringTable:
                        self.assertEqual(table.LangID, b"040904B0")
                        strings.update({k.decode("utf-8"): v.decode("utf-8") for k, v in table.entries.items()})
            self.assertEqual(strings, VERSION_STRINGS)

            # Resource 9000 opens with the upgrade code, and its text opens 8000.
            (key_resource, _), = new_resources[RT_RCDATA][9000].values()
            (settings_resource, _), = new_resources[RT_RCDATA][8000].values()
            key_text = base_provider_decipher(UPGRADE_CODE.encode("ascii"), key_resource).decode("utf-16-le")
            self.assertRegex(key_text, "^[0-9a-f]{32}$")
            settings = base_provider_decipher(key_text.encode("ascii"), settings_resource).decode("utf-16-le")
            # The jar asks for "Embedded Jar", added to the last section.
            self.assertEqual(settings, EMBEDDED_TEXT + "Embedded Jar=Yes\r\n")

            self.java_runs(output)

    def test_the_same_input_gives_the_same_executable(self):
        for image in self.each_image():
            outputs = [self.work / f"again-{image.stem}-{n}.exe" for n in (1, 2)]
            for output in outputs:
                self.brand("--launcher", image, "--output", output, "--settings", self.settings,
                           "--upgrade-code", UPGRADE_CODE, *VERSION_OPTIONS)
            self.assertEqual(outputs[0].read_bytes(), outputs[1].read_bytes())

    def test_signed_afterwards_it_verifies_and_java_still_reads_the_jar(self):
        key, certificate = self.work / "vendor-key.pem", self.work / "vendor-cert.pem"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key),
                        "-out", str(certificate), "-days", "2", "-subj", "/CN=Test Vendor"],
                       check=True, capture_output=True)
        for image in self.each_image():
            branded, signed = self.work / f"unsigned-{image.stem}.exe", self.work / f"signed-{image.stem}.exe"
            self.brand("--launcher", image, "--output", branded, "--icon", self.fixtures / "vendor.ico",
                       *VERSION_OPTIONS, "--jar", self.jar)
            signed.unlink(missing_ok=True)
            subprocess.run(["osslsigncode", "sign", "-certs", str(certificate), "-key", str(key),
                            "-in", str(branded), "-out", str(signed)], check=True, capture_output=True)
            verify = subprocess.run(["osslsigncode", "verify", "-CAfile", str(certificate), "-in", str(signed)],
                                    capture_output=True, text=True)
            self.assertEqual(verify.returncode, 0, verify.stdout + verify.stderr)
            self.assertIn("Signature verification: ok", verify.stdout)
            self.assertGreater(signed.stat().st_size, branded.stat().st_size, "the signature follows the jar")
            self.java_runs(signed)

    def test_a_set_of_png_images_makes_the_icon(self):
        for image in self.each_image():
            output = self.work / f"png-{image.stem}.exe"
            self.brand("--launcher", image, "--output", output, "--icon", self.fixtures / "vendor-32.png",
                       "--icon", self.fixtures / "vendor-48.png")
            table = resources(pefile.PE(str(output)))
            (group_data, _), = next(iter(table[RT_GROUP_ICON].values())).values()
            entries = group_entries(group_data)
            self.assertEqual([(e[0], e[1], e[5]) for e in entries], [(32, 32, 32), (48, 48, 32)])
            for entry, name in zip(entries, ("vendor-32.png", "vendor-48.png")):
                (icon_data, _), = table[RT_ICON][entry[7]].values()
                self.assertEqual(icon_data, (self.fixtures / name).read_bytes())

    def test_nothing_asked_changes_no_resource(self):
        for image in self.each_image():
            output = self.work / f"plain-{image.stem}.exe"
            self.brand("--launcher", image, "--output", output)
            before, after = pefile.PE(str(image)), pefile.PE(str(output))
            self.assertEqual(resources(after), resources(before))
            self.assertTrue(after.verify_checksum())
            self.assertEqual(len(output.read_bytes()), end_of_sections(after))

    def test_a_zip64_jar_is_read_by_java_from_the_executable(self):
        zip64 = self.work / "many.jar"
        with zipfile.ZipFile(self.jar) as source, zipfile.ZipFile(zip64, "w", zipfile.ZIP_STORED) as target:
            for name in source.namelist():
                target.writestr(name, source.read(name))
            for index in range(65536):
                target.writestr(f"filler/{index}", b"")
        for image in self.each_image():
            output = self.work / f"zip64-{image.stem}.exe"
            self.brand("--launcher", image, "--output", output, "--jar", zip64)
            self.java_runs(output)

    def embedded_text(self, output, upgrade_code):
        """The embedded settings of the output, deciphered with the upgrade code."""
        table = resources(pefile.PE(str(output)))
        (key_resource, _), = table[RT_RCDATA][9000].values()
        (settings_resource, _), = table[RT_RCDATA][8000].values()
        key_text = base_provider_decipher(upgrade_code.encode("ascii"), key_resource).decode("utf-16-le")
        return base_provider_decipher(key_text.encode("ascii"), settings_resource).decode("utf-16-le")

    def version_of(self, output):
        """The fixed versions and the strings of the output's version information."""
        pe = pefile.PE(str(output))
        fixed = pe.VS_FIXEDFILEINFO[0]
        strings = {}
        for info in pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                for table in info.StringTable:
                    strings.update({k.decode("utf-8"): v.decode("utf-8") for k, v in table.entries.items()})
        numbers = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        return (numbers(fixed.FileVersionMS, fixed.FileVersionLS),
                numbers(fixed.ProductVersionMS, fixed.ProductVersionLS), strings)

    def test_the_upgrade_code_is_taken_as_the_launcher_reads_it(self):
        image = pathlib.Path(ARGS.image[0])
        for given in (f"  {UPGRADE_CODE}\t", f'"{UPGRADE_CODE}"', f"  '{UPGRADE_CODE}'  "):
            with self.subTest(code=given):
                output = self.work / "quoted-code.exe"
                self.brand("--launcher", image, "--output", output, "--settings", self.settings,
                           "--upgrade-code", given)
                self.assertEqual(self.embedded_text(output, UPGRADE_CODE), EMBEDDED_TEXT)

    def test_versions_in_dots_or_commas_and_rebranding_keeps_what_is_not_named(self):
        image = pathlib.Path(ARGS.image[0])
        first, second, third = (self.work / f"rebrand-{n}.exe" for n in (1, 2, 3))
        self.brand("--launcher", image, "--output", first, "--company=ACME Software", "--product-name", "Viewer",
                   "--product-version", " 1, 2, 3, 4 ")
        files, products, strings = self.version_of(first)
        self.assertEqual((files, products), ((1, 2, 3, 4), (1, 2, 3, 4)))
        self.assertEqual((strings["ProductVersion"], strings["FileVersion"]), ("1.2.3.4", "1.2.3.4"))
        # Only the version: the company and the product's name stay.
        self.brand("--launcher", first, "--output", second, "--product-version", "2.0")
        files, products, strings = self.version_of(second)
        self.assertEqual((files, products), ((2, 0, 0, 0), (2, 0, 0, 0)))
        self.assertEqual(strings["CompanyName"], "ACME Software")
        self.assertEqual(strings["ProductName"], "Viewer")
        self.assertEqual(strings["ProductVersion"], "2.0")
        self.assertEqual(strings["OriginalFilename"], "rebrand-2.exe", "the output's name")
        # Only the company: the versions stay.
        self.brand("--launcher", second, "--output", third, "--company", "ACME Labs")
        files, products, strings = self.version_of(third)
        self.assertEqual((files, products), ((2, 0, 0, 0), (2, 0, 0, 0)))
        self.assertEqual((strings["CompanyName"], strings["ProductName"], strings["FileVersion"]),
                         ("ACME Labs", "Viewer", "2.0"))

    def test_what_the_launcher_never_reads_is_left_out_and_not_counted(self):
        image = pathlib.Path(ARGS.image[0])
        settings = self.work / "with-extras.ini"
        settings.write_text("[Product Information]\nUpgrade Code=" + UPGRADE_CODE + "\n[Display]\nSplash Screen=s.png\n"
                            "[Application]\nCmd=-x\nColour=red\n[Custom]\nk=v\n", encoding="utf-8")
        output = self.work / "extras.exe"
        result = self.brand("--launcher", image, "--output", output, "--settings", settings,
                            "--upgrade-code", UPGRADE_CODE)
        self.assertEqual(self.embedded_text(output, UPGRADE_CODE), "[Application]\r\nCmd=-x\r\n")
        self.assertIn("embedded settings (1 sections, 1 keys)", result.stdout)
        for left_out in ("[Product Information] is left out", "[Display] is left out",
                         "\"Colour\" is left out", "[Custom] is left out"):
            self.assertIn(left_out, result.stdout)

    def test_settings_files_in_the_encodings_vendors_have(self):
        image = pathlib.Path(ARGS.image[0])
        text = "[Application]\r\nCmd=K\u00f6ln \u20ac\r\n"
        cases = [
            ("utf-8", text.encode("utf-8"), []),
            ("utf-8 with mark", b"\xef\xbb\xbf" + text.encode("utf-8"), []),
            ("utf-16 le", b"\xff\xfe" + text.encode("utf-16-le"), []),
            ("utf-16 be", b"\xfe\xff" + text.encode("utf-16-be"), []),
            ("windows-1252", text.encode("cp1252"), ["--settings-codepage", "1252"]),
        ]
        for name, data, options in cases:
            with self.subTest(encoding=name):
                settings = self.work / "encoded.ini"
                settings.write_bytes(data)
                output = self.work / "encoded.exe"
                self.brand("--launcher", image, "--output", output, "--settings", settings, *options,
                           "--upgrade-code", UPGRADE_CODE)
                self.assertEqual(self.embedded_text(output, UPGRADE_CODE), text)
        cyrillic = "[Application]\r\nCmd=\u041c\u043e\u0441\u043a\u0432\u0430\r\n"
        settings = self.work / "encoded.ini"
        settings.write_bytes(cyrillic.encode("cp1251"))
        self.brand("--launcher", image, "--output", self.work / "encoded.exe", "--settings", settings,
                   "--settings-codepage=1251", "--upgrade-code", UPGRADE_CODE)
        self.assertEqual(self.embedded_text(self.work / "encoded.exe", UPGRADE_CODE), cyrillic)

    def test_version_and_verbose(self):
        result = self.brand("--version")
        self.assertRegex(result.stdout, r"^brand \d+\.\d+\.\d+\n$")
        for image in self.each_image():
            output = self.work / f"quiet-{image.stem}.exe"
            quiet = self.brand("--launcher", image, "--output", output)
            self.assertNotIn("symbol table", quiet.stdout)
            verbose = self.brand("--launcher", image, f"--output={output}", "--verbose")
            # Said once, of a launcher that has them (the samples; the built
            # launchers ship without).
            has_symbols = pefile.PE(str(image), fast_load=True).FILE_HEADER.PointerToSymbolTable != 0
            self.assertEqual(verbose.stdout.count("symbol table and debugging sections are left out"),
                             1 if has_symbols else 0)

    def run_limited(self, arguments, megabytes):
        """The tool with its address space limited: what it needs beyond its
        inputs."""
        limit = megabytes << 20
        return subprocess.run([ARGS.brand, *map(str, arguments)], capture_output=True, text=True, timeout=300,
                              preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))

    def test_a_big_jar_is_streamed_not_held(self):
        big = self.work / "big.jar"
        with zipfile.ZipFile(self.jar) as source, zipfile.ZipFile(big, "w", zipfile.ZIP_STORED) as target:
            for name in source.namelist():
                target.writestr(name, source.read(name))
            target.writestr("data/blob", os.urandom(100 << 20))
        image = pathlib.Path(ARGS.image[0])
        output = self.work / "big.exe"
        # 100 MB of jar within 64 MB of address space: it was three times its size.
        result = self.run_limited(["--launcher", image, "--output", output, "--jar", big], 64)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(output.stat().st_size, end_of_sections(pefile.PE(str(output), fast_load=True))
                         + big.stat().st_size)
        self.assertTrue(pefile.PE(str(output)).verify_checksum())
        self.java_runs(output)
        output.unlink()
        big.unlink()

    def test_running_out_of_memory_is_a_refusal(self):
        image = pathlib.Path(ARGS.image[0])
        work = self.work / "memory"
        work.mkdir(exist_ok=True)
        # A launcher of 200 MB (zeros behind its sections are allowed), read
        # whole, within 64 MB of address space.
        large = work / "large.exe"
        shutil.copyfile(image, large)
        with open(large, "r+b") as file:
            file.truncate(200 << 20)
        output = work / "out.exe"
        result = self.run_limited(["--launcher", large, "--output", output], 64)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("brand: not enough memory for these inputs; nothing was written", result.stderr)
        self.assertFalse(output.exists())
        self.assertEqual([p.name for p in work.glob("*.tmp")], [])
        large.unlink()

    # -- what the tool refuses --

    def refused(self, arguments, expect, message, output):
        output.unlink(missing_ok=True)
        result = self.brand(*arguments, expect=expect)
        self.assertIn(message, result.stderr)
        self.assertFalse(output.exists(), "an output was written")
        # An existing output stays as it was.
        output.write_bytes(b"the vendor's earlier file")
        self.brand(*arguments, expect=expect)
        self.assertEqual(output.read_bytes(), b"the vendor's earlier file")
        output.unlink()
        self.assertEqual([p.name for p in output.parent.glob("*.tmp")], [], "a temporary file was left")

    def test_bad_inputs_give_a_message_and_no_output(self):
        image = pathlib.Path(ARGS.image[0])
        work = self.work / "refused"
        work.mkdir(exist_ok=True)
        output = work / "out.exe"
        text = work / "notes.txt"
        text.write_text("[Application]\nCmd=x\n", encoding="utf-8")
        cut = work / "cut.exe"
        cut.write_bytes(image.read_bytes()[:3000])
        (work / "empty.ini").write_text("; nothing yet\n[Application]\n", encoding="utf-8")
        latin1 = work / "latin1.ini"
        latin1.write_bytes("[Application]\nCmd=K\u00f6ln\n".encode("latin-1"))
        undefined = work / "undefined.ini"
        undefined.write_bytes(b"[Application]\nCmd=\x81\n")
        left_out = work / "left-out.ini"
        left_out.write_text("[Product Information]\nUpgrade Code=x\n[Application]\nColour=red\n", encoding="utf-8")
        huge_bitmap, headless_bitmap, header_png, wrong_entry, png16 = (
            work / name for name in ("huge.ico", "headless.ico", "header.png", "wrong-entry.ico", "icon-16.png"))
        huge_bitmap.write_bytes(ico_file([(16, 16, 32, bitmap_image(16, stored_width=100000, stored_height=200000))]))
        headless_bitmap.write_bytes(ico_file([(16, 16, 32, bitmap_image(16, cut=40))]))
        header_png.write_bytes(png_image(16, 16, chunks=()))
        wrong_entry.write_bytes(ico_file([(200, 200, 32, bitmap_image(16))]))
        png16.write_bytes(png_image(16, 16))
        crafted = work / "crafted.exe"
        crafted.write_bytes(crafted_resource_executable(4000))
        cases = [
            ("missing launcher", ["--launcher", work / "absent.exe"], 1, "absent.exe: no such file"),
            ("launcher not an executable", ["--launcher", text], 1, "the launcher is not an executable"),
            ("launcher cut short", ["--launcher", cut], 1, "cut short"),
            ("icon not an icon", ["--launcher", image, "--icon", text], 1, "notes.txt: not an icon (.ico or .png) file"),
            ("missing icon", ["--launcher", image, "--icon", work / "absent.ico"], 1, "no such file"),
            ("settings not text", ["--launcher", image, "--settings", self.jar, "--upgrade-code", "x"], 1,
             "holds NUL bytes"),
            ("settings not UTF-8", ["--launcher", image, "--settings", latin1, "--upgrade-code", "x"], 1,
             "save it as UTF-8, or name its ANSI code page with --settings-codepage"),
            ("settings byte undefined in the code page", ["--launcher", image, "--settings", undefined,
                                                          "--settings-codepage", "1252", "--upgrade-code", "x"], 1,
             "byte 0x81 (at offset 18) is no character of code page 1252"),
            ("settings code page unsupported", ["--launcher", image, "--settings", latin1, "--settings-codepage=932",
                                                "--upgrade-code", "x"], 2,
             "--settings-codepage 932: not a code page the tool reads; it reads 65001 (UTF-8), 874, 1250"),
            ("settings only of what is left out", ["--launcher", image, "--settings", left_out, "--upgrade-code", "x"],
             1, "hold no key=value line that the launcher reads"),
            ("upgrade code empty", ["--launcher", image, "--settings", self.settings, "--upgrade-code", ""], 1,
             "--upgrade-code: is empty"),
            ("upgrade code only quotes", ["--launcher", image, "--settings", self.settings, "--upgrade-code", ' "" '],
             1, "--upgrade-code: is empty"),
            ("upgrade code from a CRLF file", ["--launcher", image, "--settings", self.settings,
                                               "--upgrade-code", UPGRADE_CODE + "\r"], 1,
             "--upgrade-code: holds a carriage return"),
            ("icon bitmap claiming 100000x100000", ["--launcher", image, "--icon", huge_bitmap], 1,
             "huge.ico: image 1 of the icon file: a bitmap of 100000x100000 pixels"),
            ("icon bitmap without its pixels", ["--launcher", image, "--icon", headless_bitmap], 1,
             "image 1 of the icon file: a bitmap of 16x16 pixels cut short"),
            ("icon PNG of only its IHDR", ["--launcher", image, "--icon", header_png], 1,
             "header.png: a PNG image cut short before its IEND chunk"),
            ("icon entry of 200x200 for 16x16", ["--launcher", image, "--icon", wrong_entry], 1,
             "its entry says 200x200 pixels, the image is 16x16"),
            ("icon sizes given twice", ["--launcher", image, "--icon", self.fixtures / "vendor.ico", "--icon", png16],
             1, "has an image of 16x16 pixels of 32 bits, as the icon"),
            ("launcher whose resource names fill memory", ["--launcher", crafted], 1,
             "resource names that use more than their section"),
            ("option given twice", ["--launcher", image, "--company", "A", "--company=B"], 2,
             "--company is given more than once"),
            ("switch with a value", ["--launcher", image, "--verbose=yes"], 2, "--verbose takes no value"),
            ("settings without a key", ["--launcher", image, "--settings", cut.with_name("empty.ini"),
                                        "--upgrade-code", "x"], 1, "hold no key=value line"),
            ("missing settings", ["--launcher", image, "--settings", work / "absent.ini", "--upgrade-code", "x"], 1,
             "no such file"),
            ("settings a folder", ["--launcher", image, "--settings", work, "--upgrade-code", "x"], 1,
             "a folder, not a file"),
            ("upgrade code not ASCII", ["--launcher", image, "--settings", self.settings, "--upgrade-code", "K\u00f6ln"],
             1, "must be ASCII"),
            ("jar not a jar", ["--launcher", image, "--jar", text], 1, "not a jar"),
            ("bad version", ["--launcher", image, "--product-version", "one"], 1, "is not a version"),
            ("version mixing dots and commas", ["--launcher", image, "--file-version", "1.2,3"], 1,
             "--file-version: \"1.2,3\" is not a version"),
            ("settings without upgrade code", ["--launcher", image, "--settings", self.settings], 2,
             "--settings needs --upgrade-code"),
            ("unknown option", ["--launcher", image, "--colour", "red"], 2, "unknown argument"),
        ]
        for name, arguments, expect, message in cases:
            with self.subTest(case=name):
                self.refused([*arguments, "--output", output], expect, message, output)

    def test_the_output_must_not_be_an_input(self):
        image = pathlib.Path(ARGS.image[0])
        work = self.work / "same"
        work.mkdir(exist_ok=True)
        launcher = work / "launcher.exe"
        shutil.copyfile(image, launcher)
        original = launcher.read_bytes()
        link = work / "link.exe"
        link.unlink(missing_ok=True)
        os.symlink(launcher, link)
        icon = work / "app.ico"
        shutil.copyfile(self.fixtures / "vendor.ico", icon)
        for name, arguments in [
            ("same path", ["--launcher", launcher, "--output", launcher]),
            ("another spelling", ["--launcher", launcher, "--output", work / ".." / "same" / "launcher.exe"]),
            ("a link to it", ["--launcher", link, "--output", launcher]),
            ("the icon", ["--launcher", launcher, "--icon", icon, "--output", icon]),
        ]:
            with self.subTest(case=name):
                result = self.brand(*arguments, expect=1)
                self.assertIn("is an input", result.stderr)
        self.assertEqual(launcher.read_bytes(), original)
        self.assertEqual(icon.read_bytes(), (self.fixtures / "vendor.ico").read_bytes())

    def test_help(self):
        result = self.brand("--help")
        self.assertIn("--upgrade-code", result.stdout)
        self.assertIn("obfuscation, not secrecy", result.stdout)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--brand", required=True)
    parser.add_argument("--image", action="append", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--java", required=True)
    ARGS = parser.parse_args()
    unittest.main(argv=sys.argv[:1], verbosity=2)
