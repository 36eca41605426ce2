#!/usr/bin/env python3
"""Keeps the excerpts of doc/manual.md and the golden copies of the examples
in step with the examples themselves.

The manual marks each excerpt with an HTML comment and ends it with
<!-- end -->; what lies between is rewritten from the examples:

  <!-- source FILE from /REGEX/ to /REGEX/ -->   lines of FILE, from the first
                                                line matching the first
                                                pattern through the next line
                                                matching the second
  <!-- source FILE from /RE/ to /RE/ count N -->  the same, through the
                                                N-th line after the first
                                                that matches the second
  <!-- source FILE -->                          the whole of FILE
  <!-- output FILE [pl N] [page P] [lines A-B] [args ARG...] -->
                                                what tavix prints for FILE
                                                (run in its folder), as the
                                                paper shows it by tavix-view:
                                                page P of N lines (default
                                                the whole run, 66 lines a
                                                page), rows A to B
  <!-- stderr FILE [args ARG...] -->            what it writes on standard error

FILE is relative to the top of the source tree.  Every example
examples/NAME.txt (but the printer set-up) is also the golden case
tests/cases/examples/NAME/in.txt, with printer.txt beside it where the
case has one; the copies must be identical.

  excerpts.py --bin build/tavix           rewrite the manual and the copies
  excerpts.py --bin build/tavix --check   only report what is out of date

tavix-view is taken from beside --bin unless --view names it.
"""
import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MANUAL = os.path.join(TOP, "doc", "manual.md")
MARK = re.compile(r"^<!-- (source|output|stderr) (.*?) -->\n$")
END = "<!-- end -->\n"

def plain(line):
    """A line of tavix-view's overstrike form as the paper shows it: a
    character struck over a blank or an underscore takes its place, so bold
    and underlined text read plainly."""
    cells = []
    k = 0
    while k < len(line):
        if line[k] == "\b" and k + 1 < len(line) and cells:
            if cells[-1] in (" ", "_") and line[k + 1] != " ":
                cells[-1] = line[k + 1]
            k += 2
            continue
        cells.append(line[k])
        k += 1
    return "".join(cells).rstrip()


def render(view, data, page_lines):
    """The printed rows of a byte stream, as tavix-view prints them: a list
    of pages, each a list of strings."""
    proc = subprocess.run([view, "--less", "--lines", str(page_lines), "--columns", "255"],
                          input=data, capture_output=True, timeout=20)
    if proc.returncode == 2:
        raise SystemExit("tavix-view: " + proc.stderr.decode("utf-8", "replace"))
    text = proc.stdout.decode("utf-8")
    return [[plain(r) for r in page.split("\n")[:-1]] for page in text.split("\f")]


def parse(args):
    """The words of a marker: FILE and its settings."""
    words = args.split()
    plan = {"file": words[0], "pl": 66, "page": None, "lines": None, "args": [], "count": 1}
    k = 1
    while k < len(words):
        w = words[k]
        if w == "args":
            plan["args"] = words[k + 1:]
            break
        if w in ("pl", "page", "count"):
            plan[w] = int(words[k + 1])
        elif w == "lines":
            a, b = words[k + 1].split("-")
            plan["lines"] = (int(a), int(b))
        elif w in ("from", "to"):
            pat = re.match(r"/(.*)/$", words[k + 1])
            if not pat:
                raise SystemExit("bad pattern in <!-- ... %s -->" % args)
            plan[w] = pat.group(1)
        else:
            raise SystemExit("unknown word %r in <!-- ... %s -->" % (w, args))
        k += 2
    return plan


def source_excerpt(plan):
    with open(os.path.join(TOP, plan["file"]), encoding="utf-8") as f:
        lines = f.readlines()
    if "from" not in plan:
        return "".join(lines)
    start = next(n for n, l in enumerate(lines) if re.search(plan["from"], l))
    ends = [n for n in range(start + 1, len(lines)) if re.search(plan["to"], lines[n])]
    stop = ends[plan["count"] - 1]
    return "".join(lines[start:stop + 1])


