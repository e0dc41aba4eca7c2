#!/usr/bin/env python3
"""Checks a built launcher's PE image: architecture and subsystem (GUI, or
console for the console launcher), security flags, imports limited to the
system DLLs that every launch needs, the manifest, the icon and version
information, the catalogue in every language with the placeholders and line
feeds of the English text (with the console launcher's own text in the
console image), and the two dialog templates in every language with the
English layout.

Every image that ships (both launchers and their console builds, brand.exe,
a branded executable) carries no symbol table and no debugging sections;
--shipped checks only that, and the security flags, of each file given.

The benchmark's step-timed copy of the launcher, when given, must hold the
names of the steps it times, and the launcher none of them.

Usage: check_executable.py <launcher.exe or launcher32.exe> <res folder> <x64|x86> [gui|console [<launcher_step_times.exe>]]
       check_executable.py --shipped <exe>..."""
import pathlib
import re
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass

import pefile

EXE = None
RES = None
ARCHITECTURE = None
FORM = "gui"
STEP_TIMED = None
SHIPPED = []

# IMAGE_SUBSYSTEM_WINDOWS_GUI and IMAGE_SUBSYSTEM_WINDOWS_CUI.
SUBSYSTEMS = {"gui": 2, "console": 3}

# Texts that only the timing of launch steps brings into an image
# (bench/launch_steps.cpp, src/core/launch_steps.h): two step names and the
# variable that names the file of the times.
STEP_TIMING_TEXTS = (b"thread-locale-and-window-manager", b"vm-creation-arguments",
                     "BENCH_STEP_TIMES".encode("utf-16-le"))

# What each architecture's image is: machine, optional header magic (PE32+
# or PE32) and the processor architecture its manifest names.
ARCHITECTURES = {
    "x64": dict(machine=0x8664, magic=0x20B, manifest="amd64"),
    "x86": dict(machine=0x014C, magic=0x10B, manifest="x86"),
}

# What every launch loads anyway: the C runtime, the kernel, the window
# system (every launch calls DefWindowProcW; user32 brings gdi32 along) and
# the registry. Everything else is loaded on first use from the system folder.
EVERY_LAUNCH_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll"}

RT_ICON, RT_DIALOG, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 6, 14, 16, 24

LANGUAGES = {
    1028: "Chinese (Traditional, Taiwan)", 1030: "Danish", 1031: "German", 1032: "Greek",
    1033: "English (United States)", 1035: "Finnish", 1036: "French", 1038: "Hungarian",
    1040: "Italian", 1041: "Japanese", 1042: "Korean", 1043: "Dutch", 1045: "Polish",
    1046: "Portuguese (Brazil)", 1049: "Russian", 1051: "Slovak", 1053: "Swedish",
    1055: "Turkish", 1058: "Ukrainian", 1060: "Slovenian", 2052: "Chinese (Simplified, PRC)",
    2057: "English (United Kingdom)", 2068: "Norwegian (Nynorsk)", 2070: "Portuguese (Portugal)",
    2074: "Serbian (Latin)", 3082: "Spanish (Spain)", 3098: "Serbian (Cyrillic)",
}
ENGLISH_US = 1033
ENGLISH_UK = 2057

# The binding English (United States) texts.
CATALOGUE = {
    202: "Windows exception: %s (errno = %d).\n",
    203: "JNI exception: %s\nReason: %s.\n",
    204: "COM error: %s (errno = %d).\n",
    205: "JNI exception: %s.\n",
    206: "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE "
         "with a server JVM (%s) from:",
    207: "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (%s) from:",
    208: "failed to get the module path",
    209: "Java Class Path was not specified in INI file.",
    210: "Main class was not specified in INI file.",
    211: "Failed to load Main Class: %s.\n",
    212: "cannot find CreateJavaVM JNI",
    213: "failed to create the Java VM",
    214: "Browse for JRE folder",
    215: "Could not find the main class %s.\n",
    216: "No main method found in specified class.\n",
    217: "latest version",
    218: "maximum version %s",
    219: "minimum version %s",
    220: "version %s is required",
    221: "version between %s and %s",
    222: "Failed to load Java VM library: %s (errno = %d).\n",
    223: "failed to initialize",
    224: "failed to initialize module",
    225: "unknown",
    226: "thread detached from VM",
    227: "JNI version error",
    228: "not enough memory",
    229: "VM already created",
    230: "invalid arguments",
    232: "The Java runtime is too old: the setting \"%s\" needs Java %d or later.\n",
}
# The console launcher's own text, which only the console image carries.
CONSOLE_CATALOGUE = {
    240: "To use a JRE that is already installed, set \"JRE Path\" in section [Java Runtime Environment] of %s "
         "to its folder.",
}
# The missing-runtime messages end where the download link follows.
LINK_FOLLOWS = (206, 207)
DOWNLOAD_ADDRESS = "https://adoptium.net/"

