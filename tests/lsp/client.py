"""A small client of the language server's protocol for the tests: starts
tavix-lsp, sends requests and notifications, and reads its messages, each
with a time limit so that a server that hangs fails the test."""
import json
import os
import select
import subprocess
import time


failures = []  # what the checks of a test found wrong


def check(what, ok, got=None):
    """Prints the outcome of one check; a failed one is remembered."""
    if ok:
        print("ok: " + what)
    else:
        failures.append(what)
        print("FAIL: " + what + ("" if got is None else " " + json.dumps(got, default=repr)[:2000]))


class Client:
    def __init__(self, server, cwd=None, env=None):
        self.proc = subprocess.Popen([os.path.abspath(server)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     cwd=cwd, env=env)
        self.next_id = 1
        self.buf = b""
        self.pending = []  # messages read while waiting for another

    def send_bytes(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode()
        self.send_bytes(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def notify(self, method, params=None):
        m = {"jsonrpc": "2.0", "method": method}
        if params is not None:
            m["params"] = params
        self.send(m)

    def request(self, method, params=None, timeout=10):
        """Sends a request and returns its answer (the whole message)."""
        rid = self.next_id
        self.next_id += 1
        m = {"jsonrpc": "2.0", "id": rid, "method": method}
        if params is not None:
            m["params"] = params
        self.send(m)
        return self.wait(lambda msg: msg.get("id") == rid and "method" not in msg, timeout)

    def _read_message(self, deadline):
        while True:
            head = self.buf.find(b"\r\n\r\n")
            if head >= 0:
                headers = self.buf[:head].decode()
                length = None
                for line in headers.split("\r\n"):
                    k, _, v = line.partition(":")
                    if k.strip().lower() == "content-length":
                        length = int(v)
                assert length is not None, "no Content-Length in %r" % headers
                if len(self.buf) >= head + 4 + length:
                    body = self.buf[head + 4:head + 4 + length]
                    self.buf = self.buf[head + 4 + length:]
                    return json.loads(body)
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no message from the server in time")
            r, _, _ = select.select([self.proc.stdout], [], [], left)
            if r:
                chunk = os.read(self.proc.stdout.fileno(), 1 << 16)
                if not chunk:
                    raise EOFError("the server closed its output")
                self.buf += chunk

    def wait(self, want, timeout=10):
        """The first message for which want(message) is true; the others
        are kept for later waits."""
        for k, m in enumerate(self.pending):
            if want(m):
                return self.pending.pop(k)
        deadline = time.monotonic() + timeout
        while True:
            m = self._read_message(deadline)
            if want(m):
                return m
            self.pending.append(m)

    def diagnostics(self, uri, version=None, timeout=10):
        """The next diagnostics published for uri (for that version)."""
        def want(m):
            if m.get("method") != "textDocument/publishDiagnostics":
                return False
            p = m["params"]
            return p["uri"] == uri and (version is None or p.get("version") == version)
        return self.wait(want, timeout)["params"]["diagnostics"]

    def initialize(self, options=None, root=None):
        params = {"processId": os.getpid(), "capabilities": {},
                  "rootUri": "file://" + root if root else None}
        if options is not None:
            params["initializationOptions"] = options
        r = self.request("initialize", params)
        self.notify("initialized", {})
        return r

    def open(self, path, text, version=1):
        uri = "file://" + path
        self.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "tavix", "version": version, "text": text}})
        return uri

    def close(self, timeout=10):
        """shutdown and exit; returns the exit status."""
        self.request("shutdown")
        self.notify("exit")
        self.proc.stdin.close()
        return self.proc.wait(timeout)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
