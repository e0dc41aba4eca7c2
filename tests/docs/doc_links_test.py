#!/usr/bin/env python3
"""The documentation's link check (tools/check-doc-links.py): GitHub's anchor
rule, and which links it finds broken in a small tree of documents."""
import contextlib
import io
import pathlib
import runpy
import sys
import tempfile
import types
import unittest

TOOL = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-doc-links.py"
# The tool's file name has hyphens, so it is run for its functions rather than imported.
check = types.SimpleNamespace(**runpy.run_path(str(TOOL), run_name="check_doc_links"))

GUIDE = """# The guide

## Where the output goes

## Branding the executable: `brand`

## Figures

## Figures

```sh
# not a heading
```
"""

README = """# Project

See [the output](docs/guide.md#where-the-output-goes), [brand](docs/guide.md#branding-the-executable-brand),
[the second figures](docs/guide.md#figures-1), [the guide](docs/guide.md), [here](#project),
![a picture](docs/images/dialog.png), [the folder](docs/) and <https://example.org/missing>
[elsewhere](https://example.org/missing.md#nowhere).

Broken: [gone](docs/gone.md), [no heading](docs/guide.md#who-reads-it),
[third figures](docs/guide.md#figures-2), [not here](#nowhere),
[inside a picture](docs/images/dialog.png#top), [a comment](docs/guide.md#not-a-heading).

[by reference]: docs/missing.md

`[in a code span](docs/gone-too.md)`

```
[in a code block](docs/gone-as-well.md)
```
"""


class Anchors(unittest.TestCase):
    def test_headings_become_the_anchors_github_makes(self):
        for heading, expected in [
            ("The 32-bit pair", "the-32-bit-pair"),
            ("Branding the executable: `brand`", "branding-the-executable-brand"),
            ('The application inside the executable: "Embedded Jar"',
             "the-application-inside-the-executable-embedded-jar"),
            ("A runtime of your own, and the remembered one", "a-runtime-of-your-own-and-the-remembered-one"),
            ("Keys *with* emphasis and snake_case", "keys-with-emphasis-and-snake_case"),
            ("See [the guide](guide.md)", "see-the-guide"),
            ("Größe ändern", "größe-ändern"),
        ]:
            with self.subTest(heading=heading):
                self.assertEqual(check.anchor(heading), expected)

    def test_a_repeated_heading_is_numbered_and_code_is_no_heading(self):
        self.assertEqual(check.anchors(GUIDE),
                         {"the-guide", "where-the-output-goes", "branding-the-executable-brand", "figures", "figures-1"})


class BrokenLinks(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = pathlib.Path(folder.name)
        (self.root / "docs" / "images").mkdir(parents=True)
        (self.root / "docs" / "guide.md").write_text(GUIDE, encoding="utf-8")
        (self.root / "docs" / "images" / "dialog.png").write_bytes(b"\x89PNG")
        (self.root / "README.md").write_text(README, encoding="utf-8")

    def test_each_broken_link_is_found_and_nothing_else(self):
        found = [(target, reason) for _, target, reason in check.broken_links(self.root / "README.md")]
        self.assertEqual(found, [
            ("docs/gone.md", "no such file or folder"),
            ("docs/guide.md#who-reads-it", "no such heading"),
            ("docs/guide.md#figures-2", "no such heading"),
            ("#nowhere", "no such heading"),
            ("docs/images/dialog.png#top", "an anchor into a file that is not Markdown"),
            ("docs/guide.md#not-a-heading", "no such heading"),
            ("docs/missing.md", "no such file or folder"),
        ])

    def test_the_check_fails_on_a_broken_link_and_passes_without(self):
        with contextlib.redirect_stdout(io.StringIO()) as printed:
            self.assertEqual(check.main([str(self.root)]), 1)
        self.assertIn("README.md:8: docs/gone.md: no such file or folder", printed.getvalue())
        (self.root / "README.md").write_text("[the guide](docs/guide.md#figures-1)\n", encoding="utf-8")
        with contextlib.redirect_stdout(io.StringIO()) as printed:
            self.assertEqual(check.main([str(self.root)]), 0)
        self.assertIn("2 documents, 1 links, 0 broken", printed.getvalue())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
