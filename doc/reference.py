#!/usr/bin/env python3
"""Makes doc/reference.json, the one command reference of TAVIX, from the
tables of doc/manual.md, and checks that the two agree.

The manual is the source: its chapters keep the tables that users read, and
the table in JSON is what the language server's hover and completion and the
playground read.  What it takes from the manual:

  commands   chapter "Commands": every command of its tables, with its group
             (the table's heading), arguments, what it does without an
             argument, whether it breaks, its effect and an example
  escapes    chapter "Escapes and the read-only names": the special forms
  names      the same chapter: the read-only names and their values
  codes      chapter "Codes in the text": the control-function codes
  messages   chapter "Messages": every message with its meaning and group

Every text is the manual's cell as written (Markdown: `code`, **bold**).
The shape is stable: {"about": ..., "commands": [...], "escapes": [...],
"names": [...], "codes": [...], "messages": [...]}; the keys of each entry
are those listed in SHAPE below.

  reference.py            rewrite doc/reference.json
  reference.py --check    only report whether it is out of date (exit 1)
"""
import argparse
import json
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MANUAL = os.path.join(TOP, "doc", "manual.md")
TABLE = os.path.join(TOP, "doc", "reference.json")

SHAPE = {
    "commands": ["name", "group", "arguments", "default", "breaks", "effect", "example"],
    "escapes": ["form", "meaning"],
    "names": ["name", "value"],
    "codes": ["codes", "written", "meaning", "width"],
    "messages": ["message", "group", "meaning"],
}


def chapter(lines, title):
    """The lines of the chapter "## N. title", up to the next chapter."""
    start = None
    for k, line in enumerate(lines):
        if re.match(r"^## \d+\. " + re.escape(title) + r"\s*$", line):
            start = k + 1
        elif start is not None and re.match(r"^#{1,2} ", line):
            return lines[start:k]
    if start is None:
        sys.exit(f"reference.py: no chapter '{title}' in doc/manual.md")
    return lines[start:]


def cells(row):
    """The cells of a table row; a | inside `code` belongs to its cell."""
    row = row.strip()
    if row.startswith("|"):
        row = row[1:]
    if row.endswith("|"):
        row = row[:-1]
    out, cur, code = [], "", False
    for ch in row:
        if ch == "`":
            code = not code
        if ch == "|" and not code:
            out.append(cur.strip())
            cur = ""
        else:
            cur += ch
    out.append(cur.strip())
    return out


def tables(lines):
    """Each table of the lines as (heading, text before it, header, rows):
    the heading is the last ### or **bold** line before the table."""
    found = []
    heading, before = "", []
    k = 0
    while k < len(lines):
        line = lines[k]
        m = re.match(r"^### (.*)$", line) or re.match(r"^\*\*([^*]+)\*\*", line)
        if m and not line.startswith("|"):
            heading, before = m.group(1).strip(), []
        if line.startswith("|") and k + 1 < len(lines) and re.match(r"^\|[-|]+\|\s*$", lines[k + 1]):
            header = cells(line)
            rows = []
            k += 2
            while k < len(lines) and lines[k].startswith("|"):
                rows.append(cells(lines[k]))
                k += 1
            found.append((heading, " ".join(before), header, rows))
            continue
        before.append(line.strip())
        k += 1
    return found


def column(header, row, *names):
    for name in names:
        if name in header:
            i = header.index(name)
            return row[i] if i < len(row) else ""
    return ""


def command_names(cell):
    """`.mc`, `.pc` -> [".mc", ".pc"]"""
    return re.findall(r"`(\.[^`]*)`", cell)


def commands(lines):
    out = []
    for heading, before, header, rows in tables(chapter(lines, "Commands")):
        if "Command" not in header:
            continue
        group = re.sub(r"\s*\(chapters? [^)]*\)$", "", heading)
        none_break = "None of these breaks" in before
        for row in rows:
            breaks = column(header, row, "Breaks")
            if "Breaks" not in header:
                breaks = "no" if none_break else ""
            for name in command_names(row[0]):
                out.append({
                    "name": name,
                    "group": group,
                    "arguments": column(header, row, "Arguments"),
                    "default": column(header, row, "Without argument"),
                    "breaks": breaks,
                    "effect": column(header, row, "Effect"),
                    "example": column(header, row, "Example"),
                })
    return out


def escapes_and_names(lines):
    escapes, names = [], []
    for _, _, header, rows in tables(chapter(lines, "Escapes and the read-only names")):
        for row in rows:
            if header[:2] == ["Written", "Meaning"]:
                escapes.append({"form": row[0], "meaning": row[1]})
            elif header[:2] == ["Name", "Value"]:
                spelled = re.findall(r"`([^`]+)`", row[0])
                m = re.match(r"^`\.m(\d)` \.\.\. `\.m(\d)`$", row[0])
                if m:  # `.m1` ... `.m4`
                    spelled = [f".m{d}" for d in range(int(m.group(1)), int(m.group(2)) + 1)]
                for name in spelled:
                    names.append({"name": name, "value": row[1]})
    return escapes, names


def codes(lines):
    out = []
    for _, _, header, rows in tables(chapter(lines, "Codes in the text: bold, underline, raised text, tabs")):
        if header[:1] != ["Code"]:
            continue
        for row in rows:
            written = row[0]
            letters = [c[1:] for c in re.findall(r"`(\^.)`", written)]
            also = re.search(r"\(also ([^)]*)\)", row[1])  # (also `^[` `^]` ...)
            if also:
                letters += [c[1:] for c in re.findall(r"`(\^.)`", also.group(1))]
            out.append({"codes": letters, "written": written, "meaning": row[1], "width": row[2]})
    return out


def messages(lines):
    out = []
    for heading, _, header, rows in tables(chapter(lines, "Messages")):
        if header[:1] != ["Message"]:
            continue
        for row in rows:
            out.append({"message": row[0], "group": heading, "meaning": row[1] if len(row) > 1 else ""})
    return out


def build():
    with open(MANUAL, encoding="utf-8") as f:
        lines = f.read().split("\n")
    escapes, names = escapes_and_names(lines)
    table = {
        "about": "The TAVIX command reference, made from doc/manual.md by doc/reference.py: "
                 "edit the manual, then run doc/reference.py (make reference).",
        "commands": commands(lines),
        "escapes": escapes,
        "names": names,
        "codes": codes(lines),
        "messages": messages(lines),
    }
    for part, keys in SHAPE.items():
        if not table[part]:
            sys.exit(f"reference.py: no {part} found in doc/manual.md")
        for entry in table[part]:
            assert list(entry) == keys, (part, entry)
    return json.dumps(table, indent=1, ensure_ascii=False) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    text = build()
    old = open(TABLE, encoding="utf-8").read() if os.path.exists(TABLE) else ""
    if args.check:
        if old != text:
            print("doc/reference.json does not agree with the manual's tables: "
                  "run doc/reference.py (make reference) and commit the result")
            return 1
        print("doc/reference.json agrees with doc/manual.md")
        return 0
    if old != text:
        with open(TABLE, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote doc/reference.json")
    return 0


if __name__ == "__main__":
    sys.exit(main())
