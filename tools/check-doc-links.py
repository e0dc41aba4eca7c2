#!/usr/bin/env python3
"""Checks that every relative link of the documentation resolves: the file or
folder it names exists, and its "#anchor", if any, is a heading of the
Markdown file it points at (by GitHub's anchor rule). Links to other sites are
not fetched.

    tools/check-doc-links.py [ROOT]     # README.md and docs/*.md under ROOT

Prints each broken link as FILE:LINE: TARGET: REASON and exits with 1 when
there is one."""
import pathlib
import re
import sys
import urllib.parse

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target) and ![alt](target); the target may be <quoted> and carry a "title".
INLINE_LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*(<[^>]*>|[^\s()]*(?:\([^\s()]*\)[^\s()]*)*)(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(\S+)")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose_lines(text):
    """(line number, line) of the text outside fenced code blocks."""
    fenced = False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, line


def heading_text(markdown):
    """A heading as GitHub renders its text: code spans, links and emphasis
    reduced to their words."""
    text = CODE_SPAN.sub(lambda m: m.group(2), markdown)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    return re.sub(r"(\*+|(?<!\w)_+|_+(?!\w))", "", text)


def anchor(heading):
    """GitHub's anchor of a heading's text: lower case, every character but
    letters, digits, blanks, "-" and "_" dropped, each blank a "-"."""
    text = heading_text(heading).strip().lower()
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(text):
    """The anchors of a Markdown file's headings; a repeated one gets -1, -2..."""
    seen = {}
    found = set()
    for _, line in prose_lines(text):
        match = HEADING.match(line)
        if not match:
            continue
        base = anchor(match.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def links(text):
    """(line number, target) of every link outside code."""
    for number, line in prose_lines(text):
        definition = REFERENCE_DEFINITION.match(line)
        if definition:
            yield number, definition.group(1)
            continue
        for match in INLINE_LINK.finditer(CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)):
            yield number, match.group(1).strip("<>")


def broken_links(path):
    """(line number, target, reason) of each link of the file that does not resolve."""
    text = path.read_text(encoding="utf-8")
    for number, target in links(text):
        if SCHEME.match(target) or target.startswith("//"):
            continue
        file_part, _, fragment = target.partition("#")
        destination = (path.parent / urllib.parse.unquote(file_part)).resolve() if file_part else path.resolve()
        if not destination.exists():
            yield number, target, "no such file or folder"
            continue
        if not fragment:
            continue
        if destination.suffix.lower() != ".md" or destination.is_dir():
            yield number, target, "an anchor into a file that is not Markdown"
        elif urllib.parse.unquote(fragment).lower() not in anchors(destination.read_text(encoding="utf-8")):
            yield number, target, "no such heading"


def documents(root):
    return [root / "README.md", *sorted((root / "docs").glob("*.md"))]


def main(arguments):
    root = pathlib.Path(arguments[0] if arguments else ".")
    paths = documents(root)
    broken = 0
    for path in paths:
        for number, target, reason in broken_links(path):
            print(f"{path}:{number}: {target}: {reason}")
            broken += 1
    total = sum(1 for path in paths for _ in links(path.read_text(encoding="utf-8")))
    print(f"{len(paths)} documents, {total} links, {broken} broken")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
