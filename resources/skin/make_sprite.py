#!/usr/bin/env python3
"""Draws the caption-button sprite skin.png: 80 x 32 pixels, white glyphs on
transparent, antialiased by 8 x 8 supersampling.

Top row, 16 x 16 cells from x 0: minimise, maximise, restore, close, help.
Second row (y 16), 9 x 16 cells from x 0: splitter, pop-down arrow.

Run it from any folder; it writes skin.png next to itself. Only the standard
library is used (through resources/pngfile.py)."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pngfile  # noqa: E402  (resources/pngfile.py)

WIDTH, HEIGHT = 80, 32
SUB = 8  # samples per pixel side


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def frame(x0, y0, x1, y1, t=1.0, top=None):
    """Outline of a rectangle, t thick; the top edge top thick."""
    top = t if top is None else top
    outer = rect(x0, y0, x1, y1)
    inner = rect(x0 + t, y0 + top, x1 - t, y1 - t)
    return lambda x, y: outer(x, y) and not inner(x, y)


def segment(ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def inside(x, y):
        u = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        px, py = ax + u * dx - x, ay + u * dy - y
        return px * px + py * py <= half * half

    return inside


def polyline(points, half):
    parts = [segment(*points[i], *points[i + 1], half) for i in range(len(points) - 1)]
    return lambda x, y: any(p(x, y) for p in parts)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)

    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def question():
    arc = [(8 + 2.8 * math.cos(math.radians(a)), 6.2 - 2.8 * math.sin(math.radians(a)))
           for a in range(160, -91, -25)]
    stem = [arc[-1], (8.0, 9.6), (8.0, 10.4)]
    return union(polyline(arc + stem[1:], 0.8), disc(8.0, 12.6, 1.0))


FRONT = rect(3, 6, 10, 13)
# Each glyph: (cell left, cell top, cell width, cell height, shape in cell coordinates).
GLYPHS = [
    (0, 0, 16, 16, rect(4, 11, 12, 12)),                      # minimise: a bar
    (16, 0, 16, 16, frame(4, 4, 12, 12, top=2)),              # maximise: a square
    (32, 0, 16, 16, union(frame(3, 6, 10, 13, top=2),         # restore: two squares
                          minus(frame(6, 3, 13, 10, top=2), FRONT))),
    (48, 0, 16, 16, union(segment(4.5, 4.5, 11.5, 11.5, 0.85),  # close: a cross
                          segment(11.5, 4.5, 4.5, 11.5, 0.85))),
    (64, 0, 16, 16, question()),                              # help: a question symbol
    (0, 16, 9, 16, rect(4, 2, 5, 14)),                        # splitter: a vertical line
    (9, 16, 9, 16, union(rect(2, 5, 7, 6),                    # pop-down: bar over a triangle
                         triangle((1.5, 8), (7.5, 8), (4.5, 11)))),
]


def render():
    alpha = [[0] * WIDTH for _ in range(HEIGHT)]
    for left, top, w, h, shape in GLYPHS:
        for py in range(h):
            for px in range(w):
                hits = sum(1 for sy in range(SUB) for sx in range(SUB)
                           if shape(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB))
                alpha[top + py][left + px] = round(255 * hits / (SUB * SUB))
    return alpha


def rgba_rows(alpha):
    return [b"".join(bytes((255, 255, 255, a)) if a else b"\x00\x00\x00\x00" for a in row) for row in alpha]


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    pngfile.write_rgba(os.path.join(here, "skin.png"), WIDTH, HEIGHT, rgba_rows(render()))
