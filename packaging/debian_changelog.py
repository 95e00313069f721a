#!/usr/bin/env python3
"""Writes the program's release notes (Markdown) as a Debian changelog.

    debian_changelog.py NOTES.md PACKAGE MAINTAINER > changelog

Each "## <version> (<date>)" section becomes one entry; its "- " items become its lines, without
the bold labels the notes put in front of some.
"""
import email.utils
import re
import sys
import textwrap
from datetime import datetime, timezone

HEADING = re.compile(r"^## v?(\S+) \((\d{4}-\d{2}-\d{2})\)")
LABEL = re.compile(r"^\*\*[a-z][\w-]*[:：]\*\*\s*")


def entries(lines):
    entry = None
    for line in lines:
        heading = HEADING.match(line)
        if heading:
            if entry:
                yield entry
            entry = {"version": heading[1], "date": heading[2], "items": []}
        elif entry and line.lstrip().startswith("- "):
            item = LABEL.sub("", line.lstrip()[2:].strip())
            entry["items"].append(item.replace("**", ""))
    if entry:
        yield entry


def main():
    notes, package, maintainer = sys.argv[1:4]
    with open(notes, encoding="utf-8") as f:
        found = list(entries(f.read().splitlines()))
    if not found:
        sys.exit(f"{notes}: no dated release sections")
    out = []
    for e in found:
        day = datetime.strptime(e["date"], "%Y-%m-%d").replace(tzinfo=timezone.utc)
        out.append(f"{package} ({e['version']}) stable; urgency=medium\n")
        for item in e["items"] or ["New release."]:
            out.append(textwrap.fill(item, width=78, initial_indent="  * ",
                                     subsequent_indent="    "))
        out.append(f"\n -- {maintainer}  {email.utils.format_datetime(day)}\n")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