def run(binary, plan):
    path = os.path.join(TOP, plan["file"])
    argv = plan["args"] or [os.path.basename(path)]
    return subprocess.run([binary] + argv, cwd=os.path.dirname(path), capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=20)


def output_excerpt(binary, view, plan):
    pages = render(view, run(binary, plan).stdout, plan["pl"])
    chosen = [pages[plan["page"] - 1]] if plan["page"] else pages
    rows = [r for p in chosen for r in p]
    if plan["lines"]:
        a, b = plan["lines"]
        rows = rows[a - 1:b]
    return "".join(r + "\n" for r in rows)


def stderr_excerpt(binary, plan):
    return run(binary, plan).stderr.decode("latin-1").replace("\a", "")


def rewrite_manual(binary, view):
    with open(MANUAL, encoding="utf-8") as f:
        lines = f.readlines()
    out, k = [], 0
    while k < len(lines):
        line = lines[k]
        out.append(line)
        k += 1
        m = MARK.match(line)
        if not m:
            continue
        kind, plan = m.group(1), parse(m.group(2))
        if kind == "source":
            body, fence = source_excerpt(plan), "```text\n"
        elif kind == "output":
            body, fence = output_excerpt(binary, view, plan), "```text\n"
        else:
            body, fence = stderr_excerpt(binary, plan), "```text\n"
        out += [fence, body, "```\n"]
        while k < len(lines) and lines[k] != END:
            k += 1
        if k == len(lines):
            raise SystemExit("manual.md: excerpt %r has no %s" % (line.strip(), END.strip()))
        out.append(END)
        k += 1
    return "".join(lines), "".join(out)


def golden_copies():
    """Pairs (example, golden copy) that must be identical."""
    pairs = []
    folder = os.path.join(TOP, "examples")
    for name in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(name)
        if ext != ".txt" or stem == "printer":
            continue
        case = os.path.join(TOP, "tests", "cases", "examples", stem)
        pairs.append((os.path.join(folder, name), os.path.join(case, "in.txt")))
        if os.path.exists(os.path.join(case, "printer.txt")):
            pairs.append((os.path.join(folder, "printer.txt"), os.path.join(case, "printer.txt")))
    return pairs


def same(a, b):
    if not os.path.exists(b):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--view", help="tavix-view (default: beside --bin)")
    ap.add_argument("--check", action="store_true")
    opt = ap.parse_args()
    binary = os.path.abspath(opt.bin)
    view = os.path.abspath(opt.view or os.path.join(os.path.dirname(binary), "tavix-view"))
    old, new = rewrite_manual(binary, view)
    stale = [(a, b) for a, b in golden_copies() if not same(a, b)]
    if opt.check:
        ok = True
        if old != new:
            ok = False
            sys.stdout.writelines(difflib.unified_diff(
                old.splitlines(True), new.splitlines(True), "doc/manual.md", "current"))
            print("doc/manual.md: excerpts out of date; run make excerpts")
        for a, b in stale:
            ok = False
            print("%s differs from %s; run make excerpts, then check the case"
                  % (os.path.relpath(b, TOP), os.path.relpath(a, TOP)))
        if ok:
            print("manual excerpts and golden copies of the examples are current")
        return 0 if ok else 1
    if old != new:
        with open(MANUAL, "w", encoding="utf-8") as f:
            f.write(new)
        print("rewrote the excerpts of doc/manual.md")
    for a, b in stale:
        os.makedirs(os.path.dirname(b), exist_ok=True)
        shutil.copyfile(a, b)
        print("copied %s to %s: regenerate its expected files with make regen CASE=%s"
              % (os.path.relpath(a, TOP), os.path.relpath(b, TOP),
                 os.path.relpath(os.path.dirname(b), TOP)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
