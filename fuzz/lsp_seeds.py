#!/usr/bin/env python3
"""Seeds of the language server's fuzz target (fuzz/lsp_fuzzer.cpp): for
each document of examples/, a stream of messages as an editor sends them:
initialize, didOpen with the document, a didChange of a range, a hover.

  lsp_seeds.py SEEDDIR
"""
import glob
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for path in sorted(glob.glob(os.path.join(ROOT, "examples", "*.txt"))):
        text = open(path, "rb").read().decode("utf-8", "replace")[:3000]
        uri = "file:///doc/" + os.path.basename(path)
        stream = b"".join(frame(m) for m in [
            {"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}},
            {"jsonrpc": "2.0", "method": "textDocument/didOpen",
             "params": {"textDocument": {"uri": uri, "languageId": "tavix", "version": 1, "text": text}}},
            {"jsonrpc": "2.0", "method": "textDocument/didChange",
             "params": {"textDocument": {"uri": uri, "version": 2},
                        "contentChanges": [{"range": {"start": {"line": 3, "character": 1},
                                                      "end": {"line": 5, "character": 0}},
                                            "text": ".de PP\n\\\\x\\\\\n.;;\n"}]}},
            {"jsonrpc": "2.0", "id": 2, "method": "textDocument/hover",
             "params": {"textDocument": {"uri": uri}, "position": {"line": 4, "character": 2}}},
        ])
        with open(os.path.join(out, "lsp-" + os.path.basename(path)), "wb") as f:
            f.write(stream)


if __name__ == "__main__":
    main()
