#!/usr/bin/env python3
"""The PDF form read back by the tools that read PDFs: the words come back
(pdftotext, the phrases of justified lines too), struck and emphasized words carry more ink than plain ones, the
underline row is inked and a raised row sits half a line up (pdftoppm); the
sample document's pages show their running heads and numbers; the letter
written in UTF-8 shows its letters in the pager form and the PDF; a report of
.pl 40 formatted with --form-feeds has its own pages, each on a sheet of its
length; tavix --pdf, --html and --png give them in one command; the PNG form has the
page's size and ink; A4 and Letter paper (pdfinfo); a title from a file name
that is not UTF-8."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True   # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from inkcheck import arguments, fail, ink, ink_centre, need, read_pgm, read_png, skip, view  # noqa: E402

DPI = 144
ROW = DPI // 6          # pixels per printed line
COLUMN = DPI / 10       # pixels per column

# Rows 0, 2, 4, 6, 8: one word plain, struck three times, underlined with a
# row of "_", emphasized, underlined by the printer; then at row 10 a figure on
# the line and one raised half a line by the line spacing codes.
STREAM = (b"\x1b@word\r\r\n\n"
          b"word\rword\rword\r\r\n\n"
          b"word\r____\r\r\n\n"
          b"\x1bEword\x1bF\r\r\n\n"
          b"\x1b-\x01word\x1b-\x00\r\r\n"
          b"\n\x1b3\x12\n      2\r\n        2\r\r\x1b2\n"
          b"\x81ber \xe1 20\xf8\r\n")


def pdf_text(path, *extra):
    return subprocess.run(["pdftotext", "-enc", "UTF-8", *extra, path, "-"],
                          capture_output=True, check=True, timeout=60).stdout.decode("utf-8")


def pdfinfo(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, check=True).stdout
    fields = {}
    for line in out.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition(":")
        fields[key.strip()] = value.strip()
    return fields


# A report of 40-line pages, without .ff: its pages end with line feeds unless
# it is formatted with --form-feeds.
REPORT = ".pl 40\n.he ''Report''\n.fo ''- # -''\n" + "".join(
    "Paragraph %d of the report, a line of text to fill the page with.\n.sp\n" % i
    for i in range(1, 100))


def justified_phrases(opt, tmp):
    """Each printed row is one run of text with its blanks: pdftotext without
    -layout gives the letter's justified lines whole, so a phrase is found."""
    letter = subprocess.run([opt.tavix, "--form-feeds", "letter.txt"], cwd=opt.examples,
                            capture_output=True, check=True, timeout=60).stdout
    pdf = os.path.join(tmp, "letter.pdf")
    status, err = view(opt.view, letter, ["--pdf", pdf], tmp)
    if status != 0 or err:
        fail("tavix-view on the letter: status %d: %s" % (status, err))
    text = " ".join(pdf_text(pdf).split())
    for want in ("We are glad to confirm the quantities and the prices",
                 "Thank you for your order of 5 March"):
        if want not in text:
            fail("pdftotext of the letter lacks the phrase %r: %r" % (want, text[:400]))


def sheet_sizes(pdf, pages, size, what):
    """Every page of the PDF is a sheet of the given size (pdfinfo)."""
    out = subprocess.run(["pdfinfo", "-f", "1", "-l", str(pages), pdf], capture_output=True,
                         check=True).stdout.decode("utf-8", "replace")
    sizes = [line.split(":", 1)[1].strip() for line in out.splitlines()
             if line.startswith("Page") and "size:" in line]
    if len(sizes) != pages or any(s != size for s in sizes):
        fail("the sheets of %s should be %d of %s, are %s" % (what, pages, size, sizes))


