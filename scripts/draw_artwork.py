#!/usr/bin/env python3
"""Draws the program's own artwork: the program icons, the logo, the favicon, the backdrop
picture and one front view per NAS model.

Every picture is written as SVG here and rasterised with rsvg-convert (Debian: librsvg2-bin);
the backdrop's JPEG needs ImageMagick. The results are committed, so a build never runs this;
run it again only after changing a drawing:

    python3 scripts/draw_artwork.py
"""

import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ICONS = ROOT / "icons"
ASSETS = ROOT / "ui" / "assets"
MODELS = ASSETS / "nas_models"
PUBLIC = ROOT / "ui" / "public"

MODEL_STEMS = [
    "DS1019plus", "DS118", "DS124", "DS1517", "DS1520plus", "DS1522plus", "DS1525plus",
    "DS1618plus", "DS1621plus", "DS1817", "DS1819plus", "DS1821plus", "DS1823xsplus",
    "DS1825plus", "DS218", "DS218plus", "DS220j", "DS220plus", "DS223", "DS223j", "DS225plus",
    "DS2422plus", "DS3018xs", "DS3617xs", "DS3617xsII", "DS3622xsplus", "DS416play", "DS418",
    "DS418play", "DS420j", "DS420plus", "DS423", "DS425plus", "DS620slim", "DS718plus",
    "DS720plus", "DS723plus", "DS725plus", "DS916plus", "DS918plus", "DS920plus", "DS923plus",
    "DS925plus", "DVA1622",
]


# --- the mark -------------------------------------------------------------------------------

def mark_svg(size, rounded=True):
    """The product mark: a ring in the neon gradient around three stacked drive bars."""
    corner = 230 if rounded else 0
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 1024 1024">
  <defs>
    <linearGradient id="ring" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#087eea"/>
      <stop offset="0.38" stop-color="#19d8ff"/>
      <stop offset="0.68" stop-color="#6d5cf7"/>
      <stop offset="1" stop-color="#ff6b1a"/>
    </linearGradient>
    <radialGradient id="ground" cx="0.5" cy="0.42" r="0.7">
      <stop offset="0" stop-color="#13224a"/>
      <stop offset="1" stop-color="#050914"/>
    </radialGradient>
    <linearGradient id="bar" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#19d8ff"/>
      <stop offset="1" stop-color="#2d9cff"/>
    </linearGradient>
  </defs>
  <rect width="1024" height="1024" rx="{corner}" fill="url(#ground)"/>
  <circle cx="512" cy="512" r="340" fill="none" stroke="url(#ring)" stroke-width="92"/>
  <circle cx="512" cy="512" r="402" fill="none" stroke="#19d8ff" stroke-opacity="0.14" stroke-width="10"/>
  <g>
    <rect x="372" y="382" width="280" height="64" rx="18" fill="url(#bar)"/>
    <rect x="372" y="480" width="280" height="64" rx="18" fill="url(#bar)" fill-opacity="0.85"/>
    <rect x="372" y="578" width="280" height="64" rx="18" fill="url(#bar)" fill-opacity="0.7"/>
    <circle cx="610" cy="414" r="11" fill="#050914"/>
    <circle cx="610" cy="512" r="11" fill="#050914"/>
    <circle cx="610" cy="610" r="11" fill="#ff6b1a"/>
  </g>
