#!/usr/bin/env python3
"""The formatter's output reaches the kernel in full buffers: every write to
standard output (a pipe) and to an output file named with }name is 65,536
bytes, the last one excepted, so a run of N bytes costs ceil(N / 65,536)
writes; the bytes are those of the run without strace.

Counted with strace on the plain benchmark document (bench/gen-plain) at about
1.5 MB.  Without strace it says so and is skipped (status 77), which CI
counts as a failure.

  writes.py --bin build/tavix
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.join(os.path.dirname(HERE), "bench")
BUFFER = 65536
SIZE = 1_500_000
TIMEOUT = 120

# write(FD, "...", LEN) = RESULT, as strace -qq -e trace=write,openat writes it
# (strings cut to their first bytes with -s 0).
WRITE = re.compile(r'^write\((\d+), .*, (\d+)\) += (-?\d+)')
OPEN = re.compile(r'^openat\(.*"([^"]*)", [^)]*\) += (\d+)$')


def writes(log, fd=None, name=None):
    """The lengths of the writes of the traced run to fd, or to the file
    opened under name."""
    sizes = []
    fds = set() if fd is None else {fd}
    with open(log) as f:
        for line in f:
            m = OPEN.match(line)
            if m and name is not None and m.group(1) == name:
                fds.add(int(m.group(2)))
                continue
            m = WRITE.match(line)
            if m and int(m.group(1)) in fds:
                sizes.append(int(m.group(2)))
    return sizes


def check(what, sizes, total):
    want = -(-total // BUFFER)
    bad = [k for k, n in enumerate(sizes[:-1]) if n != BUFFER]
    ok = sum(sizes) == total and len(sizes) == want and not bad
    print("%s %s: %d bytes in %d writes (%d expected)%s"
          % ("ok  " if ok else "FAIL", what, sum(sizes), len(sizes), want,
             "" if not bad else "; write %d is %d bytes" % (bad[0] + 1, sizes[bad[0]])))
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", required=True)
    args = ap.parse_args()
    strace = shutil.which("strace")
    if strace is None:
        print("skipped: strace not found")
        return 77
    tavix = os.path.abspath(args.bin)
    with tempfile.TemporaryDirectory(prefix="tavix-writes-") as tmp:
        with open(os.path.join(tmp, "doc.txt"), "wb") as out:
            subprocess.run([sys.executable, os.path.join(BENCH, "gen-plain"), str(SIZE)],
                           stdout=out, check=True)
        plain = subprocess.run([tavix, "doc.txt"], cwd=tmp, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, timeout=TIMEOUT, check=True).stdout
        ok = True
        # Standard output, a pipe.
        log = os.path.join(tmp, "stdout.log")
        got = subprocess.run([strace, "-qq", "-s", "0", "-e", "trace=write", "-o", log,
                              tavix, "doc.txt"], cwd=tmp, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=TIMEOUT).stdout
        ok &= got == plain
        ok &= check("standard output", writes(log, fd=1), len(plain))
        # An output file, }name.
        log = os.path.join(tmp, "file.log")
        subprocess.run([strace, "-qq", "-s", "0", "-e", "trace=write,openat", "-o", log,
                        tavix, "doc.txt", "}out.prn"], cwd=tmp, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=TIMEOUT)
        with open(os.path.join(tmp, "out.prn"), "rb") as f:
            ok &= f.read() == plain
        ok &= check("}out.prn", writes(log, name="out.prn"), len(plain))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