def one_command(opt, tmp):
    """tavix --pdf, --html and --png run the stream through tavix-view: the
    report example (.pl 36) gives six sheets of 36 lines; --paper is passed on;
    the status is the worse of the two programs'; a missing tavix-view is
    told."""
    pdf = os.path.join(tmp, "one.pdf")
    r = subprocess.run([opt.tavix, "--quiet", "--pdf", pdf, "report.txt"], cwd=opt.examples,
                       capture_output=True, timeout=60)
    if r.returncode != 0 or r.stdout or r.stderr:
        fail("tavix --pdf: status %d, %r, %r" % (r.returncode, r.stdout[:200], r.stderr))
    if pdfinfo(pdf)["Pages"] != "6":
        fail("tavix --pdf of the report: %s pages, not 6" % pdfinfo(pdf)["Pages"])
    sheet_sizes(pdf, 6, "576 x 432 pts", "tavix --pdf of the report")
    a4 = os.path.join(tmp, "a4.pdf")
    html = os.path.join(tmp, "one.html")
    r = subprocess.run([opt.tavix, "--quiet", "--paper", "a4", "--pdf", a4, "--html=" + html,
                        "report.txt"], cwd=opt.examples, capture_output=True, timeout=60)
    if r.returncode != 0:
        fail("tavix --paper a4 --pdf --html: status %d: %r" % (r.returncode, r.stderr))
    sheet_sizes(a4, 6, "595.276 x 841.89 pts (A4)", "tavix --paper a4 --pdf of the report")
    with open(html, encoding="utf-8") as f:
        if "Contents" not in f.read():
            fail("tavix --html of the report lacks its text")
    # tavix-view can't write the file: its message and status 2 (worse than
    # the formatter's 0, which found the pipe closed).
    r = subprocess.run([opt.tavix, "--quiet", "--pdf", os.path.join(tmp, "no", "x.pdf"),
                        "report.txt"], cwd=opt.examples, capture_output=True, timeout=60)
    if r.returncode != 2 or b"tavix-view: cannot write" not in r.stderr:
        fail("tavix --pdf into a missing folder: status %d: %r" % (r.returncode, r.stderr))
    # A tavix without tavix-view beside it or on PATH.
    alone = os.path.join(tmp, "alone")
    os.mkdir(alone)
    shutil.copy(opt.tavix, alone)
    r = subprocess.run([os.path.join(alone, os.path.basename(opt.tavix)), "--quiet", "--pdf",
                        os.path.join(tmp, "none.pdf"), "report.txt"], cwd=opt.examples,
                       capture_output=True, timeout=60, env={"PATH": alone})
    if r.returncode != 1 or r.stderr != (b"tavix: tavix-view not found beside tavix or on PATH; "
                                         b"it makes --pdf, --html and --png\n"):
        fail("tavix --pdf without tavix-view: status %d: %r" % (r.returncode, r.stderr))


def form_feed_pages(opt, tmp):
    """The report's pages, exactly, by way of --form-feeds."""
    src = os.path.join(tmp, "report.txt")
    with open(src, "w") as f:
        f.write(REPORT)
    with open(os.path.join(tmp, "report-ff.txt"), "w") as f:
        f.write(".ff 1\n" + REPORT)
    fed = subprocess.run([opt.tavix, "--form-feeds", "report.txt"], cwd=tmp,
                         capture_output=True, check=True).stdout
    ff1 = subprocess.run([opt.tavix, "report-ff.txt"], cwd=tmp, capture_output=True,
                         check=True).stdout
    # --form-feeds writes the bytes of .ff 1, after the form length (ESC C,
    # 40 lines) that makes every sheet the page's length.
    if fed != b"\x1bC\x28" + ff1:
        fail("tavix --form-feeds should write ESC C 40, then the bytes of .ff 1")
    pages = fed.count(b"\f")
    if pages < 5:
        fail("the report should have at least 5 pages, has %d" % pages)
    pdf = os.path.join(tmp, "report.pdf")
    status, err = view(opt.view, fed, ["--pdf", pdf], tmp)
    if status != 0 or err:
        fail("tavix-view on the report: status %d: %s" % (status, err))
    if int(pdfinfo(pdf)["Pages"]) != pages:
        fail("the report's PDF has %s pages, the report %d" % (pdfinfo(pdf)["Pages"], pages))
    sheet_sizes(pdf, pages, "576 x 480 pts", "the report of .pl 40")
    texts = [p for p in pdf_text(pdf).split("\f") if p.strip()]
    for n, text in enumerate(texts, 1):
        if "- %d -" % n not in text or "Report" not in text:
            fail("page %d of the report's PDF lacks its head or number" % n)


