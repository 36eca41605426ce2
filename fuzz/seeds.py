#!/usr/bin/env python3
"""Seed corpus and scratch folder of the fuzz target.

  seeds.py SEEDDIR SCRATCHDIR

Writes one seed into SEEDDIR for every golden case (tests/cases/*/*/in.txt)
and for every document of examples/, in the input layout of
fuzz/format_fuzzer.cpp: an option line made from the case's options (its
`args`, with in.txt as "@"), the document, and the case's `stdin` after a byte
29.  Copies the files that documents read with .so (the other files of the
case folders and examples/) into SCRATCHDIR, where the fuzzer runs.
"""
import glob
import os
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CASE_FILES = {"in.txt", "args", "stdin", "out", "err", "status"}
GS = b"\x1d"


def option_line(case):
    path = os.path.join(case, "args")
    if not os.path.exists(path):
        return b""
    words = []
    with open(path, "rb") as f:
        for raw in f.read().split(b"\n"):
            if raw == b"in.txt":
                words.append(b"@")
            elif raw.startswith(b"-") and b" " not in raw:
                words.append(raw)
    if words == [b"@"]:
        return b""
    return b"-- " + b" ".join(words) + b"\n" if words else b""


def main():
    seeds, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(seeds, exist_ok=True)
    os.makedirs(scratch, exist_ok=True)
    n = 0
    for doc in sorted(glob.glob(os.path.join(ROOT, "tests/cases/*/*/in.txt"))):
        case = os.path.dirname(doc)
        data = option_line(case) + open(doc, "rb").read()
        stdin = os.path.join(case, "stdin")
        if os.path.exists(stdin):
            data += GS + open(stdin, "rb").read()
        name = os.path.relpath(case, os.path.join(ROOT, "tests/cases")).replace("/", "-")
        with open(os.path.join(seeds, "case-" + name), "wb") as f:
            f.write(data)
        n += 1
        for other in os.listdir(case):
            src = os.path.join(case, other)
            if other not in CASE_FILES and not other.startswith("expect.") and os.path.isfile(src):
                shutil.copy(src, scratch)
    for doc in sorted(glob.glob(os.path.join(ROOT, "examples/*"))):
        shutil.copy(doc, os.path.join(seeds, "example-" + os.path.basename(doc)))
        shutil.copy(doc, scratch)
        n += 1
    print("fuzz: %d seeds in %s" % (n, seeds))


if __name__ == "__main__":
    main()
