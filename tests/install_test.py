#!/usr/bin/env python3
"""make install into a scratch DESTDIR: the files land under the prefix, the
installed program formats an installed example exactly as its golden case
says, --help and --version answer without reading standard input, and the
uninstall step removes every file again."""
import argparse
import os
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXPECTED = ["bin/tavix", "share/man/man1/tavix.1", "share/doc/tavix/manual.md",
            "share/tavix/printer.txt", "share/tavix/sample.txt",
            "share/tavix/letter.txt", "share/tavix/report.txt"]


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def files_under(root):
    found = []
    for d, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(d, n), root) for n in names]
    return sorted(found)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--cmake", default="cmake")
    a = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="tavix-install-") as dest:
        env = dict(os.environ, DESTDIR=dest)
        subprocess.run([a.cmake, "--install", a.build], env=env, check=True,
                       stdout=subprocess.DEVNULL, timeout=60)
        root = dest + a.prefix
        for f in EXPECTED:
            if not os.path.isfile(os.path.join(root, f)):
                fail("not installed: " + f)
        if os.path.exists(os.path.join(SOURCE, "doc", "tavix-view.1")):
            if not os.path.isfile(os.path.join(root, "share/man/man1/tavix-view.1")):
                fail("not installed: share/man/man1/tavix-view.1")
        tavix = os.path.join(root, "bin", "tavix")

        # The installed program on an installed example, in its folder.
        share = os.path.join(root, "share", "tavix")
        run = subprocess.run([tavix, "letter.txt"], cwd=share, capture_output=True,
                             stdin=subprocess.DEVNULL, timeout=20)
        golden = os.path.join(SOURCE, "tests", "cases", "examples", "letter")
        with open(os.path.join(golden, "out"), "rb") as f:
            if run.stdout != f.read() or run.returncode != 0:
                fail("the installed tavix formats letter.txt differently from its golden case")

        # --help and --version answer at once, with standard input left open.
        for word, start in (("--help", b"Usage: tavix"), ("--version", b"TAVIX v2.00")):
            proc = subprocess.Popen([tavix, word], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                out, err = proc.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                fail(word + " waited for input")
            if proc.returncode != 0 or err or not out.startswith(start):
                fail(word + " gave status %d, output %r, errors %r" % (proc.returncode, out, err))
        help_text = subprocess.run([tavix, "--help"], capture_output=True,
                                   timeout=10).stdout.decode()
        manual = os.path.join(a.prefix, "share", "doc", "tavix", "manual.md")
        if manual not in help_text:
            fail("--help does not name the installed manual " + manual)

        # Uninstall, as `make uninstall` runs it: no file is left.
        subprocess.run([a.cmake, "-DPREFIX=" + a.prefix,
                        "-DLIST=" + os.path.join(a.build, "installed-files.txt"),
                        "-P", os.path.join(SOURCE, "cmake", "uninstall.cmake")],
                       env=env, check=True, stdout=subprocess.DEVNULL, timeout=60)
        left = files_under(dest)
        left += [d for d in ("share/tavix", "share/doc/tavix")
                 if os.path.exists(os.path.join(root, d))]
        if left:
            fail("left after uninstall: " + ", ".join(left))
    print("install, run and uninstall: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