</svg>
"""


# --- NAS fronts ------------------------------------------------------------------------------

def bay_count(stem):
    """Drive bays of a model, read the way the model names are built."""
    if stem.startswith("DVA"):
        return 2
    digits = re.match(r"DS(\d+)", stem).group(1)
    series = int(digits[:-2])
    table = {1: 1, 2: 2, 4: 4, 6: 6, 7: 2, 9: 4, 10: 5, 15: 5, 16: 6, 18: 8, 24: 12, 30: 6,
             36: 12}
    return table.get(series, 4)


def accent(stem):
    model = stem.upper()
    if any(p in model for p in ("DS36", "DS38", "DS24", "DS18")):
        return "#E3B23C"
    if any(p in model for p in ("DS15", "DS16")):
        return "#4ADE80"
    if any(p in model for p in ("DS9", "DS7", "DS4")):
        return "#60A5FA"
    return "#A78BFA"


def display_name(stem):
    return stem.replace("plus", "+")


def nas_svg(stem):
    bays = bay_count(stem)
    colour = accent(stem)
    slim = "slim" in stem
    rows = 2 if bays >= 12 else 1
    per_row = bays // rows
    bay_w = 44 if slim else 62
    gap = 12
    bays_width = per_row * bay_w + (per_row - 1) * gap
    body_w = max(bays_width + 150, 250)
    body_h = 330 if rows == 1 else 340
    body_x = (668 - body_w) / 2
    body_y = 40
    bay_h = (214 if rows == 1 else 104) if not slim else 150
    bays_x = body_x + 28
    bays_y = body_y + 34
    parts = []
    for r in range(rows):
        for i in range(per_row):
            x = bays_x + i * (bay_w + gap)
            y = bays_y + r * (bay_h + 12)
            parts.append(
                f'<rect x="{x:.1f}" y="{y:.1f}" width="{bay_w}" height="{bay_h}" rx="6" '
                f'fill="#0b1224" stroke="#2a3a5c" stroke-width="2"/>')
            for k in range(5):
                ly = y + 16 + k * 9
                parts.append(
                    f'<rect x="{x + 10:.1f}" y="{ly:.1f}" width="{bay_w - 20}" height="3" '
                    f'rx="1.5" fill="#1d2a45"/>')
            parts.append(
                f'<circle cx="{x + bay_w / 2:.1f}" cy="{y + bay_h - 16:.1f}" r="4" '
                f'fill="{colour}"/>')
    panel_x = bays_x + bays_width + 22
    panel_w = body_x + body_w - 26 - panel_x
    led_parts = []
    for k in range(3):
        led_parts.append(
            f'<circle cx="{panel_x + panel_w / 2:.1f}" cy="{bays_y + 20 + k * 26:.1f}" r="5" '
            f'fill="{colour if k == 0 else "#3b4b6b"}"/>')
    label_y = body_y + body_h - 30
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="668" height="400" viewBox="0 0 668 400">
  <defs>
    <linearGradient id="body" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2b3447"/>
      <stop offset="1" stop-color="#161c29"/>
    </linearGradient>
    <linearGradient id="edge" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="{colour}" stop-opacity="0"/>
      <stop offset="0.5" stop-color="{colour}" stop-opacity="0.9"/>
      <stop offset="1" stop-color="{colour}" stop-opacity="0"/>
    </linearGradient>
    <radialGradient id="shadow" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#000" stop-opacity="0.45"/>
      <stop offset="1" stop-color="#000" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <ellipse cx="334" cy="{body_y + body_h + 14}" rx="{body_w * 0.62:.1f}" ry="18" fill="url(#shadow)"/>
  <rect x="{body_x:.1f}" y="{body_y}" width="{body_w}" height="{body_h}" rx="16" fill="url(#body)" stroke="#3a4660" stroke-width="2"/>
  <rect x="{body_x + 24:.1f}" y="{body_y + 2}" width="{body_w - 48}" height="3" fill="url(#edge)"/>
  {''.join(parts)}
  {''.join(led_parts)}
  <circle cx="{panel_x + panel_w / 2:.1f}" cy="{label_y - 4:.1f}" r="11" fill="none" stroke="{colour}" stroke-width="3"/>
  <rect x="{panel_x + panel_w / 2 - 1.5:.1f}" y="{label_y - 19:.1f}" width="3" height="11" fill="{colour}"/>
  <text x="{bays_x:.1f}" y="{label_y + 2:.1f}" font-family="DejaVu Sans, sans-serif" font-size="17" font-weight="bold" fill="#c9d4e8" letter-spacing="1">{display_name(stem)}</text>
</svg>
"""


# --- the backdrop ----------------------------------------------------------------------------

