#!/usr/bin/env python3
"""Draws the preview's idle picture background.png: 280 x 200 pixels (the
preview's size in the main window), transparent around the program's logo,
with a pulse line in the slider's blue running out to either side. The
player centres it on its dark draw colour when it has no picture to show.
Antialiased by 4 x 4 supersampling.

Run it from any folder; it writes background.png next to itself. Only the
standard library is used (through resources/pngfile.py)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pngfile  # noqa: E402  (resources/pngfile.py)

WIDTH, HEIGHT = 280, 200
SUB = 4  # samples per pixel side
LOGO_X, LOGO_Y = 108, 68  # the 64 x 64 logo's top left corner


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    return inside


def polyline(points, half):
    """A stroke of width 2 * half with round joins and caps."""

    def near_segment(ax, ay, bx, by, x, y):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        u = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        px, py = ax + u * dx - x, ay + u * dy - y
        return px * px + py * py <= half * half

    segments = list(zip(points, points[1:]))
    return lambda x, y: any(near_segment(*a, *b, x, y) for a, b in segments)


def logo(points):
    return [(LOGO_X + x, LOGO_Y + y) for x, y in points]


def mirror(points):
    return [(WIDTH - x, y) for x, y in reversed(points)]


def gradient(top, bottom, y0, y1):
    def colour(x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))

    return colour


def solid(rgb):
    return lambda x, y: rgb


WHITE = (255, 255, 255)
PULSE = (81, 181, 252)  # the slider's thumb centre
LEFT_PULSE = [(28, 100), (70, 100), (75, 94), (81, 107), (87, 96), (91, 100), (100, 100)]

# Layers from the bottom up: (shape, colour, opacity, bounding box x0, y0, x1, y1).
LAYERS = [
    (polyline(LEFT_PULSE, 1.0), solid(PULSE), 0.45, 26, 91, 102, 110),
    (polyline(mirror(LEFT_PULSE), 1.0), solid(PULSE), 0.45, WIDTH - 102, 91, WIDTH - 26, 110),
    # The logo: a blue face, a camera and a sound wave.
    (rounded_rect(LOGO_X + 2, LOGO_Y + 2, LOGO_X + 62, LOGO_Y + 62, 12),
     gradient((58, 155, 224), (20, 95, 150), LOGO_Y + 2, LOGO_Y + 62), 1.0,
     LOGO_X, LOGO_Y, LOGO_X + 64, LOGO_Y + 64),
    (rounded_rect(LOGO_X + 10, LOGO_Y + 18, LOGO_X + 36, LOGO_Y + 38, 3), solid(WHITE), 0.9,
     LOGO_X + 10, LOGO_Y + 18, LOGO_X + 36, LOGO_Y + 38),
    (polygon(logo([(37, 24), (46, 19), (46, 37), (37, 32)])), solid(WHITE), 0.9,
     LOGO_X + 37, LOGO_Y + 19, LOGO_X + 46, LOGO_Y + 37),
    (polyline(logo([(14, 50), (18, 50), (21, 42), (25, 56), (29, 46), (32, 52), (35, 48), (50, 48)]), 1.5),
     solid(WHITE), 1.0, LOGO_X + 12, LOGO_Y + 40, LOGO_X + 52, LOGO_Y + 58),
]


def render():
    """Straight-alpha RGBA rows, each layer laid over those below it."""
    pixels = [[(0.0, 0.0, 0.0, 0.0)] * WIDTH for _ in range(HEIGHT)]
    for shape, colour, opacity, bx0, by0, bx1, by1 in LAYERS:
        for py in range(max(0, by0), min(HEIGHT, by1)):
            for px in range(max(0, bx0), min(WIDTH, bx1)):
                hits = sum(1 for sy in range(SUB) for sx in range(SUB)
                           if shape(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB))
                if not hits:
                    continue
                a = opacity * hits / (SUB * SUB)
                rgb = colour(px + 0.5, py + 0.5)
                r0, g0, b0, a0 = pixels[py][px]
                out = a + a0 * (1 - a)
                mix = [(c * a + d * a0 * (1 - a)) / out for c, d in zip(rgb, (r0, g0, b0))]
                pixels[py][px] = (*mix, out)
    return pixels


def rgba_rows(pixels):
    return [b"".join(bytes((round(r), round(g), round(b), round(a * 255))) for r, g, b, a in row) for row in pixels]


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    pngfile.write_rgba(os.path.join(here, "background.png"), WIDTH, HEIGHT, rgba_rows(render()))
