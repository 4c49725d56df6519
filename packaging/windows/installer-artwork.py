#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
"""Usage: installer-artwork.py RSVG_CONVERT LOGO.svg OUT.bmp

Draws the picture on the left of the installer's finish page: 164 x 314 pixels, as NSIS's
Modern UI wants it, in the colours of the program's window (its light body, and its dark
footer along the bottom) with the logo, drawn by librsvg (rsvg-convert), in the upper
half. Written as a 24-bit Windows bitmap, the only format the page loads.

The same logo and librsvg give the same bytes: rsvg-convert writes no date or text into
its PNG, and the bitmap holds nothing but the pixels and their size.
"""

import struct
import subprocess
import sys
import zlib

WIDTH, HEIGHT = 164, 314
LOGO_SIZE = 128
LOGO_TOP = 64
BODY = "#E0F2F1"
FOOTER = (0x00, 0x69, 0x5C)
FOOTER_HEIGHT = 48


def png_rows(data):
    """The rows of an 8-bit RGB or RGBA PNG, without interlacing, as lists of (R, G, B)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("installer-artwork: rsvg-convert wrote no PNG")
    position, header, compressed = 8, None, b""
    while position < len(data):
        (length,) = struct.unpack(">I", data[position:position + 4])
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise SystemExit(f"installer-artwork: a PNG of depth {depth}, colour type {colour}, "
                         f"interlace {interlace}, which this script does not read")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(compressed)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            up_left = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - up_left
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - up_left)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[x] = (line[x] + nearest) & 0xFF
            elif kind != 0:
                raise SystemExit(f"installer-artwork: PNG filter {kind}")
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return rows


def bitmap(rows):
    """A bottom-up 24-bit BMP of the rows."""
    height, width = len(rows), len(rows[0])
    padding = (4 - width * 3 % 4) % 4
    pixels = b"".join(
        b"".join(bytes((b, g, r)) for r, g, b in row) + b"\0" * padding for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    offset = 14 + len(info)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + pixels


def main(rsvg_convert, logo, out):
    left = (WIDTH - LOGO_SIZE) // 2
    png = subprocess.run(
        [rsvg_convert, f"--width={LOGO_SIZE}", f"--height={LOGO_SIZE}",
         f"--page-width={WIDTH}", f"--page-height={HEIGHT}", f"--left={left}",
         f"--top={LOGO_TOP}", f"--background-color={BODY}", logo],
        check=True, stdout=subprocess.PIPE).stdout
    rows = png_rows(png)
    if len(rows) != HEIGHT or len(rows[0]) != WIDTH:
        raise SystemExit(f"installer-artwork: rsvg-convert drew {len(rows[0])}x{len(rows)}")
    for y in range(HEIGHT - FOOTER_HEIGHT, HEIGHT):
        rows[y] = [FOOTER] * WIDTH
    with open(out, "wb") as file:
        file.write(bitmap(rows))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])
