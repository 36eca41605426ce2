#!/usr/bin/env python3
"""A whole session with tavix-lsp: initialize, open a document that sources
a chapter, change it, hover, definition, references, symbols, folds, links,
completion, shutdown and exit, each answer checked.

  session_test.py --server build/tavix-lsp --reference doc/reference.json
"""
import argparse
import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Client, check, failures  # noqa: E402

MAIN = """\
.. tavix
.ds co "Meridian Paper Works"
.nr sec 0
.so chap.tvx
.PP
Gr\u00fc\u00dfe from \\co\\, page \\#\\.
.sp 2
.if sec>0 .PP
.xx
.center
"""

CHAP = """\
.de PP
.br
.sp
.ti 3
.;;
.nr sec +1
.di FN
A note.
.di
.yy
"""

def pos(line, character):
    return {"line": line, "character": character}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", required=True)
    ap.add_argument("--reference", required=True)
    args = ap.parse_args()
    ref = json.load(open(args.reference, encoding="utf-8"))
    work = tempfile.mkdtemp(prefix="tavix-lsp-")
    main_path = os.path.join(work, "main.tvx")
    chap_path = os.path.join(work, "chap.tvx")
    with open(main_path, "w") as f:
        f.write(MAIN)
    with open(chap_path, "w") as f:
        f.write(CHAP)
    # The project file: the documents of the folder are read as UTF-8.
    with open(os.path.join(work, "tavix.project"), "w") as f:
        f.write("# read as UTF-8\noptions = --utf8\n")
    c = Client(args.server, cwd=work)
    try:
        r = c.initialize(root=work)["result"]
        caps = r["capabilities"]
        check("initialize: the server's capabilities",
              all(caps.get(k) for k in ("hoverProvider", "definitionProvider", "referencesProvider",
                                        "documentSymbolProvider", "foldingRangeProvider",
                                        "completionProvider", "documentLinkProvider"))
              and caps["textDocumentSync"]["change"] == 2 and caps["positionEncoding"] == "utf-16"
              and r["serverInfo"]["name"] == "tavix-lsp", r)

        t0 = time.monotonic()
        uri = c.open(main_path, MAIN)
        chap = "file://" + chap_path
        diags = c.diagnostics(uri, 1)
        seconds = time.monotonic() - t0
        got = sorted((d["range"]["start"]["line"], d["severity"], d["message"].split("\n")[0])
                     for d in diags)
        check("diagnostics of the main document (read as UTF-8, as the project file says): its own mistakes and the chapter's at the .so line",
              got == [(3, 2, "chap.tvx:10: UNKNOWN COMMAND: <.yy>"),
                      (6, 2, ".sp with words pending: .sp does not break, the words print after "
                             "the space; write .br before .sp, or use an empty line"),
                      (8, 2, "UNKNOWN COMMAND: <.xx>"),
                      (9, 2, "<.center> runs <.ce>: only two letters of a command count, "
                             "the rest of the word is ignored")], got)
        xx = [d for d in diags if "<.xx>" in d["message"]][0]
        check("the range of an unknown command is its word",
              xx["range"] == {"start": pos(8, 0), "end": pos(8, 3)}, xx)
        cdiags = c.diagnostics(chap)
        check("diagnostics of the sourced chapter, in the chapter",
              [(d["range"]["start"]["line"], d["message"]) for d in cdiags] ==
              [(9, "UNKNOWN COMMAND: <.yy>")], cdiags)
        print("diagnostics of the open: %.1f ms" % (seconds * 1000))

        # An edit: .xx becomes .br (line 8), the rest stays.
        c.notify("textDocument/didChange", {
            "textDocument": {"uri": uri, "version": 2},
            "contentChanges": [{"range": {"start": pos(8, 1), "end": pos(8, 3)}, "text": "br"}]})
        diags = c.diagnostics(uri, 2)
        check("after a change, the mended line has no diagnostic",
              not any("<.xx>" in d["message"] for d in diags) and len(diags) == 3, diags)

        def hover(line, character, u=uri):
            h = c.request("textDocument/hover", {"textDocument": {"uri": u}, "position": pos(line, character)})
            return (h.get("result") or {}).get("contents", {}).get("value", "")

        sp = [e for e in ref["commands"] if e["name"] == ".sp"][0]
        h = hover(6, 1)
        check("hover on a command: its entry of the reference",
              h.startswith("**`.sp`** " + sp["arguments"]) and sp["effect"] in h and sp["example"] in h, h)
        h = hover(9, 3)
        check("hover on a longer command word: the command it runs", "runs `.ce`" in h, h)
        h = hover(4, 1)
        check("hover on a macro call: where it is defined and its first lines",
              "macro `PP`" in h and "`chap.tvx:1`" in h and ".ti 3" in h, h)
        # Line 5 holds two non-ASCII letters before \co\: UTF-16 columns.
        line5 = MAIN.split("\n")[5]
        h = hover(5, line5.index("co") + 1)
        check("hover on an escape of a string: its value", "string `co`" in h and "Meridian Paper Works" in h, h)
        h = hover(5, line5.index("#"))
        check("hover on a read-only name", "page number" in h and "read-only" in h, h)
        h = hover(7, 5)
        check("hover on a register in an expression", "register `sec`" in h, h)
        h = hover(3, 5)
        check("hover on a .so name: the file it reads", chap_path in h, h)

        d = c.request("textDocument/definition", {"textDocument": {"uri": uri}, "position": pos(4, 2)})["result"]
        check("definition of a macro called in the main document: in the chapter",
              d == [{"uri": chap, "range": {"start": pos(0, 4), "end": pos(0, 6)}}], d)
        d = c.request("textDocument/definition", {"textDocument": {"uri": uri}, "position": pos(5, line5.index("co"))})["result"]
        check("definition of a string in an escape", d == [{"uri": uri, "range": {"start": pos(1, 4), "end": pos(1, 6)}}], d)
        d = c.request("textDocument/definition", {"textDocument": {"uri": uri}, "position": pos(3, 5)})["result"]
        check("a .so name leads to its file", len(d) == 1 and d[0]["uri"] == chap, d)
        r = c.request("textDocument/references", {"textDocument": {"uri": uri}, "position": pos(4, 2),
                                                  "context": {"includeDeclaration": True}})["result"]
        check("references of a macro across the files",
              sorted((x["uri"] == chap, x["range"]["start"]["line"]) for x in r) ==
              [(False, 4), (False, 7), (True, 0)], r)
        r = c.request("textDocument/references", {"textDocument": {"uri": uri}, "position": pos(2, 5),
                                                  "context": {"includeDeclaration": False}})["result"]
        check("references of a register: the expression and the count in the chapter",
              sorted((x["uri"] == chap, x["range"]["start"]["line"]) for x in r) == [(False, 7), (True, 5)], r)

        c.open(chap_path, CHAP)
        s = c.request("textDocument/documentSymbol", {"textDocument": {"uri": chap}})["result"]
        check("symbols of the chapter, in order",
              [(x["name"], x["kind"], x["range"]["start"]["line"], x["range"]["end"]["line"]) for x in s] ==
              [("PP", 12, 0, 4), ("FN", 23, 6, 6)], s)
        s = c.request("textDocument/documentSymbol", {"textDocument": {"uri": uri}})["result"]
        check("symbols of the main document", [x["name"] for x in s] == ["co", "sec"], s)
        f = c.request("textDocument/foldingRange", {"textDocument": {"uri": chap}})["result"]
        check("folds: the macro body", f == [{"startLine": 0, "endLine": 4, "kind": "region"}], f)
        links = c.request("textDocument/documentLink", {"textDocument": {"uri": uri}})["result"]
        check("the .so name is a link",
              links == [{"range": {"start": pos(3, 4), "end": pos(3, 12)}, "target": chap}], links)

        def labels(line, character):
            r = c.request("textDocument/completion", {"textDocument": {"uri": uri}, "position": pos(line, character)})
            return [i["label"] for i in r["result"]["items"]]
        # A new line ".s" and one "\c" at the end of the document.
        c.notify("textDocument/didChange", {
            "textDocument": {"uri": uri, "version": 3},
            "contentChanges": [{"range": {"start": pos(10, 0), "end": pos(10, 0)}, "text": ".s\nx \\c\n.if s"}]})
        got = labels(10, 2)
        check("completion of command names after the period", "sp" in got and "PP" in got and "br" in got, got)
        got = labels(11, 4)
        check("completion in an escape: strings, registers and read-only names",
              "co" in got and "sec" in got and ".F" in got and "#" in got, got)
        got = labels(12, 5)
        check("completion of registers in an expression", "sec" in got and "co" not in got, got)

        # The main document closed: its diagnostics go, and the chapter,
        # open on its own now, is checked by itself.
        c.diagnostics(uri, 3)  # the last run of the two, the chapter's published first
        c.pending = [m for m in c.pending if m.get("method") != "textDocument/publishDiagnostics"]
        c.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
        d = c.diagnostics(uri)
        check("a closed document's diagnostics are cleared", d == [], d)
        d = c.diagnostics(chap)
        if not d:  # cleared of the main document's first, then its own run's
            d = c.diagnostics(chap)
        check("the chapter without the main document: its own run's diagnostics only",
              [(x["range"]["start"]["line"], x["message"]) for x in d] == [(9, "UNKNOWN COMMAND: <.yy>")], d)

        # A document read as code page 437 (the editor decodes it, the
        # protocol carries UTF-8): checked in the code page's bytes, so a
        # line of 200 letters with accents is no longer than 254 characters.
        cp = os.path.join(work, "cp437")
        os.mkdir(cp)
        with open(os.path.join(cp, "tavix.project"), "w") as f:
            f.write("options = --cp437\n")
        curi = c.open(os.path.join(cp, "old.tvx"), "\u00fc" * 200 + "\n.x\u00e9\n")
        d = c.diagnostics(curi, 1)
        check("a --cp437 document: checked in the code page's bytes, its messages in UTF-8",
              [(x["range"]["start"]["line"], x["message"]) for x in d] == [(1, "UNKNOWN COMMAND: <.x\u00e9>")], d)

        check("shutdown and exit: status 0", c.close() == 0)
    finally:
        c.kill()
    print(f"{len(failures)} failed" if failures else "session: all answers right")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