# Window and control styles.
WS_POPUP, WS_CAPTION, WS_SYSMENU, WS_THICKFRAME = 0x80000000, 0x00C00000, 0x00080000, 0x00040000
WS_BORDER, WS_VSCROLL, WS_HSCROLL, WS_TABSTOP = 0x00800000, 0x00200000, 0x00100000, 0x00010000
DS_SETFONT, DS_FIXEDSYS, DS_MODALFRAME = 0x40, 0x08, 0x80
DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS
BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_GROUPBOX, BS_TYPEMASK = 0x0, 0x1, 0x7, 0xF
SS_LEFT, SS_ICON, SS_TYPEMASK, SS_NOTIFY = 0x0, 0x3, 0x1F, 0x100
ES_MULTILINE, ES_AUTOVSCROLL, ES_AUTOHSCROLL, ES_READONLY = 0x4, 0x40, 0x80, 0x800


@dataclass(frozen=True)
class Kind:
    """What a control of the table is: its class, the value under its type
    mask, and style bits it must have."""
    window_class: str
    type_mask: int
    type_value: int
    required_styles: int = 0

    def describe(self, control):
        problems = []
        if control.window_class != self.window_class:
            problems.append(f"class {control.window_class}, expected {self.window_class}")
        if control.style & self.type_mask != self.type_value:
            problems.append(f"type {control.style & self.type_mask:#x}, expected {self.type_value:#x}")
        missing = self.required_styles & ~control.style
        if missing:
            problems.append(f"style {control.style:#010x} lacks {missing:#x}")
        return problems


DEFAULT_BUTTON = Kind("Button", BS_TYPEMASK, BS_DEFPUSHBUTTON)
BUTTON = Kind("Button", BS_TYPEMASK, BS_PUSHBUTTON)
GROUP_BOX = Kind("Button", BS_TYPEMASK, BS_GROUPBOX)
ICON = Kind("Static", SS_TYPEMASK, SS_ICON)
TEXT = Kind("Static", SS_TYPEMASK, SS_LEFT)
LINK = Kind("Static", SS_TYPEMASK, SS_LEFT, SS_NOTIFY | WS_TABSTOP)
FOLDER_EDIT = Kind("Edit", 0, 0, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER)
TRACE_EDIT = Kind("Edit", 0, 0, ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER
                  | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP)

# The English templates: dialog id -> caption, size, required and forbidden
# dialog styles, and the controls in template order (id, kind, English text,
# x, y, width, height). An icon names no icon: the dialog code sets the
# system error icon at run time.
DIALOGS = {
    201: dict(caption="JRE Not Found", size=(219, 145),
              styles=DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
              forbidden=WS_THICKFRAME,
              controls=[
                  (1, DEFAULT_BUTTON, "OK", 107, 122, 50, 14),
                  (2, BUTTON, "Cancel", 161, 122, 50, 14),
                  (-1, GROUP_BOX, "Missing JRE", 8, 11, 203, 103),
                  (204, ICON, "", 16, 24, 20, 20),
                  (203, TEXT, "", 42, 24, 149, 24),
                  (205, LINK, DOWNLOAD_ADDRESS, 44, 55, 75, 8),
                  (206, TEXT, "If you have a JRE installed you can browse for it below:", 12, 73, 195, 8),
                  (-1, TEXT, "JRE Path:", 12, 92, 45, 8),
                  (201, FOLDER_EDIT, "", 60, 89, 94, 14),
                  (202, BUTTON, "Browse...", 157, 89, 50, 14),
              ]),
    231: dict(caption="Java Exception", size=(275, 242),
              styles=DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
              forbidden=0,
              controls=[
                  (209, GROUP_BOX, "Uncaught Exception", 8, 11, 259, 221),
                  (204, ICON, "", 16, 26, 20, 20),
                  (210, TEXT, "The java process has thrown the following uncaught exception:", 42, 28, 217, 16),
                  (208, TRACE_EDIT, "", 16, 54, 243, 102),
                  (211, TEXT, "Press Ignore to continue and ignore the exception or press Stop to close "
                              "the application.", 16, 164, 243, 18),
                  (212, TEXT, "WARNING: If you choose to Stop the application any unsaved data will be lost.",
                   16, 187, 243, 18),
                  (1, DEFAULT_BUTTON, "Ignore", 153, 210, 50, 14),
                  (2, BUTTON, "Stop", 209, 210, 50, 14),
              ]),
}
DIALOG_FONT = (8, "MS Shell Dlg")

