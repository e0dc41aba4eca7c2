#!/usr/bin/env python3
"""Writes the class-heavy application's 200 generated classes and the table
that names them: benchapp/parts/PartNNN.java and benchapp/parts/Parts.java
under the folder given."""
import pathlib
import sys

COUNT = 200

PART = """package benchapp.parts;

public final class Part{n:03d} implements Part {{
    private final int[] table = new int[16];

    public Part{n:03d}() {{
        for (int i = 0; i < table.length; ++i) table[i] = (i * {n} + 7) % 31;
    }}

    @Override
    public String name() {{
        return "part-{n:03d}";
    }}

    @Override
    public long compute(long seed) {{
        long value = seed ^ {n};
        for (int entry : table) value = value * 31 + entry;
        switch ((int) (value & 3)) {{
        case 0: return value + {n};
        case 1: return value ^ 0x5555;
        case 2: return value >>> 3;
        default: return ~value;
        }}
    }}
}}
"""


def main():
    folder = pathlib.Path(sys.argv[1]) / "benchapp" / "parts"
    folder.mkdir(parents=True, exist_ok=True)
    for n in range(COUNT):
        (folder / f"Part{n:03d}.java").write_text(PART.format(n=n))
    entries = ",\n".join(f"            new Part{n:03d}()" for n in range(COUNT))
    (folder / "Parts.java").write_text(
        "package benchapp.parts;\n\npublic final class Parts {\n    private Parts() {}\n\n"
        "    public static Part[] all() {\n        return new Part[] {\n" + entries + "\n        };\n    }\n}\n")


if __name__ == "__main__":
    main()
