#!/usr/bin/env python3
"""Writes builtin.classic, the Classic edition's built-in presets, from the table below.

Run from anywhere: python3 make_builtin_classic.py  (rewrites builtin.classic beside it).
With --check it only compares: exit status 1 when builtin.classic is not what this table writes.

Every style comes as a "[B&W]" and a "[Color]" preset that differ only in "Colored", and each
preset has a 4K, an HD and an SD variant. A style is given by its 4K values (Academic by all
three); the HD variant draws at a smaller simplicity, a little lighter, shorter and darker, with
fewer strokes and less grain; the SD variant draws at full size, with more and darker strokes,
less grain and contrast.

Two quirks of the file are kept because the program's reader relies on them:
- the Post-Blur value is written under id -1 ("Shadows"), which the reader ignores, so every
  preset keeps the default Post-Blur 21;
- "PELQA Blurred Vision [Color]" has a second SD element, read after the first, which wins: it
  draws that size class uncoloured, softer and with fewer strokes.
"""

import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
from preset_output import write_or_check  # noqa: E402

# id, control type (3 angle, 4 checkbox, 8 slider, 11 startgroup, 12 endgroup), file name.
# The file's names are not the labels and are not read. Id 20 and Post-Blur's id 23 are never
# written; -1 carries the Post-Blur value in id 23's place.
PARAMS = [
    (1, 11, "Blur"), (2, 4, "Blur Image"), (3, 8, "Blur Radius"), (4, 8, "Blur Sigma"), (5, 12, ""),
    (6, 11, "Main"), (7, 3, "Hatching Angle"), (8, 8, "Light"), (9, 8, "Edge Precision"),
    (10, 8, "Edge Width"), (11, 8, "Stroke Length"), (12, 8, "Darkness"), (13, 8, "Region"),
    (14, 8, "Strokes"), (15, 4, "Color"), (16, 8, "Color Saturation"), (17, 8, "Grade Level"),
    (18, 8, "Simplify"), (19, 12, ""),
    (21, 11, "Post"), (22, 4, "Post Processing"), (-1, 8, "Shadows"), (24, 8, "Noise"),
    (25, 8, "Contrast"), (26, 12, ""),
]

# The ids of the value block, in its field order (the order of the rows below); 23 is Post-Blur.
FIELDS = [7, 8, 10, 9, 11, 12, 13, 15, 16, 14, 17, 18, 2, 3, 4, 22, 23, 24, 25]

# 4K values in FIELDS order; None stands for "Colored", which each twin sets.
ACADEMIC = {
    "4K": [45, 14, 10, 55, 70, 35, 25, None, 10, 65, 90, 57, True, 4, 1, True, 21, 14, 20],
    "HD": [45, 15, 10, 50, 60, 40, 25, None, 10, 60, 90, 12, True, 4, 1, True, 21, 8, 20],
    "SD": [45, 12, 10, 50, 55, 55, 25, None, 10, 75, 90, 0, True, 4, 1, True, 21, 4, 10],
}

