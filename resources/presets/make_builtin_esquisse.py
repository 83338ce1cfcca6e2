#!/usr/bin/env python3
"""Writes builtin.esquisse, the Esquisse edition's built-in presets, from the table below.

Run from anywhere: python3 make_builtin_esquisse.py  (rewrites builtin.esquisse beside it).
With --check it only compares: exit status 1 when builtin.esquisse is not what this table writes.

Every style comes as a "[B&W]" and a "[Color]" preset that differ only in "Black & White", and
each preset has a 4K, an HD and an SD variant. Stroke widths do not grow with the frame, so each
style gives its width and its number of shading strokes per size class; the simple strokes'
minimum length and the post-noise halve from 4K to HD and again from HD to SD, because strokes
and grain of a smaller frame cover fewer pixels. Everything else is the same in all three.
"""

import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
from preset_output import write_or_check  # noqa: E402

# id, control type (4 checkbox, 8 slider, 11 startgroup, 12 endgroup), caption
PARAMS = [
    (1, 11, "General"), (2, 8, "Refine"), (3, 12, ""),
    (4, 11, "Strokes - Common"), (5, 4, "Black & White"), (6, 8, "Width"), (7, 12, ""),
    (8, 11, "Simple Strokes"), (9, 8, "Level of Details"), (10, 8, "Min Length"), (11, 8, "Tone"),
    (12, 12, ""),
    (13, 11, "Complex Strokes"), (14, 8, "Level of Details"), (15, 12, ""),
    (16, 11, "Shading Strokes"), (17, 8, "Number of Strokes"), (18, 8, "Tone"),
    (19, 8, "Dispersion"), (20, 8, "Grade"), (21, 12, ""),
    (22, 11, "PostProcessing Group"), (23, 4, "PostProcessing"), (24, 8, "Post-Blur"),
    (25, 8, "Post-Noise"), (26, 8, "Post-Contrast"), (27, 12, ""),
]

# The values of a variant, in the order of the user-interface block (id 5 is set per twin).
VALUE_IDS = [5, 2, 6, 9, 10, 11, 14, 17, 18, 19, 20, 23, 24, 25, 26]

# style: refine, width (4K, HD, SD), simple LoD, min length at 4K, simple tone, complex LoD,
# shading strokes (4K, HD, SD), shading tone, dispersion, grade, post-processing, post-blur,
# post-noise at 4K, post-contrast.
STYLES = [
    ("Accents",       50, (100, 86, 17), 80,  32,  50, 40, (42, 32, 32), 40, 20, 70, True,  36, 20, 6),
    ("Artist",        75, (80, 45, 12),  70,  40,  80, 70, (30, 20, 12), 20, 35, 50, True,  40, 20, 15),
    ("Bold Strokes",  40, (100, 100, 30), 50, 60,  95, 40, (20, 12, 8),  30, 20, 60, True,  30, 12, 25),
    ("Equilibrium",   60, (70, 45, 12),  60,  40,  70, 60, (40, 25, 15), 15, 30, 50, True,  40, 16, 15),
    ("Grafelbook",    70, (60, 40, 10),  75,  30,  75, 70, (80, 50, 30), 12, 40, 50, True,  45, 20, 10),
    ("Ink brush",     35, (100, 90, 25), 40,  80, 100, 30, (10, 6, 4),   60, 10, 80, False, 25, 0, 40),
    ("Light Strokes", 85, (40, 25, 6),   70,  20,  45, 65, (100, 60, 40), 6, 45, 30, True,  45, 10, 5),
    ("Loose",         55, (70, 50, 15),  40, 120,  65, 35, (40, 25, 15), 25, 70, 50, True,  35, 24, 12),
    ("Low Contrast",  90, (50, 35, 8),   60,  30,  40, 60, (30, 20, 12),  5, 30, 50, True,  50, 8, 0),
    ("Natural",       50, (100, 50, 10), 50, 100,  50, 50, (60, 50, 30),  7, 30, 40, True,  50, 16, 10),
]


def variants(style):
    (_, refine, widths, simple_lod, min_length, simple_tone, complex_lod, shading, shading_tone,
     dispersion, grade, post, post_blur, noise, contrast) = style
    out = []
    for k, p in enumerate(("4K", "HD", "SD")):
        values = [None, refine, widths[k], simple_lod, min_length >> k, simple_tone, complex_lod,
                  shading[k], shading_tone, dispersion, grade, post, post_blur, noise >> k, contrast]
        out.append((p, dict(zip(VALUE_IDS, values))))
    return out


def escape(text):
    return text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")


def value_text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return "%d." % value


def main():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<PresetList>"]
    for tag, black_white in (("[B&W]", True), ("[Color]", False)):
        for style in STYLES:
            name = "PELQA %s %s" % (style[0], tag)
            for p, values in variants(style):
                values[5] = black_white
                lines.append('    <Preset Name="%s" P="%s">' % (escape(name), p))
                for pid, ct, caption in PARAMS:
                    value = ""
                    if pid in values:
                        value = ' Value="%s"' % value_text(values[pid])
                    lines.append('        <Param Id="%d" CT="%d" Name="%s"%s/>' % (pid, ct, escape(caption), value))
                lines.append("    </Preset>")
    lines.append("</PresetList>")
    return write_or_check("builtin.esquisse", "\n".join(lines) + "\n", __file__)

if __name__ == "__main__":
    sys.exit(main())
