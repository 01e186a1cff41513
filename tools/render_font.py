#!/usr/bin/env python3
"""Render FONT.CSV at scale 2 with proportional spacing into a PNG, to look at the glyphs.

usage: render_font.py [FONT.CSV] [out.png] [text ...]
Each text argument becomes one line; without any, all printable characters and a
pangram are shown. Spacing follows the interface's metrics: a glyph keeps one blank
column each side of its ink, facing blank columns merge, the space and the digits
take full cells.
"""
import struct
import sys
import zlib

SCALE = 2
INK = (20, 20, 20)
PAPER = (250, 248, 240)
GRID = (225, 220, 205)


def load_font(path):
    glyphs = [[0] * 8 for _ in range(256)]
    with open(path, newline="") as f:
        lines = [line.strip(" \r\n") for line in f]
    lines = [line for line in lines if line]
    for line in lines[1:]:
        fields = line.split(",")
        if fields[0].strip().upper() == "EOF":
            break
        code = int(fields[0].strip(), 16)
        bits = fields[1].strip()
        glyphs[code] = [int(bits[i:i + 2], 16) for i in range(0, 16, 2)]
    return glyphs


def metrics(glyphs):
    left_skip, advance = [0] * 256, [8] * 256
    left_gap, right_gap = [0] * 256, [0] * 256
    for c in range(33, 127):
        if 48 <= c <= 57:
            continue
        lit = 0
        for row in glyphs[c]:
            lit |= row
        if not lit:
            continue
        cols = [x for x in range(8) if lit & (0x80 >> x)]
        lo, hi = cols[0], cols[-1]
        left_gap[c] = 1 if lo > 0 else 0
        right_gap[c] = 1 if hi < 7 else 0
        left_skip[c] = lo - left_gap[c]
        advance[c] = hi - lo + 1 + left_gap[c] + right_gap[c]
    return left_skip, advance, left_gap, right_gap


def layout(text, m):
    """Font-pixel x of each character's first drawn column, and the line width."""
    left_skip, advance, left_gap, right_gap = m
    x, prev, placed = 0, -1, []
    for ch in text:
        c = ord(ch) & 0xFF
        if prev >= 0 and right_gap[prev] and left_gap[c]:
            x -= 1
        placed.append((c, x))
        x += advance[c]
        prev = c
    return placed, x


def write_png(path, width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels[y * width + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main(argv):
    font_path = argv[1] if len(argv) > 1 else "data/csv/FONT.CSV"
    out_path = argv[2] if len(argv) > 2 else "font.png"
    texts = argv[3:] or [
        "".join(chr(c) for c in range(32, 80)),
        "".join(chr(c) for c in range(80, 127)),
        "The quick brown fox jumps over the lazy dog. 0123456789",
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!",
        "You are in a damp cave. Exits: north, west; (take lamp?) \"Yes\" - 42% @home",
    ]
    glyphs = load_font(font_path)
    m = metrics(glyphs)
    left_skip, advance = m[0], m[1]
    margin, line_step = 8, 10  # font pixels; lines keep two blank rows between cells
    laid = [layout(t, m) for t in texts]
    # A row of full 8 x 8 cells first, with a grid, to judge each glyph in its cell.
    cells = [c for c in range(32, 127)]
    per_row = 48
    cell_rows = (len(cells) + per_row - 1) // per_row
    width_px = max(max(w for _, w in laid), per_row * 9) + 2 * margin
    height_px = margin * 2 + cell_rows * 9 + len(texts) * line_step + margin
    w, h = width_px * SCALE, height_px * SCALE
    pixels = [PAPER] * (w * h)

    def plot(fx, fy, colour):
        for dy in range(SCALE):
            for dx in range(SCALE):
                pixels[(fy * SCALE + dy) * w + fx * SCALE + dx] = colour

    for i, c in enumerate(cells):
        ox, oy = margin + (i % per_row) * 9, margin + (i // per_row) * 9
        for y in range(8):
            for x in range(8):
                lit = glyphs[c][y] & (0x80 >> x)
                plot(ox + x, oy + y, INK if lit else GRID)
    top = margin * 2 + cell_rows * 9
    for n, (placed, _) in enumerate(laid):
        oy = top + n * line_step
        for c, x in placed:
            for col in range(left_skip[c], left_skip[c] + advance[c]):
                for y in range(8):
                    if glyphs[c][y] & (0x80 >> col):
                        plot(margin + x + col - left_skip[c], oy + y, INK)
    write_png(out_path, w, h, pixels)
    print("%s: %d x %d" % (out_path, w, h))


if __name__ == "__main__":
    main(sys.argv)
