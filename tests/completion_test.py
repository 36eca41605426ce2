#!/usr/bin/env python3
"""The bash completion of tavix and tavix-view (completions/): each file
loads in a plain bash, without the bash-completion package, and registers
its program; then a table of command lines, each completed at its last word
as bash would split it (`=` is a word of its own), against the words
expected.  The long options come from the program's --help, so the
programs built are the ones completed."""
import argparse
import os
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (program, words after the program, expected completions of the last word)
CASES = [
    ("tavix", ["--f"], ["--form-feeds"]),
    ("tavix", ["--u"], ["--utf8"]),
    ("tavix", ["-"], ["-F", "-G", "-I", "-M", "-N", "-O", "-R", "-S"]),
    ("tavix", ["}examples/let"], ["}examples/letter.txt"]),
    ("tavix", ["examples/sam"], ["examples/sample.txt"]),
    ("tavix-view", ["--p"], ["--paper", "--pdf", "--png"]),
    ("tavix-view", ["--paper", ""], ["a4", "fit", "letter"]),
    ("tavix-view", ["--paper", "=", "l"], ["letter"]),
    ("tavix-view", ["--paper", "="], ["a4", "fit", "letter"]),
    ("tavix-view", ["--paper=a"], ["--paper=a4"]),
    ("tavix-view", ["--pdf", "examples/rep"], ["examples/report.txt"]),
    ("tavix-view", ["--lines", ""], []),
    ("tavix-view", ["--str"], ["--strict"]),
]


def bash_words(words):
    return " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="the folder of tavix and tavix-view")
    a = ap.parse_args()
    failed = 0
    for program in ("tavix", "tavix-view"):
        script = "source %s && complete -p %s" % (os.path.join(SOURCE, "completions", program),
                                                    program)
        run = subprocess.run(["bash", "--norc", "--noprofile", "-c", script],
                             capture_output=True, text=True, timeout=20)
        if run.returncode != 0 or run.stderr:
            print("FAIL: completions/%s does not load: %s" % (program, run.stderr.strip()))
            failed += 1
    for program, words, want in CASES:
        function = "_" + program.replace("-", "_")
        path = os.path.join(a.bin, program)
        script = ("source %s\nCOMP_WORDS=(%s)\nCOMP_CWORD=%d\n%s\n"
                  "printf '%%s\\n' \"${COMPREPLY[@]}\"\n"
                  % (os.path.join(SOURCE, "completions", program),
                     bash_words([path] + words), len(words), function))
        run = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], cwd=SOURCE,
                             capture_output=True, text=True, timeout=20)
        got = sorted(w for w in run.stdout.split("\n") if w)
        if run.returncode != 0 or run.stderr or got != sorted(want):
            print("FAIL: %s %s: got %r, want %r %s"
                  % (program, " ".join(words), got, sorted(want), run.stderr.strip()))
            failed += 1
    if failed:
        return 1
    print("completion: %d command lines, ok" % len(CASES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
