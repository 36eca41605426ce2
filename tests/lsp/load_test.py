#!/usr/bin/env python3
"""tavix-lsp over a day of edits: 10,000 changes to a document, the
server's resident memory after the first thousand and at the end (it must
not grow), and how long the diagnostics of a 1,500-line document take after
a change (printed; bench/run is where speed is judged).

  load_test.py --server build/tavix-lsp [--changes 10000] [--growth-mb 8]
"""
import argparse
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Client  # noqa: E402


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def document(lines):
    """A report of about LINES lines: macros, strings, registers, a footer
    trap, paragraphs with escapes, a mistake near the end."""
    head = [".. tavix", ".de PP", ".br", ".sp", ".ti 3", ".;;", ".de FO", ".sp", ".tl ''- # -''", ".bp", ".;;",
            ".wh -4 FO", ".ds co \"Meridian Paper Works\"", ".nr sec 0"]
    body = []
    n = 0
    while len(head) + len(body) < lines - 1:
        n += 1
        if n % 10 == 1:
            body += [".nr sec +1", ".PP", "^BSection \\sec\\^b of the report of \\co\\."]
        else:
            body.append("The stock-book counts a box as used when it leaves the store, line %d." % n)
    return "\n".join(head + body + [".xx"]) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", required=True)
    ap.add_argument("--changes", type=int, default=10000)
    ap.add_argument("--growth-mb", type=float, default=8)
    # Under the address sanitizer freed memory waits in a quarantine, which
    # would count as growth: the server runs with none.
    ap.add_argument("--sanitized", action="store_true")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tavix-lsp-")
    env = None
    if args.sanitized:
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=0:detect_leaks=0").lstrip(":")
    c = Client(args.server, cwd=work, env=env)
    failed = False
    try:
        c.initialize()
        text = document(1500)
        start = time.monotonic()
        uri = c.open(os.path.join(work, "long.tvx"), text)
        d = c.diagnostics(uri, 1, timeout=60)
        print("1,500 lines: diagnostics %.1f ms after the open" % ((time.monotonic() - start) * 1000))
        if not any("<.xx>" in x["message"] for x in d):
            print("FAIL: the mistake on the last line was not found", d)
            failed = True
        times = []
        for k in range(5):
            start = time.monotonic()
            c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2 + k},
                                                "contentChanges": [{"range": {"start": {"line": 20, "character": 0},
                                                                              "end": {"line": 20, "character": 0}},
                                                                    "text": "x"}]})
            c.diagnostics(uri, 2 + k, timeout=60)
            times.append((time.monotonic() - start) * 1000)
        print("1,500 lines: diagnostics %.1f ms after a change (median of 5)" % sorted(times)[2])

        # The edit loop: type a word and take it back again, over and over,
        # with a hover and a completion now and then.
        small = document(200)
        edit = c.open(os.path.join(work, "edit.tvx"), small)
        c.diagnostics(edit, 1, timeout=60)
        version = 1
        first = None
        for k in range(args.changes):
            version += 1
            if k % 2 == 0:
                change = {"range": {"start": {"line": 30, "character": 0}, "end": {"line": 30, "character": 0}},
                          "text": "word "}
            else:
                change = {"range": {"start": {"line": 30, "character": 0}, "end": {"line": 30, "character": 5}},
                          "text": ""}
            c.notify("textDocument/didChange", {"textDocument": {"uri": edit, "version": version},
                                                "contentChanges": [change]})
            if k % 100 == 99:
                c.request("textDocument/hover", {"textDocument": {"uri": edit},
                                                 "position": {"line": 16, "character": 2}}, timeout=60)
                c.request("textDocument/completion", {"textDocument": {"uri": edit},
                                                      "position": {"line": 16, "character": 1}}, timeout=60)
                # The diagnostics of versions gone by are not waited for.
                c.pending = [m for m in c.pending if m.get("method") != "textDocument/publishDiagnostics"
                             or m["params"].get("version") == version]
            if k + 1 == args.changes // 10:
                c.diagnostics(edit, version, timeout=60)
                first = rss_kb(c.proc.pid)
        c.diagnostics(edit, version, timeout=120)
        last = rss_kb(c.proc.pid)
        print("resident memory after %d changes: %d KB; after %d: %d KB" % (args.changes // 10, first,
                                                                             args.changes, last))
        if last - first > args.growth_mb * 1024:
            print("FAIL: the memory grew by %d KB" % (last - first))
            failed = True
        if c.close(timeout=30) != 0:
            print("FAIL: exit status")
            failed = True
    finally:
        c.kill()
    print("load: " + ("FAILED" if failed else "memory flat"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
