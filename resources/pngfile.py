"""Writes 8-bit RGBA PNG files with the standard library alone (zlib for the
image stream). The scripts that draw the program's pictures share it."""

import struct
import zlib


def write_rgba(path, width, height, rows):
    """Writes rows, height byte strings of width x 4 bytes each (red, green,
    blue and straight alpha per pixel), as a PNG file at path."""
    data = b"".join(b"\x00" + row for row in rows)  # filter type 0 on each row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9)) +
                chunk(b"IEND", b""))
