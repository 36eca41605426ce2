#!/usr/bin/env python3
"""Bounded time and memory: documents far beyond everyday size, generated here
(nothing large is stored in the tree), each run on the real binary.  A case
checks the documented result, the time it took and it runs in an address
space capped at a size stated for the case.

  limits.py --bin build/tavix CASE [--sanitized]

With --sanitized (the address and undefined-behaviour build) the limits of
time and memory are not checked, only the results, and the 100 MB line is
10 MB: under the sanitizers it would take minutes.
"""
import argparse
import os
import resource
import signal
import subprocess
import sys
import tempfile
import threading
import time

# Wall time allowed for a case (plain build) unless its entry in CASES gives
# another; most take well under a second or two on an ordinary machine.
SECONDS = 10
# A run of the binary still going KILL_SECONDS after its case began is
# killed, so that a runaway (what these cases guard against) fails its case
# instead of hanging the suite: three times the allowed time, thirty times
# under the sanitizers (main sets it and DEADLINE, the monotonic time of the
# kill; tavix-view's runs have a time of their own, view_run).  KILLED lists
# the runs that were killed, with the seconds each had run.
KILL_SECONDS = 3 * SECONDS
DEADLINE = None
KILLED = []
# The address space of every run of the case, in MB (plain build; set from
# the case table).  A run that needs more fails to obtain memory and ends
# with its "cannot malloc" message, which fails the case.  (The peak resident
# size that wait4 reports would count the pages of this script at the fork.)
CAP_MB = None
SANITIZED = False


def cap():
    if CAP_MB is not None:
        resource.setrlimit(resource.RLIMIT_AS, (CAP_MB << 20, CAP_MB << 20))


class Run:
    def __init__(self, status, out, err, seconds, out_bytes, err_bytes):
        self.status, self.out, self.err = status, out, err
        self.seconds = seconds
        self.out_bytes, self.err_bytes = out_bytes, err_bytes


def run(binary, args, stdin=b"", cwd=None, stdout=subprocess.PIPE, count_out=None,
        err_tail=None, limits=cap, seconds=None):
    """Runs the binary in a process group of its own and returns its Run.
    stdin is bytes, a generator of chunks (large input streamed) or a file
    descriptor (subprocess.DEVNULL); stdout, unless piped, a descriptor.
    count_out, if given, is a byte whose occurrences in standard output are
    counted instead of keeping the output (b"" counts every byte); err_tail,
    if given, keeps only that many last bytes of standard error.  out_bytes
    and err_bytes are the sizes of both streams.  limits runs in the child
    before the binary (the address space cap).  A run still going at
    DEADLINE, or after `seconds` if given, is killed with its group and
    listed in KILLED."""
    start = time.monotonic()
    piped = not isinstance(stdin, int)
    proc = subprocess.Popen([binary] + args, cwd=cwd,
                            stdin=subprocess.PIPE if piped else stdin, stdout=stdout,
                            stderr=subprocess.PIPE, preexec_fn=limits, start_new_session=True)
    result = {"out": b"", "err": b"", "out_bytes": 0, "err_bytes": 0}

    def feed():
        try:
            for chunk in (stdin,) if isinstance(stdin, bytes) else stdin:
                proc.stdin.write(chunk)
        except (BrokenPipeError, ValueError):
            pass
        finally:
            try:
                proc.stdin.close()
            except BrokenPipeError:
                pass

    def drain(stream, name, keep):
        n = 0
        while True:
            block = stream.read(1 << 20)
            if not block:
                break
            result[name + "_bytes"] += len(block)
            if keep is None:
                result[name] += block
            elif isinstance(keep, bytes):
                n += block.count(keep) if keep else len(block)
            else:
                result[name] = (result[name] + block)[-keep:]
        if isinstance(keep, bytes):
            result[name] = n

    jobs = [(drain, (proc.stderr, "err", err_tail))]
    if piped:
        jobs.append((feed, ()))
    if stdout == subprocess.PIPE:
        jobs.append((drain, (proc.stdout, "out", count_out)))
    threads = [threading.Thread(target=f, args=a, daemon=True) for f, a in jobs]
    for t in threads:
        t.start()
    limit = DEADLINE - time.monotonic() if seconds is None else seconds
    try:
        proc.wait(timeout=max(0.0, limit))
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        KILLED.append((" ".join(proc.args[1:]), time.monotonic() - start))
    # Once the process is gone its pipes are at their end (or broken), so the
    # threads finish at once.
    for t in threads:
        t.join(timeout=10)
    return Run(proc.returncode, result["out"], result["err"], time.monotonic() - start,
               result["out_bytes"], result["err_bytes"])


