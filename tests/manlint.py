#!/usr/bin/env python3
"""Lints one man page with mandoc -Tlint: any warning or error fails the test
(style hints, such as pages named in SEE ALSO that this machine lacks, do not).
Where mandoc is not installed the test says so and counts as skipped."""
import shutil
import subprocess
import sys

SKIPPED = 77


def main():
    page = sys.argv[1]
    mandoc = shutil.which("mandoc")
    if not mandoc:
        print("skipped: mandoc is not installed (Debian package mandoc)")
        return SKIPPED
    proc = subprocess.run([mandoc, "-Tlint", "-W", "warning", page], capture_output=True, text=True,
                          timeout=60)
    report = (proc.stdout + proc.stderr).strip()
    if proc.returncode != 0 or report:
        print(report or "mandoc -Tlint exited with %d" % proc.returncode)
        return 1
    print("%s: clean" % page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
