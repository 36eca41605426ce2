#!/usr/bin/env python3
"""Benchmark documents, byte for byte: generates the two benchmark documents
(bench/gen-plain, bench/gen-macro) at a small size, formats each with the
binary and compares the SHA-256 of standard output and standard error and
the exit status with the sums recorded in benchdocs.sums.

The whole-run sums were recorded from the formatter before any of its speed
work, so that a faster path that changes a single byte fails here.  Beside
them the file keeps a sum of every CHUNK lines of standard output, so that a
difference is shown where it is: the first block of lines whose sum differs,
as those lines come out now, control bytes made visible.

  benchdocs.py --bin build/tavix            check
  benchdocs.py --bin build/tavix --general  check with every print line sent
                                            through the printer's general passes
  benchdocs.py --bin build/tavix --ref OTHER
                                            also compare with OTHER's output and
                                            show the first byte that differs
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
CHUNK = 50     # lines of standard output to a block sum

sys.dont_write_bytecode = True   # no cache files in the source tree
sys.path.insert(0, HERE)
from golden import first_diff, visible  # noqa: E402


def sha(data):
    return hashlib.sha256(data).hexdigest()


def blocks(out):
    """Standard output cut into blocks of CHUNK lines: [(first line, bytes)]."""
    lines = out.split(b"\n")
    return [(k + 1, b"\n".join(lines[k:k + CHUNK])) for k in range(0, len(lines), CHUNK)]


class Run:
    def __init__(self, binary, tmp, name, env):
        proc = subprocess.run([binary, name + ".txt"], cwd=tmp, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=TIMEOUT, env=env)
        self.out, self.err, self.status = proc.stdout, proc.stderr, proc.returncode

    def whole(self, name, size):
        return "%s %d %s %s %d" % (name, size, sha(self.out), sha(self.err), self.status)

    def chunks(self, name):
        return ["%s out %d %s" % (name, first, sha(data)[:16]) for first, data in blocks(self.out)]


def read_sums():
    whole, chunks = {}, {}
    with open(SUMS) as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if len(words) == 4 and words[1] == "out":
                chunks.setdefault(words[0], {})[int(words[2])] = words[3]
            else:
                whole[words[0]] = line.strip()
    return whole, chunks


def where(name, run, recorded):
    """Says which block of lines differs first from the recorded sums, and
    shows it as it comes out now."""
    for first, data in blocks(run.out):
        if recorded.get(first) != sha(data)[:16]:
            print("  standard output of %s differs first in lines %d to %d; they are now:"
                  % (name, first, first + CHUNK - 1))
            print(visible(data))
            return
    if len(recorded) != len(blocks(run.out)):
        print("  standard output of %s: %d blocks of %d lines recorded, %d now"
              % (name, len(recorded), CHUNK, len(blocks(run.out))))


def against(name, label, mine, theirs):
    """Shows the first byte where two runs' output differs, with the lines
    around it from both."""
    for what, a, b in (("standard output", mine.out, theirs.out),
                       ("standard error", mine.err, theirs.err)):
        if a == b:
            continue
        off = first_diff(a, b)
        start = max(a.rfind(b"\n", 0, max(off - 200, 0)) + 1, 0)
        print("  %s of %s differs from %s at byte %d (line %d):"
              % (what, name, label, off, a.count(b"\n", 0, off) + 1))
        print("=== this binary:")
        print(visible(a[start:off + 200]))
        print("=== %s:" % label)
        print(visible(b[start:off + 200]))
    if mine.status != theirs.status:
        print("  exit status of %s: %d, %s %d" % (name, mine.status, label, theirs.status))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--record", action="store_true")
    ap.add_argument("--general", action="store_true",
                    help="send every print line through the general passes")
    ap.add_argument("--ref", help="another binary whose output must be the same")
    args = ap.parse_args()
    binary = os.path.abspath(args.bin)
    env = dict(os.environ)
    env.pop("TAVIX_GENERAL_PASSES", None)
    if args.general:
        env["TAVIX_GENERAL_PASSES"] = "1"
    whole, chunks = ({}, {}) if args.record else read_sums()
    lines, ok = [], True
    with tempfile.TemporaryDirectory(prefix="tavix-benchdocs-") as tmp:
        for name, generator, size in DOCS:
            with open(os.path.join(tmp, name + ".txt"), "wb") as doc:
                subprocess.run([sys.executable, os.path.join(BENCH, generator), str(size)],
                               stdout=doc, check=True, timeout=TIMEOUT)
            run = Run(binary, tmp, name, env)
            lines.append(run.whole(name, size))
            lines += run.chunks(name)
            if args.record:
                continue
            if run.whole(name, size) != whole.get(name):
                ok = False
                print("%s differs:\n  recorded %s\n  now      %s"
                      % (name, whole.get(name), run.whole(name, size)))
                where(name, run, chunks.get(name, {}))
                recorded = (whole.get(name) or "").split()
                if len(recorded) == 5 and sha(run.err) != recorded[3]:
                    print("  standard error differs; it is now:")
                    print(visible(run.err))
            if args.ref:
                theirs = Run(os.path.abspath(args.ref), tmp, name, env)
                if (run.out, run.err, run.status) != (theirs.out, theirs.err, theirs.status):
                    ok = False
                    against(name, args.ref, run, theirs)
    if args.record:
        with open(SUMS, "w") as f:
            f.write("# name size sha256(stdout) sha256(stderr) status\n")
            f.write("# name out first-line sha256 (first 16 digits) of %d lines of stdout\n" % CHUNK)
            f.write("\n".join(lines) + "\n")
        return 0
    if ok:
        print("benchmark documents: output as recorded%s"
              % (" (general passes)" if args.general else ""))
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
