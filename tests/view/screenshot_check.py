#!/usr/bin/env python3
"""The HTML form opened in headless Chromium and screenshotted: the sheet is
drawn, its rows carry ink where the stream printed, and a struck word is
darker than the same word plain."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True   # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from inkcheck import arguments, fail, ink, read_png, skip, view  # noqa: E402

ROW = 16          # CSS pixels per printed line (12pt)
TOP = 16          # the page's padding above the first sheet
STREAM = b"word word\r\r\n\nword\rword\rword\r\r\n\n\n\n"


def main():
    opt = arguments()
    browser = next((b for b in ("chromium", "chromium-browser", "google-chrome")
                    if shutil.which(b)), None)
    if browser is None:
        skip("Chromium not found")
    with tempfile.TemporaryDirectory(prefix="tavix-view-html-") as tmp:
        html = os.path.join(tmp, "page.html")
        status, err = view(opt.view, STREAM, ["--lines", "6", "--columns", "20", "--html", html], tmp)
        if status != 0:
            fail("tavix-view --html: status %d: %s" % (status, err))
        png = os.path.join(tmp, "shot.png")
        subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                        "--user-data-dir=" + os.path.join(tmp, "profile"),
                        "--window-size=400,200", "--screenshot=" + png, "file://" + html],
                       capture_output=True, timeout=90, cwd=tmp)
        if not os.path.exists(png):
            fail("Chromium wrote no screenshot")
        w, h, rows = read_png(png)
        if (w, h) != (400, 200):
            fail("screenshot is %dx%d" % (w, h))
        # The sheet: the longest white run across its empty second row.
        probe, best, start = rows[TOP + ROW + ROW // 2], (0, 0), None
        for x, v in enumerate(list(probe) + [0]):
            if v >= 250 and start is None:
                start = x
            elif v < 250 and start is not None:
                best = max(best, (x - start, start))
                start = None
        width, left = best
        if width < 20 * 9:
            fail("no sheet of 20 columns in the screenshot (widest white run %d)" % width)
        line = lambda r: ink(rows, TOP + r * ROW, TOP + (r + 1) * ROW, left, left + width)  # noqa: E731
        if line(1) > 0.02 * line(0):
            fail("ink on an empty row")
        if line(0) == 0:
            fail("the first row is blank")
        if line(2) < 0.6 * line(0):
            fail("the struck word should be about as dark as two plain ones: %d against %d"
                 % (line(2), line(0)))
        if line(2) <= line(0) / 2:
            fail("the struck word is no darker than a plain one")
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
