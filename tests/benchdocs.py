#!/usr/bin/env python3
"""Benchmark documents, byte for byte: generates the two benchmark documents
(bench/gen-plain, bench/gen-macro) at a small size, formats each with the
binary and compares the SHA-256 of standard output and standard error and
the exit status with the sums recorded in benchdocs.sums.

The sums were recorded from the formatter before any of its speed work, so
that a faster path that changes a single byte fails here.

  benchdocs.py --bin build/tavix            check
  benchdocs.py --bin OTHER --record         rewrite benchdocs.sums from OTHER
"""
import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.join(os.path.dirname(HERE), "bench")
SUMS = os.path.join(HERE, "benchdocs.sums")
DOCS = (("plain", "gen-plain", 300_000), ("macro", "gen-macro", 300_000))
TIMEOUT = 120  # seconds for any one run (a few tenths of a second are usual)


def formatted(binary, tmp, name, generator, size):
    with open(os.path.join(tmp, name + ".txt"), "wb") as doc:
        subprocess.run([sys.executable, os.path.join(BENCH, generator), str(size)],
                       stdout=doc, check=True, timeout=TIMEOUT)
    run = subprocess.run([binary, name + ".txt"], cwd=tmp, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
    return "%s %d %s %s %d" % (name, size, hashlib.sha256(run.stdout).hexdigest(),
                               hashlib.sha256(run.stderr).hexdigest(), run.returncode)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--record", action="store_true")
    args = ap.parse_args()
    binary = os.path.abspath(args.bin)
    with tempfile.TemporaryDirectory(prefix="tavix-benchdocs-") as tmp:
        got = [formatted(binary, tmp, *doc) for doc in DOCS]
    if args.record:
        with open(SUMS, "w") as f:
            f.write("# name size sha256(stdout) sha256(stderr) status\n")
            f.write("\n".join(got) + "\n")
        return 0
    with open(SUMS) as f:
        want = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    if got == want:
        print("benchmark documents: output as recorded")
        return 0
    for g, w in zip(got, want):
        if g != w:
            print("differs:\n  recorded %s\n  now      %s" % (w, g))
    return 1


if __name__ == "__main__":
    sys.exit(main())