def document(path, parts):
    """Writes the document from a string or an iterable of strings, so that
    this script stays small (a child's peak memory counts the pages of the
    process it was forked from)."""
    with open(path, "w") as f:
        if isinstance(parts, str):
            f.write(parts)
        else:
            for p in parts:
                f.write(p)


def last_line(err):
    lines = err.rstrip(b"\n").split(b"\n")
    return lines[-1].decode("latin-1") if lines else ""


# Each case: (function building and checking the run, the address space of
# its runs in MB for the plain build, and optionally its wall time in
# seconds instead of SECONDS).  A function returns the Run and a list
# of faults.

def macros_100k(binary, scratch, sanitized):
    # 100,000 macros defined one after the other, then the first, a middle
    # and the last one called: every command line asks whether its name is a
    # macro, so this stays linear only if a name never defined is known as
    # such at once.
    def parts():
        for i in range(100000):
            yield ".de m%d\nbody %d\n.;;\n" % (i, i)
        yield ".nf\n.m0\n.m50000\n.m99999\n"
    document(os.path.join(scratch, "in.txt"), parts())
    r = run(binary, ["in.txt"], cwd=scratch)
    faults = []
    if r.status != 0:
        faults.append("status %d" % r.status)
    out = r.out.decode("latin-1")
    pos = [out.find("body 0\r"), out.find("body 50000\r"), out.find("body 99999\r")]
    if -1 in pos or pos != sorted(pos):
        faults.append("the three bodies are not in the output in order: %s" % pos)
    return r, faults


def traps_full(binary, scratch, sanitized):
    # A trap is moved on every one of 100,000 lines, and each line is text
    # that passes it; then traps are set on new lines (each new one moved
    # out of the way) until the table is full, which ends the run.
    def parts():
        yield ".de t\n.;;\n.wh 5 t\n"
        for k in range(100000):
            yield ".ch t %d\nw%d\n" % (5 + k % 50, k)
        yield ".br\n"
        for i in range(20):
            yield ".wh %d u%d\n.ch u%d %d\n" % (3, i, i, 70 + i)
    document(os.path.join(scratch, "in.txt"), parts())
    r = run(binary, ["in.txt"], cwd=scratch)
    faults = []
    if r.status != 1:
        faults.append("status %d" % r.status)
    if last_line(r.err) != ".wh: used up entire trap table":
        faults.append("last message %r" % last_line(r.err))
    if b"w99999" not in r.out:
        faults.append("the last text line is missing")
    return r, faults


