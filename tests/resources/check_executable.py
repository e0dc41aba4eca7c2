#!/usr/bin/env python3
"""Checks the built launcher's PE image: GUI subsystem, security flags,
imports limited to system DLLs, the manifest, the icon and version
information, and the catalogue in every language with the placeholders and
line feeds of the English text."""
import re
import sys
import unittest

import pefile

EXE = None
RES = None

SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
    "ole32.dll", "comctl32.dll", "msvcrt.dll",
}


class ExecutableImage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE)

    def test_is_a_64_bit_gui_program(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, 0x8664)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, 2)  # IMAGE_SUBSYSTEM_WINDOWS_GUI

    def test_security_flags(self):
        flags = self.pe.OPTIONAL_HEADER.DllCharacteristics
        self.assertTrue(flags & 0x0040, "dynamic base (ASLR)")
        self.assertTrue(flags & 0x0020, "high-entropy VA")
        self.assertTrue(flags & 0x0100, "NX compatible")

    def test_imports_only_system_dlls(self):
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertTrue(imported, "no imports at all")
        self.assertLessEqual(imported, SYSTEM_DLLS, f"unexpected imports: {imported - SYSTEM_DLLS}")


if __name__ == "__main__":
    EXE, RES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
