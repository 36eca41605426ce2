#!/usr/bin/env python3
"""tavix-lsp under bad input: malformed JSON, a message without its
Content-Length, messages that are not requests, unknown methods, requests
before initialize and for documents never opened, a change for a document
never opened, a message in pieces, and a document that runs away.  Each gets
its error answer (or nothing, for a notification), and the server goes on
answering.

  robustness_test.py --server build/tavix-lsp
"""
import argparse
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client import Client, check, failures  # noqa: E402

def error_code(message):
    return (message.get("error") or {}).get("code")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", required=True)
    # The runaway document runs to the formatter's bounds: seconds, many
    # more under the sanitizers.
    ap.add_argument("--runaway-seconds", type=float, default=300)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tavix-lsp-")
    c = Client(args.server, cwd=work)
    try:
        r = c.request("textDocument/hover", {"textDocument": {"uri": "file:///x"}, "position": {"line": 0, "character": 0}})
        check("a request before initialize: ServerNotInitialized", error_code(r) == -32002, r)
        c.initialize()

        def alive(what):
            r = c.request("textDocument/foldingRange", {"textDocument": {"uri": uri}}, timeout=10)
            check("the server still answers after " + what, "result" in r, r)

        uri = c.open(os.path.join(work, "a.tvx"), ".de PP\n.br\n.;;\n")
        c.diagnostics(uri)

        body = b'{"jsonrpc": "2.0", "id": 99, "method": '
        c.send_bytes(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        r = c.wait(lambda m: "error" in m and m.get("id") is None)
        check("malformed JSON: a parse error without an id", error_code(r) == -32700, r)
        alive("malformed JSON")

        c.send_bytes(b"Content-Type: application/json\r\n\r\n")
        r = c.wait(lambda m: "error" in m and m.get("id") is None)
        check("a message without Content-Length: a parse error", error_code(r) == -32700, r)
        alive("a message without Content-Length")

        c.send([1, 2, 3])
        r = c.wait(lambda m: "error" in m and m.get("id") is None)
        check("JSON that is no message: an invalid request", error_code(r) == -32600, r)

        r = c.request("tavix/noSuchMethod", {})
        check("an unknown method: MethodNotFound", error_code(r) == -32601, r)
        c.notify("tavix/noSuchNotification", {})
        c.notify("$/cancelRequest", {"id": 12345})
        alive("unknown notifications")

        r = c.request("textDocument/hover", {"textDocument": {"uri": "file:///never/opened.tvx"},
                                             "position": {"line": 0, "character": 0}})
        check("a request for a document never opened: InvalidParams", error_code(r) == -32602, r)
        r = c.request("textDocument/hover", {"position": 3})
        check("a request without its textDocument: InvalidParams", error_code(r) == -32602, r)
        r = c.request("textDocument/hover", {"textDocument": {"uri": 7}, "position": {}})
        check("a request whose params have the wrong types: InvalidParams", error_code(r) == -32602, r)

        c.notify("textDocument/didChange", {"textDocument": {"uri": "file:///never/opened.tvx", "version": 2},
                                            "contentChanges": [{"text": "x"}]})
        r = c.wait(lambda m: m.get("method") == "window/logMessage")
        check("a change for a document never opened: an error message logged",
              r["params"]["type"] == 1 and "not open" in r["params"]["message"], r)
        c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2},
                                            "contentChanges": [{"range": {"start": {"line": 99, "character": 99},
                                                                          "end": {"line": -4, "character": 0}},
                                                                "text": ".xx\n"}]})
        d = c.diagnostics(uri, 2)
        check("a change with a range outside the document is clamped into it", len(d) == 1, d)

        # A message in pieces, a header in two writes.
        body = b'{"jsonrpc":"2.0","id":500,"method":"textDocument/foldingRange","params":{"textDocument":{"uri":"%s"}}}' % uri.encode()
        whole = b"Content-Length: %d\r\n\r\n" % len(body) + body
        for k in range(0, len(whole), 7):
            c.send_bytes(whole[k:k + 7])
            time.sleep(0.001)
        r = c.wait(lambda m: m.get("id") == 500)
        check("a message that comes in pieces", r.get("result") == [{"startLine": 0, "endLine": 2, "kind": "region"}], r)

        # A document that runs away: a macro that calls itself.  While the
        # formatter works through it the server keeps answering; the
        # diagnostics tell the bound it reached.
        loop = c.open(os.path.join(work, "loop.tvx"), ".de LOOP\n.LOOP\n.;;\n.LOOP\n")
        start = time.monotonic()
        r = c.request("textDocument/hover", {"textDocument": {"uri": loop}, "position": {"line": 3, "character": 2}},
                      timeout=10)
        check("hover while a runaway document is being checked",
              "macro `LOOP`" in r["result"]["contents"]["value"], r)
        print("hover answered after %.0f ms" % ((time.monotonic() - start) * 1000))
        d = c.diagnostics(loop, timeout=args.runaway_seconds)
        print("the runaway document's diagnostics after %.1f s" % (time.monotonic() - start))
        check("the runaway document is reported at its bound",
              any("Runaway document" in x["message"] or "Too many characters" in x["message"] for x in d), d)
        alive("the runaway document")

        c.request("shutdown")
        r = c.request("textDocument/foldingRange", {"textDocument": {"uri": uri}})
        check("a request after shutdown: InvalidRequest", error_code(r) == -32600, r)
        c.notify("exit")
        c.proc.stdin.close()
        check("exit after shutdown: status 0", c.proc.wait(10) == 0)

        # Exit without shutdown, in the middle of a runaway run: status 1 at once.
        c2 = Client(args.server, cwd=work)
        c2.initialize()
        c2.open(os.path.join(work, "loop.tvx"), ".de LOOP\n.LOOP\n.;;\n.LOOP\n")
        c2.notify("exit")
        c2.proc.stdin.close()
        check("exit without shutdown during a run: status 1, at once", c2.proc.wait(10) == 1)
        # The end of the input without exit.
        c3 = Client(args.server, cwd=work)
        c3.proc.stdin.close()
        check("the end of the input: the server ends", c3.proc.wait(10) == 1)
    finally:
        c.kill()
    print(f"{len(failures)} failed" if failures else "robustness: all answers right")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
