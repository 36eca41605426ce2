"""Shared by the PDF and screenshot checks: running tavix-view, reading the
images the tools write, and measuring ink."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import zlib

SKIP = 77


def arguments():
    """The programs and the examples folder a check is run with, as absolute paths."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--view", required=True)
    ap.add_argument("--tavix", required=True)
    ap.add_argument("--examples", required=True)
    opt = ap.parse_args()
    opt.view, opt.tavix, opt.examples = map(os.path.abspath, (opt.view, opt.tavix, opt.examples))
    return opt


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def view(binary, stream, args, cwd):
    """Runs tavix-view on the bytes of stream; returns (status, stderr)."""
    proc = subprocess.run([binary] + args + ["-"], input=stream, cwd=cwd,
                          capture_output=True, timeout=60)
    return proc.returncode, proc.stderr.decode("utf-8", "replace")


def need(*tools):
    for tool in tools:
        if shutil.which(tool) is None:
            skip(tool + " not found")


def read_pgm(path):
    """A binary greymap (P5, 8 bits) as (width, height, rows of values)."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    pix = data[pos:pos + w * h]
    return w, h, [pix[y * w:(y + 1) * w] for y in range(h)]


def read_png(path):
    """An 8-bit grey, RGB or RGBA PNG as (width, height, rows of grey values)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is no PNG")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, color = struct.unpack(">IIBB", body[:10])
            if depth != 8 or color not in (0, 2, 6):
                fail("unexpected PNG format %d/%d" % (depth, color))
            bpp = {0: 1, 2: 3, 6: 4}[color]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        if bpp == 1:
            rows.append(bytes(line))
        else:
            rows.append(bytes((line[i] + line[i + 1] + line[i + 2]) // 3
                              for i in range(0, stride, bpp)))
        prev = line
    return w, h, rows


def ink(rows, top, bottom, left=0, right=None):
    """Darkness summed over a box of grey rows."""
    total = 0
    for y in range(max(top, 0), min(bottom, len(rows))):
        line = rows[y]
        for v in line[left:right if right is not None else len(line)]:
            total += 255 - v
    return total


def ink_centre(rows, left, right):
    """The mean row of the ink in a band of columns."""
    weight = total = 0
    for y, line in enumerate(rows):
        for v in line[left:right]:
            weight += 255 - v
            total += (255 - v) * y
    return total / weight if weight else None