def backdrop_svg(width=1600, height=1000):
    rng = random.Random(20261216)
    nodes = [(rng.uniform(0, width), rng.uniform(0, height)) for _ in range(90)]
    lines = []
    for i, (x1, y1) in enumerate(nodes):
        near = sorted(nodes, key=lambda p: (p[0] - x1) ** 2 + (p[1] - y1) ** 2)[1:4]
        for x2, y2 in near:
            lines.append(
                f'<line x1="{x1:.0f}" y1="{y1:.0f}" x2="{x2:.0f}" y2="{y2:.0f}" '
                f'stroke="#1f5fbf" stroke-opacity="0.22" stroke-width="1.2"/>')
    dots = [
        f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rng.choice((1.6, 2.2, 3))}" '
        f'fill="{rng.choice(("#19d8ff", "#2d9cff", "#6d5cf7", "#ff6b1a"))}" '
        f'fill-opacity="{rng.uniform(0.25, 0.6):.2f}"/>'
        for x, y in nodes
    ]
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">
  <defs>
    <radialGradient id="glowA" cx="0.2" cy="0.25" r="0.6">
      <stop offset="0" stop-color="#0d2a66" stop-opacity="0.8"/>
      <stop offset="1" stop-color="#040713" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="glowB" cx="0.85" cy="0.8" r="0.55">
      <stop offset="0" stop-color="#2a1250" stop-opacity="0.7"/>
      <stop offset="1" stop-color="#040713" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <rect width="{width}" height="{height}" fill="#040713"/>
  <rect width="{width}" height="{height}" fill="url(#glowA)"/>
  <rect width="{width}" height="{height}" fill="url(#glowB)"/>
  {''.join(lines)}
  {''.join(dots)}
</svg>
"""


# --- rasterising and containers --------------------------------------------------------------

def rasterise(svg_text, out_png, size=None):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        src = f.name
    cmd = ["rsvg-convert", "-o", str(out_png)]
    if size:
        cmd += ["-w", str(size), "-h", str(size)]
    subprocess.run(cmd + [src], check=True)
    Path(src).unlink()


def write_ico(pngs, out):
    """An icon group whose entries are PNG images, one per size."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    entries, blobs = b"", b""
    for size, data in pngs:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    out.write_bytes(header + entries + blobs)


def write_icns(pngs, out):
    kinds = {128: b"ic07", 256: b"ic08", 512: b"ic09"}
    body = b""
    for size, data in pngs:
        body += kinds[size] + struct.pack(">I", len(data) + 8) + data
    out.write_bytes(b"icns" + struct.pack(">I", len(body) + 8) + body)


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("rsvg-convert is missing: apt-get install librsvg2-bin")
    ICONS.mkdir(exist_ok=True)
    MODELS.mkdir(parents=True, exist_ok=True)
    PUBLIC.mkdir(exist_ok=True)

    with tempfile.TemporaryDirectory() as tmp:
        sizes = {}
        for size in (16, 24, 32, 48, 64, 128, 256, 512):
            path = Path(tmp) / f"{size}.png"
            rasterise(mark_svg(size), path, size)
            sizes[size] = path.read_bytes()
    (ICONS / "32x32.png").write_bytes(sizes[32])
    (ICONS / "128x128.png").write_bytes(sizes[128])
    (ICONS / "128x128@2x.png").write_bytes(sizes[256])
    (ICONS / "icon.png").write_bytes(sizes[512])
    write_ico([(s, sizes[s]) for s in (16, 24, 32, 48, 64, 256)], ICONS / "icon.ico")
    write_icns([(s, sizes[s]) for s in (128, 256, 512)], ICONS / "icon.icns")

    (PUBLIC / "favicon.svg").write_text(mark_svg(64))
    rasterise(mark_svg(1024, rounded=False), ASSETS / "orvane-logo.png", 1024)

    for stem in MODEL_STEMS:
        rasterise(nas_svg(stem), MODELS / f"{stem}.png")

    magick = "/usr/bin/convert"
    with tempfile.TemporaryDirectory() as tmp:
        png = Path(tmp) / "bg.png"
        rasterise(backdrop_svg(), png)
        subprocess.run([magick, str(png), "-quality", "82", str(ASSETS / "neon-network-bg.jpg")],
                       check=True)


if __name__ == "__main__":
    main()
