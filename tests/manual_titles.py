#!/usr/bin/env python3
"""Every .tl example of the manual gives the title it shows.

Each line of doc/manual.md that writes a .tl (in a code span or a code
block) is formatted alone, after a small page set-up, with --lint: no text
may be dropped after the title's last delimiter, and, formatted for the
printer, every part of plain text (no escape, page number or code) must be
printed.  The manual's example of that very mistake, in the table of lint
warnings, is the one line left out.

  manual_titles.py --bin build/tavix --manual doc/manual.md
"""
import argparse
import re
import subprocess
import sys

SETUP = ".pl 8\n.m1 0\n.m2 0\n.m3 0\n.m4 0\n.nr ft 1\n"
DROPPED = "text after the title's last delimiter is dropped"


def examples(manual):
    found = []
    fenced = False
    with open(manual, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("```"):
                fenced = not fenced
                continue
            if DROPPED in line:
                continue  # the table row that shows the mistake itself
            spans = re.findall(r"`([^`]*\.tl [^`]*)`", line)
            if not spans and (fenced or line.startswith("    ")) and ".tl " in line:
                spans = [line.strip()]
            for span in spans:
                found.append((number, span))
    return found


def parts(example):
    """The three parts of the title of an example line, or None."""
    i = example.index(".tl ") + 4
    rest = example[i:].lstrip(" \t")
    if not rest:
        return None
    delim, body = rest[0], rest[1:]
    return body.split(delim)[:3]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--manual", required=True)
    opt = ap.parse_args()
    found = examples(opt.manual)
    if len(found) < 3:
        print("FAIL: only %d .tl examples found in the manual" % len(found))
        return 1
    failures = []
    for number, example in found:
        doc = (SETUP + example + "\n").encode("latin-1")
        lint = subprocess.run([opt.bin, "--lint", "-"], input=doc, capture_output=True,
                              timeout=60)
        if DROPPED.encode() in lint.stderr:
            failures.append("manual line %d: %s\n  %s" % (number, example,
                                                           lint.stderr.decode("latin-1")))
            continue
        run = subprocess.run([opt.bin, "--quiet", "-"], input=doc, capture_output=True,
                             timeout=60)
        printed = run.stdout.decode("latin-1")
        for part in parts(example) or []:
            if part and not re.search(r"[\\#^~]", part) and part not in printed:
                failures.append("manual line %d: %s\n  the part %r is not printed:\n%r"
                                % (number, example, part, printed))
    for f in failures:
        print("FAIL", f)
    if not failures:
        print("manual_titles: %d .tl examples give their titles" % len(found))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