def png_pages(opt, tmp):
    """Each page an image of the page's size at --dpi, ink where the text is,
    in 8-bit grey (black ink on white paper has no colour)."""
    prefix = os.path.join(tmp, "shot")
    status, err = view(opt.view, STREAM + b"\fpage two\r\n",
                       ["--lines", "14", "--columns", "20", "--png", prefix, "--dpi", "60"], tmp)
    if status != 0:
        fail("tavix-view --png: status %d: %s" % (status, err))
    for n in (1, 2):
        w, h, rows = read_png("%s-%d.png" % (prefix, n))
        with open("%s-%d.png" % (prefix, n), "rb") as f:
            depth, color = f.read(26)[24:26]
        if (depth, color) != (8, 0):
            fail("page %d as PNG is of bit depth %d and colour type %d, not 8-bit grey"
                 % (n, depth, color))
        if (w, h) != (120, 140):   # 2 by 2 1/3 inches at 60 dpi
            fail("page %d as PNG is %dx%d, not 120x140" % (n, w, h))
        if ink(rows, 0, 10) == 0:
            fail("no ink on the first row of page %d" % n)
        if ink(rows, 130, 140) != 0:
            fail("ink below the last row of page %d" % n)
    if os.path.exists(prefix + "-3.png"):
        fail("a third image for two pages")


def paper_sizes(opt, tmp):
    """A4 and Letter paper, and a page too long for Letter."""
    for paper, size in (("a4", "595.276 x 841.89 pts (A4)"), ("letter", "612 x 792 pts (letter)")):
        pdf = os.path.join(tmp, paper + ".pdf")
        status, err = view(opt.view, b"word\r\n", ["--paper", paper, "--pdf", pdf], tmp)
        if status != 0 or err:
            fail("--paper %s: status %d: %s" % (paper, status, err))
        if pdfinfo(pdf)["Page size"] != size:
            fail("--paper %s gives pages of %s" % (paper, pdfinfo(pdf)["Page size"]))
        # The form at the top left, a quarter of an inch in: its first word
        # begins 18 points from the left edge.
        bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True,
                              check=True).stdout.decode()
        word = bbox[bbox.index('<word'):]
        x_min = float(word.split('xMin="')[1].split('"')[0])
        y_min = float(word.split('yMin="')[1].split('"')[0])
        if not (17 <= x_min <= 19.5) or y_min > 12:
            fail("--paper %s: the first word at %.1f, %.1f" % (paper, x_min, y_min))
    status, err = view(opt.view, b"\r\n" * 66 + b"low\f", ["--lines", "67", "--paper", "letter",
                                                            "--pdf", os.path.join(tmp, "l.pdf")], tmp)
    if status != 1 or "page 1 does not fit on the paper (--paper letter); cut off" not in err:
        fail("a page of 67 lines on Letter paper: status %d: %s" % (status, err))


def title_of_name(opt, tmp):
    """The title is the file name, bytes that are not UTF-8 replaced."""
    name = os.path.join(tmp.encode(), b"r\xe9sum\xe9.prn")
    with open(name, "wb") as f:
        f.write(b"text\r\n")
    pdf = os.path.join(tmp, "title.pdf")
    proc = subprocess.run([opt.view, "--pdf", pdf, name], capture_output=True, timeout=60)
    if proc.returncode != 0:
        fail("tavix-view on a name that is not UTF-8: status %d: %r" % (proc.returncode, proc.stderr))
    if pdfinfo(pdf).get("Title") != "r\ufffdsum\ufffd.prn":
        fail("the PDF's title is %r" % pdfinfo(pdf).get("Title"))


