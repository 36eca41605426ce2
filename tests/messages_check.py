#!/usr/bin/env python3
"""The message catalogue against the manual and the sources.

  messages_check.py ROOT

doc/messages.tsv lists every message of the formatter, one a line: its
level, the part of chapter 26 of the manual (doc/manual.md) that documents
it, and its text as the manual's tables show it (placeholders such as
<name>, N or reason in the place of what varies), optionally followed by the
piece of text the sources write it with.  Checks that the catalogue and the
tables of chapter 26 hold the same messages in the same order and parts,
that every level is known, and that every message's text is found in the
formatter's sources: the piece given, else the longest run of its text
between placeholders.
"""
import glob
import os
import re
import sys

LEVELS = {"progress", "prompt", "warning", "error", "fatal", "lint"}
# What stands for a varying part in the manual's texts.
PLACEHOLDER = re.compile(r"<[^<>]*>|\.\.\.|\b[NnmX]\b|\breason\b|U\+XXXX|\.xx\b")


def manual_messages(path):
    text = open(path, encoding="utf-8").read()
    start = text.index("## 26. Messages")
    end = text.index("\n## ", start + 1)
    part, found = None, []
    for line in text[start:end].split("\n"):
        m = re.match(r"\*\*([^*]+)\*\*", line)
        if m:
            part = m.group(1).strip()
        if line.startswith("| `"):
            first = line.strip("|").split("|")[0]
            for message in re.findall(r"`([^`]*)`", first):
                found.append((part, message))
    return found


def catalogue(path):
    entries = []
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        cols = line.split("\t")
        if len(cols) not in (3, 4):
            sys.exit("%s:%d: level, part, text and an optional piece, tab-separated" % (path, n))
        entries.append((n, cols[0], cols[1], cols[2], cols[3] if len(cols) == 4 else None))
    return entries


def main():
    root = sys.argv[1]
    sources = ""
    for sub in ("driver", "commands", "definitions", "format", "output", "platform"):
        for f in sorted(glob.glob(os.path.join(root, "src", sub, "*.cpp"))):
            sources += open(f, encoding="latin-1").read()
    cat_path = os.path.join(root, "doc", "messages.tsv")
    entries = catalogue(cat_path)
    failures = []
    listed = [(part, text) for _, _, part, text, _ in entries]
    documented = manual_messages(os.path.join(root, "doc", "manual.md"))
    for item in documented:
        if item not in listed:
            failures.append("in the manual, not in the catalogue: %s: %s" % item)
    for n, level, part, text, piece in entries:
        where = "%s:%d" % (cat_path, n)
        if (part, text) not in documented:
            failures.append("%s: not in the manual's tables: %s: %s" % (where, part, text))
        if level not in LEVELS:
            failures.append("%s: unknown level %r" % (where, level))
        if piece is None:
            runs = [r for r in PLACEHOLDER.split(text)]
            piece = max(runs, key=len)
        if piece.strip() and piece not in sources:
            failures.append("%s: the sources do not write %r (%s)" % (where, piece, text))
    if not failures and listed != documented:
        failures.append("the catalogue lists the manual's messages in another order")
    for f in failures:
        print(f)
    print("%d messages, %d problems" % (len(entries), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
