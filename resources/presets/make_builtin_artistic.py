#!/usr/bin/env python3
"""Writes builtin.artistic, the Artistic edition's built-in presets, from the table below.

Run from anywhere: python3 make_builtin_artistic.py  (rewrites builtin.artistic beside it).
With --check it only compares: exit status 1 when builtin.artistic is not what this table writes
(the build's tests run it that way, so that a table edit is never left without its file).

Every style comes as a "[B&W]" and a "[Color]" preset that differ only in "Black & White", and
each preset has a 4K, an HD and an SD variant. A style is given by its 4K values; the HD variant
drops the simplicity (the frame is already small enough to draw at full size) and lowers the
post-noise; the SD variant draws twice the strokes (at most 100) at half the length, lighter and
more accurate, with thinner, lighter contours and a smaller pre-blur radius.
"""

import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
from preset_output import write_or_check  # noqa: E402

# id, control type (3 angle, 4 checkbox, 8 slider, 11 startgroup, 12 endgroup), caption
PARAMS = [
    (1, 11, "Blur"), (2, 4, "Pre-Blur Image"), (3, 8, "Radius"), (4, 12, ""),
    (5, 11, "General"), (6, 4, "Black & White"), (7, 8, "Simplicity"), (8, 12, ""),
    (9, 11, "Strokes"), (10, 8, "Number of Strokes"), (11, 8, "Max Stroke Lenght"),
    (12, 8, "Stroke Width"), (13, 8, "Stroke Lightness"), (14, 8, "Accuracy"), (15, 3, "Angle"),
    (16, 8, "Grade"), (17, 12, ""),
    (18, 11, "Edges"), (19, 8, "Edge Strokes"), (20, 8, "Edge Width"), (21, 8, "Edge Accuracy"),
    (22, 8, "Edge Ligthness"), (23, 8, "Edge Level"), (24, 12, ""),
    (25, 11, "PostProcessing Group"), (26, 4, "PostProcessing"), (27, 8, "Post-Blur"),
    (28, 8, "Post-Noise"), (29, 8, "Post-Contrast"), (30, 12, ""),
]

# The ids a preset sets, in the order of the rows below.
VALUE_IDS = [2, 3, 6, 7, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23, 26, 27, 28, 29]

# style: 4K values in VALUE_IDS order (id 6 is set per twin), post-noise of HD and SD,
# simplicity of HD and SD.
STYLES = [
    ("Grafelbook",     [True, 7, None, 33, 40, 50, 50, 60, 40, 45, 90, 40, 50, 75, 80, 7, True, 30, 18, 15], 8, 4, 0),
    ("Natural",        [True, 1, None, 33, 40, 80, 50, 60, 40, 45, 90, 50, 55, 50, 80, 9, True, 50, 25, 7], 11, 7, 0),
    ("Smudge Effect",  [True, 9, None, 33, 50, 90, 80, 70, 30, 45, 60, 20, 70, 40, 85, 12, True, 45, 10, 5], 5, 3, 3),
    ("Dense Fill",     [True, 3, None, 33, 90, 40, 35, 50, 60, 45, 95, 50, 40, 60, 70, 8, True, 35, 20, 15], 10, 5, 0),
    ("Free Hand",      [True, 5, None, 33, 35, 130, 45, 55, 30, 30, 40, 35, 50, 45, 75, 10, True, 40, 16, 12], 8, 4, 0),
    ("Sharp",          [False, 1, None, 33, 60, 60, 30, 45, 80, 45, 90, 60, 35, 85, 60, 5, True, 20, 12, 35], 6, 3, 0),
    ("Intense",        [True, 3, None, 33, 70, 80, 55, 25, 60, 45, 90, 60, 60, 70, 40, 6, True, 30, 20, 45], 9, 5, 0),
    ("Long Strokes",   [True, 4, None, 33, 30, 150, 40, 55, 50, 45, 95, 30, 45, 60, 75, 10, True, 40, 14, 15], 6, 4, 0),
    ("High Contrast",  [True, 2, None, 33, 55, 70, 50, 35, 65, 45, 90, 55, 55, 75, 45, 8, True, 25, 12, 80], 6, 3, 0),
    ("Charcoal",       [True, 2, None, 33, 42, 150, 27, 46, 84, 45, 85, 26, 25, 73, 16, 18, True, 25, 13, 40], 6, 3, 0),
    ("Storm",          [True, 3, None, 33, 80, 120, 35, 50, 55, 60, 70, 45, 40, 60, 65, 12, True, 35, 30, 30], 14, 8, 0),
    ("Soft Pencils",   [True, 5, None, 33, 45, 80, 40, 75, 55, 45, 90, 30, 40, 65, 85, 12, True, 45, 20, 8], 9, 5, 3),
    ("Hard Pencils",   [False, 1, None, 33, 60, 70, 20, 45, 75, 45, 95, 45, 20, 80, 55, 6, True, 15, 10, 30], 5, 2, 0),
    ("Relief",         [True, 3, None, 33, 40, 60, 45, 65, 55, 135, 80, 90, 80, 80, 30, 4, True, 30, 18, 50], 8, 4, 0),
    ("Thick Contours", [True, 4, None, 33, 40, 70, 45, 60, 50, 45, 90, 70, 100, 60, 25, 9, True, 35, 14, 20], 6, 3, 0),
    ("Esquisse",       [True, 2, None, 33, 25, 100, 25, 70, 35, 45, 85, 45, 30, 55, 60, 10, True, 40, 16, 10], 7, 4, 2),
]


def variants(values4k, noise_hd, noise_sd, simplicity_small):
    k4 = dict(zip(VALUE_IDS, values4k))
    hd = dict(k4)
    hd[7] = simplicity_small
    hd[28] = noise_hd
    sd = dict(hd)
    sd[3] = max(1, (hd[3] + 1) // 2)
    sd[10] = min(100, 2 * hd[10])
    sd[11] = hd[11] // 2
    sd[13] = hd[13] // 3
    sd[14] = min(100, hd[14] + 20)
    sd[20] = hd[20] // 2
    sd[22] = hd[22] // 2
    sd[28] = noise_sd
    return [("4K", k4), ("HD", hd), ("SD", sd)]


def escape(text):
    return text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")


def value_text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return "%d." % value


def main():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<PresetList>"]
    for tag, black_white in (("[B&W]", True), ("[Color]", False)):
        for style, values4k, noise_hd, noise_sd, simplicity_small in STYLES:
            name = "PELQA %s %s" % (style, tag)
            for p, values in variants(values4k, noise_hd, noise_sd, simplicity_small):
                values = dict(values)
                values[6] = black_white
                lines.append('    <Preset Name="%s" P="%s">' % (escape(name), p))
                for pid, ct, caption in PARAMS:
                    value = ""
                    if pid in values:
                        value = ' Value="%s"' % value_text(values[pid])
                    lines.append('        <Param Id="%d" CT="%d" Name="%s"%s/>' % (pid, ct, escape(caption), value))
                lines.append("    </Preset>")
    lines.append("</PresetList>")
    return write_or_check("builtin.artistic", "\n".join(lines) + "\n", __file__)

if __name__ == "__main__":
    sys.exit(main())