MANIFEST_NS = {
    "asm1": "urn:schemas-microsoft-com:asm.v1",
    "asm3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "settings": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
}
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Windows Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}


def language_name(language):
    return f"{LANGUAGES.get(language, 'unexpected language')} ({language})"


def tokens(text):
    """Placeholders and line feeds in order: what a translation must keep."""
    return re.findall(r"%[sd]|\n", text)


# ---- reading the resources ----

def resource_table(pe):
    """{type id: {resource id: {language id: bytes}}} of every resource."""
    table = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            for language_entry in name_entry.directory.entries:
                data = language_entry.data.struct
                table.setdefault(type_entry.id, {}).setdefault(name_entry.id, {})[language_entry.id] = \
                    pe.get_data(data.OffsetToData, data.Size)
    return table


def string_tables(blocks):
    """{language id: {string id: text}} from the RT_STRING blocks; block n holds
    the ids 16 * (n - 1) to 16 * n - 1, each a length and that many UTF-16
    units. Empty slots are left out."""
    strings = {}
    for block, languages in blocks.items():
        for language, data in languages.items():
            position = 0
            for index in range(16):
                (length,) = struct.unpack_from("<H", data, position)
                text = data[position + 2:position + 2 + 2 * length].decode("utf-16-le")
                position += 2 + 2 * length
                if length:
                    strings.setdefault(language, {})[(block - 1) * 16 + index] = text
    return strings


@dataclass
class Control:
    id: int
    window_class: str
    text: object  # str, or an int for a resource ordinal
    style: int
    ex_style: int
    rect: tuple


@dataclass
class Dialog:
    style: int
    ex_style: int
    rect: tuple
    menu: object
    window_class: object
    caption: str
    font: tuple
    controls: list

    def layout(self):
        """Everything that must be the same in every language."""
        return (self.style, self.ex_style, self.rect, self.menu, self.window_class, self.font,
                [(c.id, c.window_class, c.style, c.ex_style, c.rect) for c in self.controls])


CONTROL_CLASSES = {0x80: "Button", 0x81: "Edit", 0x82: "Static", 0x83: "ListBox",
                   0x84: "ScrollBar", 0x85: "ComboBox"}


def class_name(class_or_ordinal):
    """A predefined class names the same whether the template gives its
    ordinal or its name, in any letter case."""
    if isinstance(class_or_ordinal, int):
        return CONTROL_CLASSES.get(class_or_ordinal, f"ordinal {class_or_ordinal:#x}")
    by_name = {name.lower(): name for name in CONTROL_CLASSES.values()}
    return by_name.get(class_or_ordinal.lower(), class_or_ordinal)


class TemplateReader:
    def __init__(self, data):
        self.data, self.position = data, 0

    def unpack(self, layout):
        values = struct.unpack_from("<" + layout, self.data, self.position)
        self.position += struct.calcsize("<" + layout)
        return values

    def text(self):
        end = self.position
        while self.data[end:end + 2] != b"\0\0":
            end += 2
        value = self.data[self.position:end].decode("utf-16-le")
        self.position = end + 2
        return value

    def text_or_ordinal(self):
        (first,) = struct.unpack_from("<H", self.data, self.position)
        if first == 0xFFFF:
            self.position += 2
            return self.unpack("H")[0]
        return self.text()

    def align(self):
        self.position = (self.position + 3) & ~3


