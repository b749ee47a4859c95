#!/usr/bin/env python3
"""Writes a tiny PGS (Blu-ray bitmap subtitle) stream: one small box shown at 1 s and cleared
at 3 s. The embedded-track tests mux it into a film with mkvmerge to have a bitmap track, since
ffmpeg makes bitmap subtitles only from other bitmap subtitles."""
import struct
import sys


def segment(pts_ms, kind, payload):
    pts = pts_ms * 90
    return b"PG" + struct.pack(">IIBH", pts, 0, kind, len(payload)) + payload


def display_set(pts_ms, show):
    width, height = 64, 48
    objects = struct.pack(">HBBHH", 0, 0, 0, 8, 8) if show else b""
    pcs = struct.pack(">HHBHBBBB", width, height, 0x10, 1 if show else 2,
                      0x80 if show else 0x00, 0, 0, 1 if show else 0) + objects
    wds = struct.pack(">BBHHHH", 1, 0, 8, 8, 8, 2)
    out = segment(pts_ms, 0x16, pcs) + segment(pts_ms, 0x17, wds)
    if show:
        pds = struct.pack(">BB", 0, 0) + struct.pack(">BBBBB", 1, 235, 128, 128, 255)
        rle = (b"\x01" * 8 + b"\x00\x00") * 2
        ods = struct.pack(">HBB", 0, 0, 0xC0) + (len(rle) + 4).to_bytes(3, "big") \
            + struct.pack(">HH", 8, 2) + rle
        out += segment(pts_ms, 0x14, pds) + segment(pts_ms, 0x15, ods)
    return out + segment(pts_ms, 0x80, b"")


with open(sys.argv[1], "wb") as f:
    f.write(display_set(1000, True) + display_set(3000, False))