def line_100mb(binary, scratch, sanitized):
    # One line of 100 MB without a newline, read from a pipe: the words "x"
    # are read in pieces of 254 characters and filled; every one of them is
    # printed, and memory does not grow with the line.
    size = (10 if sanitized else 100) * 1000 * 1000
    chunk = b"x " * 500000  # 1 MB
    chunks = (chunk for _ in range(size // len(chunk)))
    r = run(binary, ["/dev/stdin"], stdin=chunks, count_out=b"x")
    faults = []
    if r.status != 0:
        faults.append("status %d" % r.status)
    if r.out != size // 2:
        faults.append("%d words printed, %d expected" % (r.out, size // 2))
    return r, faults


def diversion_open(binary, scratch, sanitized):
    # A diversion begun and never ended.  100,000 text lines fit: the end of
    # the run ends it with a warning.  Two million lines need more blocks
    # than there are patch names: the run ends there, reported.
    faults = []

    def parts(n):
        yield ".di d\n"
        for i in range(n):
            yield "line %d\n" % i
    total = None
    for n, status, message in (
            (100000, 0, "Diversion <d> not ended at end of input; ended now."),
            (2000000, 1, "apatch(): no more patch names")):
        document(os.path.join(scratch, "in.txt"), parts(n))
        r = run(binary, ["in.txt"], cwd=scratch)
        if r.status != status or last_line(r.err) != message:
            faults.append("%d lines: status %d, last message %r" % (n, r.status, last_line(r.err)))
        if total:
            r.seconds += total.seconds
        total = r
    return total, faults


def strings_nested(binary, scratch, sanitized):
    # Nested string expansions: 24 strings, each the next one twice, expand
    # to 2^23 characters through 16,777,215 expansions without reading any
    # input; a string that expands to itself ends the run as runaway text
    # does, after 25 million.  Under the sanitizers 19 strings are expanded
    # (2^18 characters).
    faults = []

    def chain(n):
        # A doubled escape character keeps one in the value.
        text = ".ds s%d x\n" % (n - 1)
        for k in range(n - 2, -1, -1):
            text += ".ds s%d \\\\s%d\\\\\\\\s%d\\\\\n" % (k, k + 1, k + 1)
        return text + "\\s0\\\n"

    runaway = "Runaway document: 25000000 escapes and macros expanded without reading input"
    works = 19 if sanitized else 24
    runs = [("%d strings" % works, chain(works), 0, 2 ** (works - 1)),
            ("self", ".ds x \\\\x\\\\\n\\x\\\n", 1, None)]
    total = None
    for name, text, status, xs in runs:
        document(os.path.join(scratch, "in.txt"), text)
        r = run(binary, ["in.txt"], cwd=scratch, count_out=b"x")
        if r.status != status:
            faults.append("%s: status %d" % (name, r.status))
        if xs is not None and r.out != xs:
            faults.append("%s: %d x, %d expected" % (name, r.out, xs))
        if status == 1 and last_line(r.err) != runaway:
            faults.append("%s: last message %r" % (name, last_line(r.err)))
        if total:
            r.seconds += total.seconds
        total = r
    return total, faults


def source_missing(binary, scratch, sanitized):
    # A macro that sources a missing file and calls itself: every attempt
    # searches the directory, and nothing is read; the run ends as runaway
    # text does at the 10,001st missing file (a bound of its own: files that
    # are there may be sourced a million times).
    for i in range(200):
        document(os.path.join(scratch, "other%d.txt" % i), "")
    document(os.path.join(scratch, "in.txt"), ".de m\n.so missing.txt\n.m\n.;;\n.m\n")
    r = run(binary, ["in.txt"], cwd=scratch)
    faults = []
    if (r.status != 1 or last_line(r.err) !=
            "Runaway document: 10000 files not found without reading input"):
        faults.append("status %d, last message %r" % (r.status, last_line(r.err)))
    if r.err.count(b"Can't open <MISSING.TXT>\n") != 10001:
        faults.append("%d attempts" % r.err.count(b"Can't open <MISSING.TXT>\n"))
    return r, faults


def warnings_flood(binary, scratch, sanitized):
    # A macro that prints a line of control bytes and calls itself: the
    # printer warns about every such byte in every pass, and a million
    # warnings without any input read end the run as runaway text does (the
    # million and first is still written), long before their 27 MB reach the
    # bound on output.
    document(os.path.join(scratch, "in.txt"), ".de m\nx" + "\x04" * 10 + "\n.m\n.;;\n.m\n")
    r = run(binary, ["in.txt"], cwd=scratch)
    faults = []
    if (r.status != 1 or last_line(r.err) !=
            "Runaway document: 1000000 warnings written without reading input"):
        faults.append("status %d, last message %r" % (r.status, last_line(r.err)))
    if r.err.count(b"\nweird character value: 4\n") != 1000001:
        faults.append("%d warnings" % r.err.count(b"\nweird character value: 4\n"))
    return r, faults


def closed_pipe(binary, scratch, sanitized):
    # The reader of the output pipe goes away at once: the run ends there,
    # quietly (nothing on standard error under --quiet), with status 141 as
    # a filter ended by the closed pipe, neither hanging nor killed by
    # SIGPIPE.
    document(os.path.join(scratch, "in.txt"), ("line %d\n.br\n" % i for i in range(200000)))
    reader, writer = os.pipe()
    os.close(reader)
    try:
        r = run(binary, ["--quiet", "in.txt"], cwd=scratch, stdin=subprocess.DEVNULL,
                stdout=writer)
    finally:
        os.close(writer)
    faults = []
    if r.status != 141:
        faults.append("status %d%s" % (r.status, " (killed by a signal)" if r.status < 0 else ""))
    if r.err != b"":
        faults.append("messages %r" % r.err[:300])
    return r, faults


def file_size_limit(binary, scratch, sanitized):
    # Output to a file under a file-size limit of 64 KB (ulimit -f): the
    # write past it fails with the system's reason, reported like a full
    # disk, and the run ends with status 1 instead of being killed by the
    # signal the limit sends.
    document(os.path.join(scratch, "in.txt"), ("line %d\n.br\n" % i for i in range(20000)))
    limit = 64 << 10

    def capped():
        cap()
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    r = run(binary, ["in.txt", "}out.prn"], cwd=scratch, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, limits=capped)
    faults = []
    if r.status != 1:
        faults.append("status %d%s" % (r.status, " (killed by a signal)" if r.status < 0 else ""))
    if last_line(r.err) != "Error on writing <out.prn>: File too large":
        faults.append("last message %r" % last_line(r.err))
    if os.path.getsize(os.path.join(scratch, "out.prn")) != limit:
        faults.append("%d bytes written" % os.path.getsize(os.path.join(scratch, "out.prn")))
    return r, faults


def stdin_error(binary, scratch, sanitized):
    # Keyboard input from a standard input that can't be read (a folder):
    # the failure is reported with the system's reason, keyboard input ends
    # as at its end, and the run ends with status 1.
    fd = os.open(scratch, os.O_RDONLY)
    try:
        r = run(binary, ["-K"], cwd=scratch, stdin=fd)
    finally:
        os.close(fd)
    faults = []
    if r.status != 1:
        faults.append("status %d" % r.status)
    want = b"KError on reading <stdin>: Is a directory\nEnd of keyboard input <K>\n"
    if want not in r.err:
        faults.append("messages %r" % r.err)
    return r, faults


def loops(inner, body, outer, passes):
    """Macros for `outer` passes of a loop of `passes` passes of the macro
    `inner` (whose body is given), counted in the registers o and i (a
    register holds at most 30000); `.outer` runs them."""
    return (".nr o 0\n.de %s\n%s.nr i +1\n.if i<%d .%s\n.;;\n" % (inner, body, passes, inner) +
            ".de outer\n.nr i 0\n.%s\n.nr o +1\n.if o<%d .outer\n.;;\n" % (inner, outer))


def mail_merge(binary, scratch, sanitized):
    # A mail merge: a macro loop that sources one record file per pass,
    # 100,000 records (10,000 under the sanitizers) without a line of the
    # command line's file read in between.  Each record is read from its
    # file, so only the bound on files sourced (a million) is in reach.
    records = 10000 if sanitized else 100000
    document(os.path.join(scratch, "record.txt"), "Dear reader \\o\\-\\i\\, thank you.\n.br\n")
    document(os.path.join(scratch, "in.txt"),
             loops("rec", ".so record.txt\n", records // 1000, 1000) + ".outer\n")
    r = run(binary, ["in.txt"], cwd=scratch, count_out=b"D")
    faults = []
    if r.status != 0 or last_line(r.err) != "Done processing <in.txt>":
        faults.append("status %d, last message %r" % (r.status, last_line(r.err)))
    if r.out != records:
        faults.append("%d letters, %d expected" % (r.out, records))
    return r, faults


def page_loops(binary, scratch, sanitized):
    # Certificates: one numbered page per pass of a loop, 100,000 pages; with
    # a footer trap that ends each page, 50,000 pages (the page and the trap
    # count two toward the bound of a million).  A tenth of each under the
    # sanitizers.
    faults = []
    pages = 10000 if sanitized else 100000
    body = "Certificate \\\\o\\\\-\\\\i\\\\\n.bp\n"
    footer = ".de ft\n.sp\n- \\\\#\\\\ -\n.bp\n.;;\n.wh -3 ft\n"
    total = None
    for name, head, n in (("no trap", "", pages), ("footer trap", footer, pages // 2)):
        document(os.path.join(scratch, "in.txt"),
                 head + loops("page", body, n // 1000, 1000) + ".outer\n")
        r = run(binary, ["in.txt"], cwd=scratch, count_out=b"\n")
        if r.status != 0 or last_line(r.err) != "Done processing <in.txt>":
            faults.append("%s: status %d, last message %r" % (name, r.status, last_line(r.err)))
        if r.out != 66 * n:
            faults.append("%s: %d pages, %d expected" % (name, r.out / 66, n))
        if total:
            r.seconds += total.seconds
        total = r
    return total, faults


def serial_table(binary, scratch, sanitized):
    # A table of 2.5 million serial numbers (250,000 under the sanitizers)
    # made by nested counting loops, with a footer trap: about six
    # expansions a row and 19,532 pages of 135 lines, all without reading
    # input (pages past 30000 would not be printed).
    rows = 250000 if sanitized else 2500000
    footer = ".de ft\n.sp\n- \\\\#\\\\ -\n.bp\n.;;\n.wh -3 ft\n"
    document(os.path.join(scratch, "in.txt"),
             ".nf\n.pl 135\n" + footer + loops("row", "\\\\o\\\\:\\\\i\\\\\n", rows // 1000, 1000) +
             ".outer\n")
    r = run(binary, ["in.txt"], cwd=scratch, count_out=b":")
    faults = []
    if r.status != 0 or last_line(r.err) != "Done processing <in.txt>":
        faults.append("status %d, last message %r" % (r.status, last_line(r.err)))
    if r.out != rows:
        faults.append("%d rows, %d expected" % (r.out, rows))
    return r, faults


def bold_table(binary, scratch, sanitized):
    # A bold table from one macro call: 1,500,000 rows of 238 characters,
    # each struck three times, 1.07 GB of output made without reading input
    # (a twentieth under the sanitizers).  Every row's filler letters J are
    # counted: 22 a row, three strikes each.
    rows = 75000 if sanitized else 1500000
    row = "^BSerial \\\\o\\\\-\\\\i\\\\ " + "ABCDEFGHIJ" * 22 + "^b\n"
    document(os.path.join(scratch, "in.txt"),
             ".nf\n" + loops("row", row, rows // 5000, 5000) + ".outer\n")
    r = run(binary, ["in.txt"], cwd=scratch, count_out=b"J")
    faults = []
    if r.status != 0 or last_line(r.err) != "Done processing <in.txt>":
        faults.append("status %d, last message %r" % (r.status, last_line(r.err)))
    if r.out != rows * 22 * 3:
        faults.append("%d strikes of J, %d expected" % (r.out, rows * 22 * 3))
    return r, faults


def lines_runaway(binary, scratch, sanitized):
    # A macro of a thousand comment lines that calls itself counts one
    # expansion per call: 50 million lines without reading input end it,
    # long before 25 million expansions would.
    document(os.path.join(scratch, "in.txt"), ".de m\n" + ".. a comment\n" * 1000 + ".m\n.;;\n.m\n")
    r = run(binary, ["in.txt"], cwd=scratch)
    faults = []
    if (r.status != 1 or last_line(r.err) !=
            "Runaway document: 50000000 lines handled without reading input"):
        faults.append("status %d, last message %r" % (r.status, last_line(r.err)))
    return r, faults


def message_flood(binary, scratch, sanitized):
    # A macro that lists every macro (.pm 0), prints a line in bold with
    # double strike and calls itself: the run ends when its messages and its
    # printer bytes together reach 2 GB without reading input (about 3 % of
    # them printer bytes, so a bound that missed either would let the run go
    # on past it).  Both streams are counted, not kept.
    defs = "".join(".de x%d\n%s\n.;;\n" % (i, ("body line %d " % i).ljust(250, "y"))
                   for i in range(200))
    line = "^B^D" + "printed line " * 19 + "^d^b"
    document(os.path.join(scratch, "in.txt"),
             ".nf\n.de m\n.pm 0\n%s\n.m\n.;;\n%s.m\n" % (line, defs))
    r = run(binary, ["in.txt"], cwd=scratch, stdin=subprocess.DEVNULL, count_out=b"",
            err_tail=4096)
    faults = []
    bound = 2 << 30
    if r.status != 1 or last_line(r.err) != (
            "Runaway document: %d bytes of output written without reading input" % bound):
        faults.append("status %d, last message %r" % (r.status, last_line(r.err)))
    total = r.out_bytes + r.err_bytes
    if not bound <= total <= bound + (1 << 20) or r.out_bytes < bound // 50:
        faults.append("%d bytes printed and %d of messages" % (r.out_bytes, r.err_bytes))
    return r, faults


# tavix-view (--bin names it): streams of any length in the same memory.

def view_run(binary, args, chunks, count=None, stdout=subprocess.PIPE):
    """Runs the viewer on a streamed input, killed when it takes more than
    SECONDS (plain build) or 20 times that (sanitized); count, if given, is a
    byte counted in standard output instead of keeping it."""
    return run(binary, args, stdin=chunks, stdout=stdout, count_out=count,
               seconds=SECONDS * (20 if SANITIZED else 1))


def skip_without_cairo(err):
    if b"not available" in err and os.environ.get("CI") != "true":
        print("skipped: tavix-view was built without cairo")
        sys.exit(77)


def view_line_100mb(binary, scratch, sanitized):
    # One line of 100 MB without a line feed: it runs on line after line and
    # sheet after sheet, in the memory of one sheet, with one note.
    size = (10 if sanitized else 100) * 1000 * 1000
    chunk = b"x" * 1000000
    r = view_run(binary, ["--less"], (chunk for _ in range(size // len(chunk))), count=b"x")
    faults = []
    note = (b"tavix-view: standard input: offset 80: a line runs off the right edge of page 1 "
            b"(--columns 80); continued on the next line\n")
    if r.status != 1 or r.err != note:
        faults.append("status %d, messages %r" % (r.status, r.err[:300]))
    if r.out != size:
        faults.append("%d characters shown, %d printed" % (r.out, size))
    return r, faults


def pages(n, lines=60):
    """A stream of n pages, each ended by a form feed."""
    for p in range(n):
        yield (b"page %d\r\n" % (p + 1)) + b"a line of the page, bold\rbold\r\n" * lines + b"\f"


def view_pages_10k(binary, scratch, sanitized):
    # 10,000 pages ending with form feeds, in the pager and HTML forms at once.
    html = os.path.join(scratch, "out.html")
    r = view_run(binary, ["--less", "--html", html], pages(10000), count=b"\f")
    faults = []
    if r.status != 0 or r.err:
        faults.append("status %d, messages %r" % (r.status, r.err[:300]))
    if r.out != 9999:
        faults.append("%d form feeds between the pages, 9999 expected" % r.out)
    sheets = 0
    with open(html, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            sheets += block.count(b'<div class="sheet"')
    if sheets != 10000:
        faults.append("%d HTML sheets" % sheets)
    return r, faults


def view_pdf_3000(binary, scratch, sanitized):
    # 3,000 pages as PDF, the first with a cell struck a million times.
    n = 300 if sanitized else 3000
    pdf = os.path.join(scratch, "out.pdf")

    def stream():
        yield b"x\b" * 1000000 + b"\r\n"
        yield from pages(n)
    r = view_run(binary, ["--pdf", pdf], stream(), stdout=subprocess.DEVNULL)
    skip_without_cairo(r.err)
    faults = []
    if r.status != 0 or r.err:
        faults.append("status %d, messages %r" % (r.status, r.err[:300]))
    with open(pdf, "rb") as f:
        data = f.read()
    if b"/Count %d" % n not in data:
        faults.append("the PDF does not have %d pages" % n)
    return r, faults


def view_closed_pipe(binary, scratch, sanitized):
    # The reader of the pager form goes away at once: the run ends there,
    # quietly, with status 141, neither hanging nor killed by SIGPIPE.
    reader, writer = os.pipe()
    os.close(reader)
    try:
        r = view_run(binary, ["--less"], (b"line %d\r\n" % i for i in range(200000)),
                     stdout=writer)
    finally:
        os.close(writer)
    faults = []
    if r.status != 141:
        faults.append("status %d%s" % (r.status, " (killed by a signal)" if r.status < 0 else ""))
    if r.err != b"":
        faults.append("messages %r" % r.err[:300])
    return r, faults


def view_file_size_limit(binary, scratch, sanitized):
    # The HTML form written under a file-size limit of 64 KB (ulimit -f): the
    # write past it fails with the system's reason, reported once, and the
    # run ends with status 2 instead of being killed by the signal the limit
    # sends.
    limit = 64 << 10
    html = os.path.join(scratch, "out.html")

    def capped():
        cap()
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    r = run(binary, ["--html", html, "-"], stdin=pages(200), stdout=subprocess.DEVNULL,
            limits=capped)
    faults = []
    if r.status != 2:
        faults.append("status %d%s" % (r.status, " (killed by a signal)" if r.status < 0 else ""))
    if r.err != b"tavix-view: write error on %s: File too large\n" % html.encode():
        faults.append("messages %r" % r.err[:300])
    return r, faults


CASES = {
    "macros-100k": (macros_100k, 32),
    "traps-full": (traps_full, 16),
    "line-100mb": (line_100mb, 16),
    "diversion-open": (diversion_open, 48),
    "strings-nested": (strings_nested, 16),
    "source-missing": (source_missing, 16),
    "warnings-flood": (warnings_flood, 16),
    "closed-pipe": (closed_pipe, 16),
    "stdin-error": (stdin_error, 16),
    "file-size-limit": (file_size_limit, 16),
    "mail-merge": (mail_merge, 16),
    "page-loops": (page_loops, 16),
    "serial-table": (serial_table, 16),
    "bold-table": (bold_table, 16, 30),
    "lines-runaway": (lines_runaway, 16, 20),
    "message-flood": (message_flood, 16, 20),
    "view-line-100mb": (view_line_100mb, 32),
    "view-pages-10k": (view_pages_10k, 64),
    "view-pdf-3000": (view_pdf_3000, 64),
    "view-closed-pipe": (view_closed_pipe, 32),
    "view-file-size-limit": (view_file_size_limit, 32),
}


def main():
    global CAP_MB, SECONDS, KILL_SECONDS, DEADLINE, SANITIZED
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--sanitized", action="store_true")
    ap.add_argument("--cap", type=int, help="address space in MB instead of the case's")
    ap.add_argument("case", choices=sorted(CASES))
    a = ap.parse_args()
    func, cap_mb, *seconds = CASES[a.case]
    if seconds:
        SECONDS = seconds[0]
    KILL_SECONDS = SECONDS * (30 if a.sanitized else 3)
    if a.cap:
        cap_mb = a.cap
    SANITIZED = a.sanitized
    if not a.sanitized:
        CAP_MB = cap_mb
    DEADLINE = time.monotonic() + KILL_SECONDS
    with tempfile.TemporaryDirectory(prefix="tavix-limits-") as scratch:
        r, faults = func(os.path.abspath(a.bin), scratch, a.sanitized)
    for argv, seconds in KILLED:
        faults.append("the run of %s was killed after %d s" % (argv, seconds))
    if not a.sanitized and r.seconds > SECONDS:
        faults.append("took %.1f s, more than %d s" % (r.seconds, SECONDS))
    print("%s: %.2f s, in %s of address space%s" %
          (a.case, r.seconds, "%d MB" % cap_mb,
           " [sanitized: neither limit checked]" if a.sanitized else ""))
    for f in faults:
        print("FAULT: " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
