#!/usr/bin/env python3
"""Golden-case runner: runs the real binary on a small source document and
compares standard output, standard error and the exit status byte for byte.

A case is a folder tests/cases/<area>/<case>/ holding:
  in.txt      the source document (always present)
  args        optional: the command-line arguments, one per line (default: in.txt)
  stdin       optional: bytes fed to standard input (default: none, at end at once)
  env         optional: NAME=VALUE lines added to the environment of the run
              (TAVIX_PATH is otherwise removed from it)
  out         expected standard output bytes
  err         expected standard error bytes
  status      expected exit status, as a decimal number
  expect.NAME optional: expected bytes of a file NAME the run writes
  any other file is copied beside in.txt (files read with .so, for example).

The run takes place in a scratch copy of the folder.  On a difference both
sides are shown with CR, LF, FF, BS, BEL, ESC, other control bytes and bytes
above 127 made visible, with the first differing offset.

  golden.py --bin build/tavix CASE...          check cases (folders, or a tree)
  golden.py --bin build/tavix --general CASE...
                                               the same with every print line sent
                                               through the printer's general passes
  golden.py --bin build/tavix --regen CASE     rewrite a checked case's expected files

A tree is checked in one process, case after case; `make test` runs one per
area, both ways.
Each run taking more than 60 seconds (--seconds N: N) is killed and fails.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

EXPECTED = {"out", "err", "status"}
NAMES = {8: "BS", 7: "BEL", 9: "TAB", 12: "FF", 13: "CR", 26: "^Z", 27: "ESC", 0: "NUL"}


def visible(data: bytes) -> str:
    parts = []
    for b in data:
        if b == 10:
            parts.append("<LF>\n")
        elif b in NAMES:
            parts.append("<%s>" % NAMES[b])
        elif b < 32 or b >= 127:
            parts.append("<%02X>" % b)
        else:
            parts.append(chr(b))
    return "".join(parts)


def first_diff(a: bytes, b: bytes) -> int:
    n = min(len(a), len(b))
    for i in range(n):
        if a[i] != b[i]:
            return i
    return n


def find_cases(paths):
    found = []
    for p in paths:
        p = os.path.abspath(p)
        if os.path.isfile(os.path.join(p, "in.txt")):
            found.append(p)
            continue
        for root, dirs, files in os.walk(p):
            dirs.sort()
            if "in.txt" in files:
                found.append(root)
    return found


def run_case(binary, case, env, seconds=60):
    with tempfile.TemporaryDirectory(prefix="tavix-case-") as scratch:
        for name in os.listdir(case):
            if name in EXPECTED or name.startswith("expect.") or name in ("args", "stdin", "env"):
                continue
            src = os.path.join(case, name)
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(scratch, name))
            else:
                shutil.copy(src, scratch)
        args = ["in.txt"]
        argfile = os.path.join(case, "args")
        if os.path.exists(argfile):
            with open(argfile, encoding="latin-1") as f:
                args = [line.rstrip("\n") for line in f if line.rstrip("\n") != ""]
        stdin_bytes = b""
        stdinfile = os.path.join(case, "stdin")
        if os.path.exists(stdinfile):
            with open(stdinfile, "rb") as f:
                stdin_bytes = f.read()
        env = {k: v for k, v in env.items() if k != "TAVIX_PATH"}
        envfile = os.path.join(case, "env")
        if os.path.exists(envfile):
            with open(envfile, encoding="latin-1") as f:
                for line in f:
                    if "=" in line:
                        k, v = line.rstrip("\n").split("=", 1)
                        env[k] = v
        try:
            proc = subprocess.run([binary] + args, cwd=scratch, input=stdin_bytes,
                                  capture_output=True, timeout=seconds, env=env)
        except subprocess.TimeoutExpired:
            return None, None, None, {}
        files = {}
        for name in os.listdir(case):
            if name.startswith("expect."):
                path = os.path.join(scratch, name[len("expect."):])
                files[name] = open(path, "rb").read() if os.path.exists(path) else None
        return proc.stdout, proc.stderr, proc.returncode, files


# The data folder that the expected files name (.so's last place to look):
# the one of the default prefix.  A program built for another prefix
# (--datadir) names its own there instead.
DEFAULT_DATADIR = b"/usr/local/share/tavix"


def read(path, default=b""):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def show_diff(label, want, got):
    off = first_diff(want, got)
    print("--- %s differs at byte offset %d (expected %d bytes, got %d)" %
          (label, off, len(want), len(got)))
    print("=== expected:")
    print(visible(want))
    print("=== got:")
    print(visible(got))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--regen", action="store_true")
    ap.add_argument("--filter", default="", help="only cases whose path contains this")
    ap.add_argument("--general", action="store_true",
                    help="send every print line through the general passes")
    ap.add_argument("--seconds", type=int, default=60,
                    help="a run taking longer is killed and fails (default 60: the case that sources a file a million times takes 4 s alone and several times that on a busy machine)")
    ap.add_argument("--datadir", default=DEFAULT_DATADIR.decode(),
                    help="the data folder compiled into the program")
    ap.add_argument("cases", nargs="+")
    opt = ap.parse_args()
    datadir = opt.datadir.encode()

    def expected(data):
        return data.replace(DEFAULT_DATADIR, datadir)

    def canonical(data):
        return data if datadir == DEFAULT_DATADIR else data.replace(datadir, DEFAULT_DATADIR)
    binary = os.path.abspath(opt.bin)
    cases = [c for c in find_cases(opt.cases) if opt.filter in c]
    if opt.regen and len(cases) != 1:
        print("--regen rewrites one case at a time, after you have checked it by hand")
        return 2
    env = dict(os.environ)
    env.pop("TAVIX_GENERAL_PASSES", None)
    if opt.general:
        env["TAVIX_GENERAL_PASSES"] = "1"
    passed = failed = 0
    for case in cases:
        out, err, status, files = run_case(binary, case, env, opt.seconds)
        name = "/".join(case.split(os.sep)[-2:])  # <area>/<case>
        if out is None:
            print("FAIL %s: timed out" % name)
            failed += 1
            continue
        if opt.regen:
            with open(os.path.join(case, "out"), "wb") as f:
                f.write(canonical(out))
            with open(os.path.join(case, "err"), "wb") as f:
                f.write(canonical(err))
            with open(os.path.join(case, "status"), "w") as f:
                f.write("%d\n" % status)
            for fname, data in files.items():
                if data is not None:
                    with open(os.path.join(case, fname), "wb") as f:
                        f.write(canonical(data))
            print("regenerated %s (status %d)" % (name, status))
            print("=== stdout:")
            print(visible(out))
            print("=== stderr:")
            print(visible(err))
            continue
        ok = True
        want_out = expected(read(os.path.join(case, "out")))
        want_err = expected(read(os.path.join(case, "err")))
        want_status = int(read(os.path.join(case, "status"), b"0").strip() or b"0")
        if out != want_out:
            ok = False
            show_diff("standard output of " + name, want_out, out)
        if err != want_err:
            ok = False
            show_diff("standard error of " + name, want_err, err)
        if status != want_status:
            ok = False
            print("--- exit status of %s: expected %d, got %d" % (name, want_status, status))
        for fname, data in files.items():
            want = expected(read(os.path.join(case, fname)))
            if data != want:
                ok = False
                show_diff("file %s of %s" % (fname[len("expect."):], name), want,
                          data if data is not None else b"")
        if ok:
            passed += 1
        else:
            failed += 1
            print("FAIL %s" % name)
    if not opt.regen:
        print("%d passed, %d failed%s" % (passed, failed,
                                          " (general passes)" if opt.general else ""))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
