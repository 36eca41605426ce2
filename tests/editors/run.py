#!/usr/bin/env python3
"""The editor files in their editors, each run without a terminal:

  run.py vim    --tavix BIN    vim -es: syntax, file type, compiler, quickfix
  run.py emacs  --tavix BIN    emacs --batch: the mode, its faces, flymake
  run.py nvim   --server LSP   nvim --headless: the built-in client and tavix-lsp
  run.py vscode                node: the TextMate grammar, the extension's bundle

Each works on copies of the fixtures (classes.tvx, whose characters
classes.expected names the class of, and the two-file book) in a scratch
folder.  A missing editor (or, for vscode, node or the extension's npm
packages: npm ci --prefix editors/vscode) ends the test with status 77,
skipped (a failure in CI).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
EDITORS = os.path.join(TOP, "editors")


def skip(why):
    print("skipped: " + why)
    sys.exit(77)


def need(program):
    path = shutil.which(program)
    if not path:
        skip(program + " not found")
    return path


def run(cmd, out=None, **kw):
    print("$ " + " ".join(cmd))
    r = subprocess.run(cmd, timeout=120, **kw)
    text = open(out).read() if out and os.path.exists(out) else ""
    print(text, end="")
    if r.returncode != 0 or not text:
        print("failed (status %d)" % r.returncode)
        return 1
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("editor", choices=["vim", "emacs", "nvim", "vscode"])
    ap.add_argument("--tavix")
    ap.add_argument("--server")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tavix-editors-")
    for f in ("classes.tvx", "classes.expected"):
        shutil.copy(os.path.join(HERE, f), work)
    book = os.path.join(work, "book")
    shutil.copytree(os.path.join(HERE, "book"), book)
    fixture = os.path.join(work, "classes.tvx")
    expected = os.path.join(work, "classes.expected")
    out = os.path.join(work, "report.txt")
    try:
        if args.editor == "vim":
            vim = need("vim")
            setup = ("let g:fixture=%r | let g:expected=%r | let g:book=%r | let g:tavix=%r | let g:out=%r"
                     % (fixture, expected, book, os.path.abspath(args.tavix), out)).replace('"', "'")
            return run([vim, "-N", "-u", "NONE", "-i", "NONE", "-e", "-s",
                        "--cmd", "set rtp^=" + os.path.join(EDITORS, "vim"),
                        "--cmd", "filetype plugin on", "--cmd", "syntax on", "--cmd", setup,
                        "-S", os.path.join(HERE, "vim_check.vim")], out, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)
        if args.editor == "emacs":
            emacs = need("emacs")
            setup = ('(setq tavix-check-fixture "%s" tavix-check-expected "%s" tavix-check-book "%s" '
                     'tavix-program "%s")' % (fixture, expected, book, os.path.abspath(args.tavix)))
            r = subprocess.run([emacs, "--batch", "-Q", "-L", os.path.join(EDITORS, "emacs"),
                                "--eval", setup, "-l", os.path.join(HERE, "emacs_check.el")],
                               timeout=120, stdin=subprocess.DEVNULL)
            return 0 if r.returncode == 0 else 1
        if args.editor == "nvim":
            nvim = need("nvim")
            env = dict(os.environ, TAVIX_LSP=os.path.abspath(args.server), TAVIX_BOOK=book, TAVIX_OUT=out)
            return run([nvim, "--headless", "-u", "NONE", "-i", "NONE", "--cmd",
                        "set rtp^=%s,%s" % (os.path.join(EDITORS, "vim"), os.path.join(EDITORS, "nvim")),
                        "-c", "luafile " + os.path.join(HERE, "nvim_check.lua")], out, env=env,
                       stdin=subprocess.DEVNULL)
        node = need("node")
        ext = os.path.join(EDITORS, "vscode")
        if not os.path.isdir(os.path.join(ext, "node_modules", "vscode-textmate")):
            skip("the extension's npm packages are not installed (npm ci --prefix editors/vscode)")
        r = subprocess.run([node, os.path.join(ext, "test", "grammar_check.mjs"), fixture, expected],
                           timeout=120)
        return 0 if r.returncode == 0 else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
