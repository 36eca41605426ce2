#!/usr/bin/env python3
"""make install into a scratch DESTDIR: exactly the files TAVIX ships land
under the prefix (both programs, every man page of doc/, the manual, every
example of examples/, the bash completion of each program), each a copy of its source, nothing else; the installed
programs run (tavix formats an installed example exactly as its golden case
says, --help and --version answer without reading standard input, tavix-view
reads what tavix wrote); and the uninstall step leaves nothing behind, not
even TAVIX's own folders.  Then a build configured for a scratch prefix is
installed there: a copy of the sample document, alone in another folder,
finds printer.txt in the installed data folder.

The list of what must be installed is made here from the source tree, not
read from the install rules, so that a rule that goes missing fails here."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAMS = ["tavix", "tavix-view"]


def shipped(lsp):
    """What an install must put under the prefix: {path: source file or None
    for a program}; with lsp, the language server's files and man page too."""
    files = {"bin/" + p: None for p in PROGRAMS + (["tavix-lsp"] if lsp else [])}
    editors = os.path.join(SOURCE, "editors")
    for kind in os.listdir(os.path.join(editors, "vim")):
        for site in ("share/vim/vimfiles", "share/nvim/site"):
            files[f"{site}/{kind}/tavix.vim"] = os.path.join(editors, "vim", kind, "tavix.vim")
    files["share/emacs/site-lisp/tavix-mode.el"] = os.path.join(editors, "emacs", "tavix-mode.el")
    if lsp:
        files["share/nvim/site/lua/tavix.lua"] = os.path.join(editors, "nvim", "lua", "tavix.lua")
        vscode = os.path.join(editors, "vscode")
        for d, dirs, names in os.walk(vscode):
            dirs[:] = [x for x in dirs if x not in ("node_modules", "out")]
            for n in names:
                if n != ".gitignore":
                    rel = os.path.relpath(os.path.join(d, n), vscode)
                    files["share/tavix/vscode/" + rel] = os.path.join(d, n)
    files["share/doc/tavix/manual.md"] = os.path.join(SOURCE, "doc", "manual.md")
    for p in PROGRAMS:
        files["share/bash-completion/completions/" + p] = os.path.join(SOURCE, "completions", p)
    for folder, suffix, dest in (("doc", ".1.in", "share/man/man1"),
                                 ("examples", ".txt", "share/tavix")):
        for name in os.listdir(os.path.join(SOURCE, folder)):
            if name == "tavix-lsp.1.in" and not lsp:
                continue  # installed with the language server, where it is built
            if name.endswith(suffix):
                files[dest + "/" + name.removesuffix(".in")] = os.path.join(SOURCE, folder, name)
    return files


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
    ap.add_argument("--version", required=True)
    ap.add_argument("--lsp", action="store_true", help="tavix-lsp is built and installed")
    a = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="tavix-install-") as dest:
        env = dict(os.environ, DESTDIR=dest)
        subprocess.run([a.cmake, "--install", a.build], env=env, check=True,
                       stdout=subprocess.DEVNULL, timeout=60)
        root = dest + a.prefix
        want = shipped(a.lsp)
        got = files_under(dest)
        outside = [f for f in got if not (os.sep + f).startswith(a.prefix.rstrip("/") + "/")]
        if outside:
            fail("installed outside the prefix: " + ", ".join(outside))
        got = files_under(root)
        missing = sorted(set(want) - set(got))
        extra = sorted(set(got) - set(want))
        if missing:
            fail("not installed: " + ", ".join(missing))
        if extra:
            fail("installed but not shipped: " + ", ".join(extra))
        for f, source in sorted(want.items()):
            path = os.path.join(root, f)
            if source is None:
                if not os.access(path, os.X_OK):
                    fail(f + " is not executable")
                continue
            with open(path, "rb") as mine, open(source, "rb") as theirs:
                expected = theirs.read()
                if f.endswith(".1"):
                    # The installed man pages name the files under this
                    # prefix and the project's version.
                    for name, value in (("CMAKE_INSTALL_FULL_DATADIR", a.prefix + "/share"),
                                        ("CMAKE_INSTALL_PREFIX", a.prefix),
                                        ("PROJECT_VERSION", a.version)):
                        expected = expected.replace(b"@%s@" % name.encode(), value.encode())
                if mine.read() != expected:
                    fail(f + " differs from " + os.path.relpath(source, SOURCE))
        tavix = os.path.join(root, "bin", "tavix")

        # The installed program on an installed example, in its folder.
        share = os.path.join(root, "share", "tavix")
        run = subprocess.run([tavix, "letter.txt"], cwd=share, capture_output=True,
                             stdin=subprocess.DEVNULL, timeout=20)
        golden = os.path.join(SOURCE, "tests", "cases", "examples", "letter")
        with open(os.path.join(golden, "out"), "rb") as f:
            if run.stdout != f.read() or run.returncode != 0:
                fail("the installed tavix formats letter.txt differently from its golden case")
        # The installed viewer reads what it printed.
        shown = subprocess.run([os.path.join(root, "bin", "tavix-view")], input=run.stdout,
                               capture_output=True, timeout=20)
        if shown.returncode != 0 or shown.stderr or b"Dear" not in shown.stdout.replace(b"\b", b""):
            fail("the installed tavix-view on letter.txt: status %d, errors %r"
                 % (shown.returncode, shown.stderr))

        # --help and --version answer at once, with standard input left open
        # (communicate would close it first): a run that read it would wait.
        # Their few kilobytes fit in the pipes until the run has ended.
        answers = {}
        for word, start in (("--help", b"Usage: tavix"), ("--version", b"TAVIX v" + a.version.encode())):
            proc = subprocess.Popen([tavix, word], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                fail(word + " waited for input")
            finally:
                proc.stdin.close()
            out, err = proc.stdout.read(), proc.stderr.read()
            proc.stdout.close()
            proc.stderr.close()
            if proc.returncode != 0 or err or not out.startswith(start):
                fail(word + " gave status %d, output %r, errors %r" % (proc.returncode, out, err))
            answers[word] = out.decode()
        help_text = answers["--help"]
        manual = os.path.join(a.prefix, "share", "doc", "tavix", "manual.md")
        if manual not in help_text:
            fail("--help does not name the installed manual " + manual)

        # The installed language server answers --version.
        if a.lsp:
            lsp = subprocess.run([os.path.join(root, "bin", "tavix-lsp"), "--version"],
                                 capture_output=True, stdin=subprocess.DEVNULL, timeout=10)
            if lsp.returncode != 0 or not lsp.stdout.startswith(b"tavix-lsp " + a.version.encode()):
                fail("the installed tavix-lsp --version: status %d, %r" % (lsp.returncode, lsp.stdout))

        # Uninstall, as `make uninstall` runs it: no file is left.
        subprocess.run([a.cmake, "-DBUILD=" + a.build,
                        "-P", os.path.join(SOURCE, "cmake", "uninstall.cmake")],
                       env=env, check=True, stdout=subprocess.DEVNULL, timeout=60)
        left = files_under(dest)
        left += [d for d in ("share/tavix", "share/doc/tavix")
                 if os.path.exists(os.path.join(root, d))]
        if left:
            fail("left after uninstall: " + ", ".join(left))
    installed_data_folder(a.cmake)
    print("install, run and uninstall: ok")
    return 0


def installed_data_folder(cmake):
    """.so printer.txt in a document of another folder reads the printer.txt
    that `make install` put in PREFIX/share/tavix, compiled in from the prefix."""
    with tempfile.TemporaryDirectory(prefix="tavix-prefix-") as scratch:
        build = os.path.join(scratch, "build")
        prefix = os.path.join(scratch, "prefix")
        quiet = dict(check=True, stdout=subprocess.DEVNULL, timeout=600)
        subprocess.run([cmake, "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                        "-DTAVIX_TESTS=OFF", "-DCMAKE_INSTALL_PREFIX=" + prefix], **quiet)
        subprocess.run([cmake, "--build", build, "-j", str(min(4, os.cpu_count() or 1))],
                       **quiet)
        subprocess.run([cmake, "--install", build], **quiet)
        with open(os.path.join(prefix, "share", "man", "man1", "tavix.1")) as f:
            page = f.read()
        if os.path.join(prefix, "share", "tavix", "printer.txt") not in page:
            fail("the installed man page does not name the installed printer.txt")
        work = os.path.join(scratch, "work")
        os.mkdir(work)
        shutil.copy(os.path.join(prefix, "share", "tavix", "sample.txt"), work)
        env = {k: v for k, v in os.environ.items() if k != "TAVIX_PATH"}
        run = subprocess.run([os.path.join(prefix, "bin", "tavix"), "sample.txt"], cwd=work,
                             capture_output=True, stdin=subprocess.DEVNULL, timeout=20, env=env)
        golden = os.path.join(SOURCE, "tests", "cases", "examples", "sample")
        with open(os.path.join(golden, "out"), "rb") as f:
            if run.stdout != f.read() or run.returncode != 0:
                fail("sample.txt in another folder did not find the installed printer.txt "
                     "(status %d, errors %r)" % (run.returncode, run.stderr))


if __name__ == "__main__":
    sys.exit(main())
