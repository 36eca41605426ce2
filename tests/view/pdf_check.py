#!/usr/bin/env python3
"""The PDF form read back by the tools that read PDFs: the words come back
(pdftotext), struck and emphasized words carry more ink than plain ones, the
underline row is inked and a raised row sits half a line up (pdftoppm); the
sample document's pages show their running heads and numbers, and the letter
written in UTF-8 shows its letters in the pager form and the PDF."""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True   # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from inkcheck import arguments, fail, ink, ink_centre, need, read_pgm, skip, view  # noqa: E402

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


def main():
    opt = arguments()
    need("pdftotext", "pdftoppm")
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
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