def main():
    opt = arguments()
    need("pdftotext", "pdftoppm", "pdfinfo")
    with tempfile.TemporaryDirectory(prefix="tavix-view-pdf-") as tmp:
        pdf = os.path.join(tmp, "modes.pdf")
        status, err = view(opt.view, STREAM, ["--lines", "14", "--columns", "20", "--pdf", pdf], tmp)
        if "not available" in err:
            skip("tavix-view was built without cairo")
        if status != 0:
            fail("tavix-view --pdf: status %d: %s" % (status, err))

        text = pdf_text(pdf)
        if text.split().count("word") != 5:
            fail("five words 'word' should come back once each, got: %r" % text)
        if "über ß 20°" not in text:
            fail("the code page 437 characters should come back, got: %r" % text)

        subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", pdf, os.path.join(tmp, "p")], check=True,
                       timeout=60)
        pgm = [f for f in os.listdir(tmp) if f.endswith(".pgm")]
        _, _, rows = read_pgm(os.path.join(tmp, pgm[0]))
        word = int(4 * COLUMN) + 2

        def row_ink(r, top=0, bottom=ROW):
            return ink(rows, r * ROW + top, r * ROW + bottom, 0, word)

        plain = row_ink(0)
        if plain == 0:
            fail("the plain word left no ink")
        for r, what in ((2, "struck three times"), (6, "emphasized")):
            if row_ink(r) < 1.2 * plain:
                fail("the word %s has %d ink, the plain word %d" % (what, row_ink(r), plain))
        # The band under the baseline: empty under the plain word, inked under
        # the underlined ones.
        band = (int(ROW * 0.80), ROW)
        if row_ink(0, *band) > 0.02 * plain:
            fail("ink under the plain word")
        for r in (4, 8):
            if row_ink(r, *band) < 0.05 * plain:
                fail("no underline under the word on row %d" % r)
        # The raised figure in column 6, the figure on the line in column 8.
        raised = ink_centre(rows[9 * ROW:12 * ROW], int(6 * COLUMN), int(7 * COLUMN))
        level = ink_centre(rows[9 * ROW:12 * ROW], int(8 * COLUMN), int(9 * COLUMN))
        if raised is None or level is None or not (0.4 * ROW <= level - raised <= 0.6 * ROW):
            fail("the raised figure should sit half a line up: %s against %s" % (raised, level))

        # The sample document: its two pages with their heads and numbers.
        sample = subprocess.run([opt.tavix, "sample.txt"], cwd=opt.examples,
                                capture_output=True, check=True, timeout=60).stdout
        pdf = os.path.join(tmp, "sample.pdf")
        status, err = view(opt.view, sample, ["--lines", "44", "--pdf", pdf], tmp)
        if status != 0 or err:
            fail("tavix-view on the sample: status %d: %s" % (status, err))
        pages = pdf_text(pdf, "-layout").split("\f")
        pages = [p for p in pages if p.strip()]
        if len(pages) != 2:
            fail("the sample should have 2 pages, got %d" % len(pages))
        for n, page in enumerate(pages, 1):
            for want in ("TAVIX sample memo", "- %d -" % n, "Page %d" % n):
                if want not in page:
                    fail("page %d of the sample lacks %r" % (n, want))
        for want in ("MEMORANDUM", "emphasized", "underlined by", "Grüße", "20° C"):
            if want not in pages[0]:
                fail("page 1 of the sample lacks %r" % want)

        # The letter written in UTF-8 and read with --utf8: its letters come
        # back from the pager form and from the PDF.
        brief = subprocess.run([opt.tavix, "--utf8", "brief.txt"], cwd=opt.examples,
                               capture_output=True, check=True).stdout
        wants = ("Müller & Söhne GmbH", "Hafenstraße 12", "Genève", "14. März 1990",
                 "300 °C", "± 2 µm", "½ Woche", "Größere", "Auffangschale, groß")
        pager = subprocess.run([opt.view, "--less"], input=brief, capture_output=True,
                               check=True).stdout.decode("utf-8")
        for want in wants:
            if want not in pager:
                fail("the pager form of the UTF-8 letter lacks %r" % want)
        pdf = os.path.join(tmp, "brief.pdf")
        status, err = view(opt.view, brief, ["--pdf", pdf], tmp)
        if status != 0 or err:
            fail("tavix-view on the UTF-8 letter: status %d: %s" % (status, err))
        text = pdf_text(pdf, "-layout")
        for want in wants:
            if want not in text:
                fail("the PDF of the UTF-8 letter lacks %r" % want)
        justified_phrases(opt, tmp)
        one_command(opt, tmp)
        form_feed_pages(opt, tmp)
        png_pages(opt, tmp)
        paper_sizes(opt, tmp)
        title_of_name(opt, tmp)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
