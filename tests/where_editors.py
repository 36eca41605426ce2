#!/usr/bin/env python3
"""Messages under --where and --lint as editors read them.

Formats tests/where/book/main.txt, which sources a file from a subfolder and
holds one mistake of each kind that names a place, from the folder above
book/ (as a user runs it), then lets Vim (its default 'errorformat', through
:cgetfile) and Emacs (the default patterns of compilation mode) read
standard error.  Every message that begins with a place must be taken by
both, with the file as written, a file that opens from where the run
started, and the line; no other line may be taken as a message.

  where_editors.py --bin build/tavix
Exit status 77 (skipped) when vim or emacs is missing.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PLACE = re.compile(r"^([^:\s]+):(\d+): ")

# The places each run must name, in order: (file, line).
EXPECTED = {
    "--where": [
        ("book/chapters/ch1.txt", 1),   # bytes above 127
        ("book/chapters/ch1.txt", 3),   # unknown command, its newline left out
        ("book/chapters/ch1.txt", 5),   # expression error (its echo follows)
        ("book/main.txt", 8),           # .so not found, with the folders searched
        ("book/main.txt", 10),          # the .de of a macro not ended
    ],
    "--lint": [
        ("book/chapters/ch1.txt", 1),
        ("book/chapters/ch1.txt", 3),
        ("book/chapters/ch1.txt", 5),
        ("book/chapters/ch1.txt", 7),   # .sp with words pending
        ("book/main.txt", 8),
        ("book/main.txt", 9),           # .sp with words pending
        ("book/main.txt", 10),
    ],
}

VIM_SCRIPT = """set errorformat&
cgetfile errs.txt
call writefile(map(getqflist(), {_, e -> e.valid ? bufname(e.bufnr) . "\\t" . e.lnum : "-"}), 'vim.txt')
qa!
"""

EMACS_SCRIPT = r"""(require 'compile)
(let ((out nil))
  (with-temp-buffer
    (insert-file-contents "errs.txt")
    (goto-char (point-min))
    (while (not (eobp))
      (let ((line (buffer-substring-no-properties (line-beginning-position) (line-end-position)))
            (hit nil))
        (dolist (name compilation-error-regexp-alist)
          (let ((e (if (symbolp name) (cdr (assq name compilation-error-regexp-alist-alist)) name)))
            (when (and e (not hit) (string-match (car e) line))
              (let ((fg (nth 1 e)) (lg (nth 2 e)))
                (when (consp fg) (setq fg (car fg)))
                (when (consp lg) (setq lg (car lg)))
                (when (and (integerp fg) (integerp lg) (match-string fg line) (match-string lg line))
                  (setq hit (format "%s\t%s" (match-string fg line) (match-string lg line))))))))
        (push (or hit "-") out))
      (forward-line 1)))
  (with-temp-file "emacs.txt"
    (insert (mapconcat #'identity (nreverse out) "\n") "\n")))
"""


def taken(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        rows = [line.rstrip("\n") for line in f]
    return [None if r == "-" else (r.split("\t")[0], int(r.split("\t")[1])) for r in rows]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    args = ap.parse_args()
    binary = os.path.abspath(args.bin)
    vim, emacs = shutil.which("vim"), shutil.which("emacs")
    if not vim or not emacs:
        print("where_editors: vim and emacs are needed; skipped")
        return 77
    failures = []
    for option, expected in EXPECTED.items():
        with tempfile.TemporaryDirectory(prefix="tavix-where-") as scratch:
            shutil.copytree(os.path.join(HERE, "where", "book"), os.path.join(scratch, "book"))
            env = {k: v for k, v in os.environ.items() if k != "TAVIX_PATH"}
            run = subprocess.run([binary, option, "book/main.txt"], cwd=scratch, env=env,
                                 capture_output=True, timeout=60)
            errs = run.stderr.decode("latin-1")
            with open(os.path.join(scratch, "errs.txt"), "w", encoding="latin-1") as f:
                f.write(errs)
            with open(os.path.join(scratch, "qf.vim"), "w") as f:
                f.write(VIM_SCRIPT)
            with open(os.path.join(scratch, "taken.el"), "w") as f:
                f.write(EMACS_SCRIPT)
            subprocess.run([vim, "-u", "NONE", "-i", "NONE", "-N", "-es", "-S", "qf.vim"],
                           cwd=scratch, timeout=60, stdin=subprocess.DEVNULL,
                           capture_output=True)
            subprocess.run([emacs, "-Q", "--batch", "-l", "taken.el"], cwd=scratch, timeout=60,
                           stdin=subprocess.DEVNULL, capture_output=True)
            lines = errs.split("\n")
            if lines and lines[-1] == "":
                lines.pop()
            # What each line of standard error is: a message's place, or none.
            places = []
            for line in lines:
                m = PLACE.match(line)
                places.append((m.group(1), int(m.group(2))) if m else None)
            named = [p for p in places if p]
            if named != expected:
                failures.append("%s: the places named are %s, not %s" % (option, named, expected))
            for f, _ in named:
                if not os.path.isfile(os.path.join(scratch, f)) and f != "book/chapters/missing.txt":
                    failures.append("%s: %s does not open from where the run started" % (option, f))
            for editor in ("vim", "emacs"):
                path = os.path.join(scratch, editor + ".txt")
                got = taken(path) if os.path.exists(path) else []
                if got != places:
                    failures.append("%s: %s reads the messages as\n  %s\nnot\n  %s\nstandard error:\n%s"
                                    % (option, editor, got, places, errs))
    for f in failures:
        print("FAIL", f)
    if not failures:
        print("where_editors: every message taken by vim and emacs, with its file and line")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