def parse_dialog(data):
    """A DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items."""
    reader = TemplateReader(data)
    version, signature, _help, ex_style, style, count, x, y, cx, cy = reader.unpack("HHIIIHhhhh")
    if (version, signature) != (1, 0xFFFF):
        raise ValueError(f"not a DLGTEMPLATEEX (version {version}, signature {signature:#x})")
    menu, window_class, caption = reader.text_or_ordinal(), reader.text_or_ordinal(), reader.text()
    font = None
    if style & DS_SETFONT:
        points, weight, italic, charset = reader.unpack("HHBB")
        font = (points, reader.text(), weight, italic, charset)
    controls = []
    for _ in range(count):
        reader.align()
        _help, item_ex_style, item_style, ix, iy, icx, icy, item_id = reader.unpack("IIIhhhhi")
        item_class = class_name(reader.text_or_ordinal())
        item_text = reader.text_or_ordinal()
        (extra,) = reader.unpack("H")
        reader.position += extra
        controls.append(Control(item_id, item_class, item_text, item_style, item_ex_style, (ix, iy, icx, icy)))
    return Dialog(style, ex_style, (x, y, cx, cy), menu, window_class, caption, font, controls)


# ---- the checks ----

class ExecutableImage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE)
        cls.resources = resource_table(cls.pe)
        cls.strings = string_tables(cls.resources.get(RT_STRING, {}))
        cls.catalogue = {**CATALOGUE, **(CONSOLE_CATALOGUE if FORM == "console" else {})}

    def test_is_a_program_of_its_subsystem_and_architecture(self):
        expected = ARCHITECTURES[ARCHITECTURE]
        self.assertEqual(self.pe.FILE_HEADER.Machine, expected["machine"])
        self.assertEqual(self.pe.OPTIONAL_HEADER.Magic, expected["magic"])
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, SUBSYSTEMS[FORM])

    def test_security_flags(self):
        flags = self.pe.OPTIONAL_HEADER.DllCharacteristics
        self.assertTrue(flags & 0x0040, "dynamic base (ASLR)")
        self.assertTrue(flags & 0x0100, "NX compatible")
        if ARCHITECTURE == "x64":  # a 32-bit image has no high-entropy ASLR
            self.assertTrue(flags & 0x0020, "high-entropy VA")
        # Without base relocations the loader cannot move the image.
        relocations = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
        self.assertGreater(relocations.Size, 0, "no base relocations")
        self.assertFalse(self.pe.FILE_HEADER.Characteristics & 0x0001, "relocations stripped")

    def imported(self):
        """Names of the DLLs in the import table and in the delay-load table."""
        names = {entry.dll.decode().lower() for entry in getattr(self.pe, "DIRECTORY_ENTRY_IMPORT", [])}
        delayed = {entry.dll.decode().lower() for entry in getattr(self.pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])}
        return names, delayed

    def test_imports_only_what_every_launch_needs(self):
        imported, delayed = self.imported()
        self.assertTrue(imported, "no imports at all")
        self.assertLessEqual(imported, EVERY_LAUNCH_DLLS, f"imported: {sorted(imported - EVERY_LAUNCH_DLLS)}")
        # A delay-load import would go through the search path by name.
        self.assertEqual(delayed, set(), "delay-load imports")

    def test_carries_no_step_timing(self):
        image = pathlib.Path(EXE).read_bytes()
        for text in STEP_TIMING_TEXTS:
            self.assertNotIn(text, image)
        if STEP_TIMED:
            timed = pathlib.Path(STEP_TIMED).read_bytes()
            for text in STEP_TIMING_TEXTS:
                self.assertIn(text, timed, "the step-timed copy")

    def test_installs_no_console_control_handler(self):
        """Ctrl+C and Ctrl+Break are the VM's to handle: a handler of the
        launcher's could keep its shutdown hooks from running."""
        functions = {function.name for entry in getattr(self.pe, "DIRECTORY_ENTRY_IMPORT", [])
                     for function in entry.imports if function.name}
        self.assertNotIn(b"SetConsoleCtrlHandler", functions)

    # -- manifest, icon, version --

    def manifest(self):
        manifests = self.resources.get(RT_MANIFEST, {})
        self.assertIn(1, manifests, "no manifest with id 1 (CREATEPROCESS_MANIFEST_RESOURCE_ID)")
        (data,) = manifests[1].values()
        return ElementTree.fromstring(data)

    def test_manifest_names_the_images_architecture(self):
        identity = self.manifest().find("asm1:assemblyIdentity", MANIFEST_NS)
        self.assertIsNotNone(identity, "no assemblyIdentity of the application")
        self.assertEqual(identity.get("processorArchitecture"), ARCHITECTURES[ARCHITECTURE]["manifest"])

    def test_manifest_asks_for_common_controls_6(self):
        identities = [identity.attrib for identity in self.manifest().findall(
            "asm1:dependency/asm1:dependentAssembly/asm1:assemblyIdentity", MANIFEST_NS)]
        controls = [a for a in identities if a.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual(len(controls), 1, f"common controls dependency: {identities}")
        self.assertEqual(controls[0].get("version"), "6.0.0.0")
        self.assertEqual(controls[0].get("publicKeyToken", "").lower(), "6595b64144ccf1df")
        self.assertEqual(controls[0].get("type"), "win32")

    def test_manifest_declares_dpi_awareness(self):
        found = self.manifest().findall(
            "asm3:application/asm3:windowsSettings/settings:dpiAware", MANIFEST_NS)
        self.assertEqual([element.text.strip().lower() for element in found], ["true"])

    def test_manifest_names_the_supported_systems(self):
        found = self.manifest().findall("compat:compatibility/compat:application/compat:supportedOS",
                                        MANIFEST_NS)
        self.assertEqual({element.get("Id", "").lower() for element in found}, SUPPORTED_OS)
        self.assertEqual(len(found), len(SUPPORTED_OS), "a system is named twice")

    def test_manifest_runs_as_invoker(self):
        found = self.manifest().findall(
            "asm3:trustInfo/asm3:security/asm3:requestedPrivileges/asm3:requestedExecutionLevel",
            MANIFEST_NS)
        self.assertEqual(len(found), 1, "one requestedExecutionLevel")
        self.assertEqual(found[0].get("level"), "asInvoker")
        self.assertEqual(found[0].get("uiAccess", "false"), "false")

    def test_icon_group_refers_to_icons_present(self):
        groups = self.resources.get(RT_GROUP_ICON, {})
        self.assertTrue(groups, "no icon group")
        icons = self.resources.get(RT_ICON, {})
        for group_id, languages in groups.items():
            for data in languages.values():
                reserved, kind, count = struct.unpack_from("<HHH", data)
                self.assertEqual((reserved, kind), (0, 1), f"icon group {group_id} header")
                self.assertGreater(count, 0, f"icon group {group_id} is empty")
                for index in range(count):
                    (icon_id,) = struct.unpack_from("<H", data, 6 + 14 * index + 12)
                    self.assertIn(icon_id, icons, f"icon group {group_id} names missing icon {icon_id}")

    def test_version_resource(self):
        self.assertIn(1, self.resources.get(RT_VERSION, {}), "no version resource")
        self.assertTrue(hasattr(self.pe, "VS_FIXEDFILEINFO"), "version resource not readable")
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        self.assertEqual(fixed.Signature, 0xFEEF04BD)
        self.assertEqual(fixed.FileType, 1, "VFT_APP")

    # -- the catalogue --

    def test_strings_and_dialogs_only_in_the_catalogue_languages(self):
        for type_id, kind in ((RT_STRING, "string table block"), (RT_DIALOG, "dialog")):
            for resource_id, languages in self.resources.get(type_id, {}).items():
                with self.subTest(kind=kind, id=resource_id):
                    self.assertEqual(
                        sorted(languages), sorted(LANGUAGES),
                        f"{kind} {resource_id}: missing "
                        f"{[language_name(l) for l in sorted(set(LANGUAGES) - set(languages))]}, unexpected "
                        f"{[language_name(l) for l in sorted(set(languages) - set(LANGUAGES))]}")

    def test_every_language_has_exactly_the_catalogue_strings(self):
        for language in LANGUAGES:
            with self.subTest(language=language_name(language)):
                present = set(self.strings.get(language, {}))
                self.assertEqual(
                    sorted(present), sorted(self.catalogue),
                    f"{language_name(language)}: missing strings {sorted(set(self.catalogue) - present)}, "
                    f"unexpected strings {sorted(present - set(self.catalogue))}")

    def test_english_us_texts_are_exact(self):
        english = self.strings.get(ENGLISH_US, {})
        for string_id, expected in self.catalogue.items():
            with self.subTest(id=string_id):
                self.assertEqual(english.get(string_id), expected, f"English (United States), string {string_id}")

    def test_translations_keep_placeholders_and_line_feeds(self):
        for language, strings in self.strings.items():
            for string_id, english in self.catalogue.items():
                text = strings.get(string_id)
                if text is None:
                    continue  # reported by the test of the string sets
                where = f"{language_name(language)}, string {string_id} {text!r}"
                with self.subTest(language=language_name(language), id=string_id):
                    self.assertEqual(tokens(text), tokens(english),
                                     f"{where}: placeholders and line feeds differ from {english!r}")
                    self.assertEqual(text.startswith("\n"), english.startswith("\n"), f"{where}: leading line feed")
                    self.assertEqual(text.endswith("\n"), english.endswith("\n"), f"{where}: trailing line feed")
                    self.assertNotIn("%", re.sub(r"%[sd]", "", text), f"{where}: stray %")

    def test_missing_runtime_messages_end_where_the_link_follows(self):
        for language, strings in self.strings.items():
            for string_id in LINK_FOLLOWS:
                with self.subTest(language=language_name(language), id=string_id):
                    self.assertRegex(strings.get(string_id, ""), "[:：]$",
                                     f"{language_name(language)}, string {string_id} does not end with a colon")

    def test_other_languages_are_translated(self):
        english = self.strings.get(ENGLISH_US, {})
        for language, strings in self.strings.items():
            if language in (ENGLISH_US, ENGLISH_UK):
                continue
            for string_id, text in strings.items():
                with self.subTest(language=language_name(language), id=string_id):
                    self.assertNotEqual(text, english.get(string_id),
                                        f"{language_name(language)}, string {string_id} is the English text")

    def test_english_uk_is_english_with_british_spelling(self):
        british = self.strings.get(ENGLISH_UK, {})
        for string_id, text in self.catalogue.items():
            with self.subTest(id=string_id):
                self.assertEqual(british.get(string_id), text.replace("initialize", "initialise"),
                                 f"English (United Kingdom), string {string_id}")

    # -- the dialogs --

    def dialog(self, dialog_id, language):
        return parse_dialog(self.resources[RT_DIALOG][dialog_id][language])

    def test_english_dialogs_match_their_tables(self):
        for dialog_id, expected in DIALOGS.items():
            with self.subTest(dialog=dialog_id):
                self.assertIn(dialog_id, self.resources.get(RT_DIALOG, {}), f"no dialog {dialog_id}")
                dialog = self.dialog(dialog_id, ENGLISH_US)
                where = f"English (United States), dialog {dialog_id}"
                self.assertEqual(dialog.caption, expected["caption"], f"{where}: caption")
                self.assertEqual(dialog.rect, (0, 0) + expected["size"], f"{where}: position and size")
                self.assertEqual(dialog.style & expected["styles"], expected["styles"],
                                 f"{where}: style {dialog.style:#010x} lacks {expected['styles'] & ~dialog.style:#x}")
                self.assertFalse(dialog.style & expected["forbidden"], f"{where}: style {dialog.style:#010x}")
                self.assertEqual(dialog.font[:2], DIALOG_FONT, f"{where}: font")
                self.assertEqual((dialog.menu, dialog.window_class), ("", ""), f"{where}: menu and class")
                self.assertEqual(len(dialog.controls), len(expected["controls"]), f"{where}: number of controls")
                for control, (control_id, kind, text, *rect) in zip(dialog.controls, expected["controls"]):
                    what = f"{where}, control {control_id} {text!r}"
                    self.assertEqual(control.id, control_id, f"{what}: id {control.id} in its place")
                    self.assertEqual(control.rect, tuple(rect), f"{what}: position and size")
                    self.assertEqual(control.text, text, f"{what}: text")
                    self.assertEqual(kind.describe(control), [], what)

    def test_every_language_has_the_english_layout(self):
        for dialog_id in DIALOGS:
            english = self.dialog(dialog_id, ENGLISH_US)
            for language in self.resources[RT_DIALOG][dialog_id]:
                with self.subTest(dialog=dialog_id, language=language_name(language)):
                    dialog = self.dialog(dialog_id, language)
                    where = f"{language_name(language)}, dialog {dialog_id}"
                    self.assertEqual(dialog.layout()[:-1], english.layout()[:-1], f"{where}: dialog frame or font")
                    self.assertEqual(len(dialog.controls), len(english.controls), f"{where}: number of controls")
                    for control, model in zip(dialog.controls, english.controls):
                        self.assertEqual(
                            (control.id, control.window_class, hex(control.style), control.ex_style, control.rect),
                            (model.id, model.window_class, hex(model.style), model.ex_style, model.rect),
                            f"{where}, control {model.id} {model.text!r}: id, class, style or geometry")

    def test_every_language_fills_the_dialog_texts(self):
        for dialog_id in DIALOGS:
            english = self.dialog(dialog_id, ENGLISH_US)
            for language in self.resources[RT_DIALOG][dialog_id]:
                dialog = self.dialog(dialog_id, language)
                where = f"{language_name(language)}, dialog {dialog_id}"
                with self.subTest(dialog=dialog_id, language=language_name(language)):
                    self.assertTrue(dialog.caption.strip(), f"{where}: empty caption")
                    if language not in (ENGLISH_US, ENGLISH_UK):
                        self.assertNotEqual(dialog.caption, english.caption, f"{where}: English caption")
                    for control, model in zip(dialog.controls, english.controls):
                        what = f"{where}, control {model.id} {model.text!r}"
                        if model.text == DOWNLOAD_ADDRESS:
                            self.assertEqual(control.text, DOWNLOAD_ADDRESS, f"{what}: download address")
                        elif model.text:
                            self.assertTrue(isinstance(control.text, str) and control.text.strip(),
                                            f"{what}: no text")
                        else:
                            self.assertEqual(control.text, "", f"{what}: a text or icon where English has none")

    def test_every_language_file_is_built(self):
        """A file under res/lang that catalogue.rc leaves out would be
        silently missing from the executable."""
        catalogue = (RES / "catalogue.rc").read_text(encoding="utf-8")
        included = set(re.findall(r'^#include "lang/([^"]+)"', catalogue, re.MULTILINE))
        files = {path.name for path in (RES / "lang").glob("*.rc")}
        self.assertEqual(files - included, set(), "language files not included by catalogue.rc")
        self.assertEqual(len(files), len(LANGUAGES), f"language files: {sorted(files)}")


class ShippedImage(unittest.TestCase):
    """What a vendor ships: code, data and resources, no symbols."""

    def test_no_symbol_table(self):
        for path in SHIPPED:
            with self.subTest(image=pathlib.Path(path).name):
                pe = pefile.PE(path, fast_load=True)
                self.assertEqual(pe.FILE_HEADER.PointerToSymbolTable, 0, "a symbol or string table")
                self.assertEqual(pe.FILE_HEADER.NumberOfSymbols, 0)

    def test_no_debugging_sections(self):
        for path in SHIPPED:
            with self.subTest(image=pathlib.Path(path).name):
                pe = pefile.PE(path, fast_load=True)
                names = [section.Name.rstrip(b"\0").decode("latin-1") for section in pe.sections]
                self.assertEqual([name for name in names if name.startswith((".debug", "/"))], [], names)
                debug = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DEBUG"]]
                self.assertEqual(debug.Size, 0, "a debug directory")

    def test_security_flags(self):
        for path in SHIPPED:
            with self.subTest(image=pathlib.Path(path).name):
                flags = pefile.PE(path, fast_load=True).OPTIONAL_HEADER.DllCharacteristics
                self.assertTrue(flags & 0x0040, "dynamic base (ASLR)")
                self.assertTrue(flags & 0x0100, "NX compatible")


if __name__ == "__main__":
    if sys.argv[1:2] == ["--shipped"]:
        SHIPPED = sys.argv[2:]
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(ShippedImage)
        sys.exit(0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1)
    EXE, RES, ARCHITECTURE = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
    FORM = sys.argv[4] if len(sys.argv) > 4 else "gui"
    STEP_TIMED = sys.argv[5] if len(sys.argv) > 5 else None
    SHIPPED = [EXE]
    if ARCHITECTURE not in ARCHITECTURES:
        sys.exit(f"unknown architecture {ARCHITECTURE!r}; expected one of {sorted(ARCHITECTURES)}")
    if FORM not in SUBSYSTEMS:
        sys.exit(f"unknown form {FORM!r}; expected one of {sorted(SUBSYSTEMS)}")
    unittest.main(argv=sys.argv[:1], verbosity=2)