STYLES = [
    ("Academic", None),
    ("Dynamic", [30, 10, 20, 45, 90, 30, 22, None, 30, 70, 70, 50, True, 3, 2, True, 25, 12, 25]),
    ("Graphite", [45, 5, 12, 60, 60, 45, 18, None, 10, 80, 90, 45, True, 4, 2, True, 18, 16, 30]),
    ("Harmony", [60, 20, 8, 35, 70, 25, 28, None, 20, 55, 85, 55, True, 5, 4, True, 24, 10, 15]),
    ("Long Strokes", [45, 12, 10, 40, 100, 30, 20, None, 15, 45, 90, 50, True, 4, 3, True, 21, 11, 10]),
    ("Smoke Screen", [135, 25, 5, 20, 50, 20, 40, None, 5, 60, 60, 60, True, 8, 8, True, 35, 20, 5]),
    ("Soft Lines", [40, 18, 6, 30, 75, 15, 35, None, 20, 65, 85, 55, True, 6, 5, True, 30, 8, 8]),
    ("Aquarelle Pencils", [50, 22, 15, 40, 55, 25, 30, None, 60, 50, 75, 60, True, 7, 6, True, 28, 14, 12]),
    ("Blurred Vision", [45, 15, 10, 25, 60, 30, 30, None, 25, 55, 80, 65, True, 10, 10, True, 40, 9, 10]),
    ("Charcoal Drawing", [20, 8, 30, 50, 65, 60, 45, None, 15, 75, 85, 55, True, 3, 2, True, 22, 22, 35]),
    ("Hard Pencils", [45, 6, 5, 70, 80, 50, 10, None, 10, 85, 95, 45, True, 2, 1, True, 15, 6, 30]),
    ("Intense", [45, 3, 25, 55, 70, 70, 25, None, 50, 80, 90, 50, True, 3, 2, True, 20, 15, 45]),
    ("Rough Draft", [70, 18, 20, 30, 85, 40, 35, None, 20, 40, 50, 60, True, 4, 3, True, 26, 18, 20]),
    ("Scrawls", [110, 14, 15, 20, 95, 35, 25, None, 15, 60, 30, 50, True, 3, 3, True, 19, 13, 15]),
    ("Twisted Lines", [160, 16, 12, 10, 90, 30, 22, None, 25, 65, 40, 55, True, 4, 4, True, 23, 12, 18]),
    ("White Key", [45, 40, 4, 45, 60, 12, 18, None, 10, 50, 85, 55, True, 4, 3, True, 17, 5, 5]),
]


def half_up(x):
    return int(x + 0.5)


def variants(style, values4k):
    if values4k is None:
        return {p: dict(zip(FIELDS, ACADEMIC[p])) for p in ("4K", "HD", "SD")}
    k4 = dict(zip(FIELDS, values4k))
    hd = dict(k4)
    hd[18] = half_up(k4[18] * 0.2)
    hd[8] = min(100, k4[8] + 1)
    hd[9] = max(0, k4[9] - 5)
    hd[11] = half_up(k4[11] * 0.85)
    hd[12] = min(100, k4[12] + 5)
    hd[14] = max(0, k4[14] - 5)
    hd[24] = half_up(k4[24] * 0.6)
    sd = dict(hd)
    sd[18] = 0
    sd[8] = max(0, hd[8] - 3)
    sd[11] = half_up(hd[11] * 0.9)
    sd[12] = min(100, hd[12] + 15)
    sd[14] = min(100, hd[14] + 15)
    sd[24] = half_up(hd[24] * 0.5)
    sd[25] = half_up(hd[25] * 0.5)
    return {"4K": k4, "HD": hd, "SD": sd}


def blurred_sd_in_effect(sd):
    """The second SD element of "PELQA Blurred Vision [Color]"."""
    v = dict(sd)
    v[15] = False
    v[3] = min(10, sd[3] + 3)
    v[4] = max(1, sd[4] - 2)
    v[14] = max(0, sd[14] - 10)
    v[12] = max(0, sd[12] - 5)
    v[23] = 45
    return v


def escape(text):
    return text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")


def value_text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return "%d." % value


def element(name, p, values):
    lines = ['    <Preset Name="%s" P="%s">' % (escape(name), p)]
    for pid, ct, caption in PARAMS:
        key = 23 if pid == -1 else pid
        value = ' Value="%s"' % value_text(values[key]) if key in values else ""
        lines.append('        <Param Id="%d" CT="%d" Name="%s"%s/>' % (pid, ct, escape(caption), value))
    lines.append("    </Preset>")
    return lines


def main():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<PresetList>"]
    for style, values4k in STYLES:
        by_class = variants(style, values4k)
        for tag, colored in (("[B&W]", False), ("[Color]", True)):
            name = "PELQA %s %s" % (style, tag)
            for p in ("4K", "HD", "SD"):
                values = dict(by_class[p])
                values[15] = colored
                lines += element(name, p, values)
            if style == "Blurred Vision" and colored:
                sd = dict(by_class["SD"])
                sd[15] = colored
                lines += element(name, "SD", blurred_sd_in_effect(sd))
    lines.append("</PresetList>")
    return write_or_check("builtin.classic", "\n".join(lines) + "\n", __file__)

if __name__ == "__main__":
    sys.exit(main())
