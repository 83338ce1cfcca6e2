#!/usr/bin/env python3
"""Draws the styles' skin images and standard icons, and derives the dark and mid palettes
from PelqaStyle's. Run again after changing a colour here; the output is committed.

Colours come from PelqaStyle's Standard.palette: frame Dark (85), fill Base (246), hover
Light (245) / white, pressed Mid (199), disabled Mid frame on the disabled Base (239), marks
WindowText (10)."""
import os
import re
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # no cache folder beside the committed skins
import modern_skins  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

FRAME = "#555555"
FRAME_HOVER = "#0a0a0a"
FILL = "#f6f6f6"
FILL_HOVER = "#ffffff"
FILL_PRESSED = "#c7c7c7"
FRAME_DISABLED = "#c7c7c7"
FILL_DISABLED = "#efefef"
MARK = "#0a0a0a"
MARK_DISABLED = "#a0a0a0"

STATES = {  # suffix: (frame, fill, mark)
    "normal": (FRAME, FILL, MARK),
    "hovered": (FRAME_HOVER, FILL_HOVER, MARK),
    "clicked": (FRAME, FILL_PRESSED, MARK),
    "disabled": (FRAME_DISABLED, FILL_DISABLED, MARK_DISABLED),
}


def write(path, text):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def svg(width, height, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def checkbox(state, mark):
    frame, fill, ink = STATES[state]
    body = f'  <rect x="0.5" y="0.5" width="11" height="11" rx="1.5" fill="{fill}" stroke="{frame}"/>\n'
    if mark == "checked":
        body += (f'  <path d="M2.6 6.2 L5 8.6 L9.4 3.4" fill="none" stroke="{ink}" '
                 'stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>\n')
    elif mark == "partial":
        body += f'  <rect x="3" y="5" width="6" height="2" fill="{ink}"/>\n'
    return svg(12, 12, body)


def radiobutton(state, mark):
    frame, fill, ink = STATES[state]
    body = f'  <circle cx="6" cy="6" r="5.5" fill="{fill}" stroke="{frame}"/>\n'
    if mark == "checked":
        body += f'  <circle cx="6" cy="6" r="2.5" fill="{ink}"/>\n'
    return svg(12, 12, body)


def skin_name(kind, mark, state):
    suffix = "" if state == "normal" else "-" + state
    base = {"normal": "normal", "checked": "checked", "partial": "partial"}[mark]
    if mark == "partial":
        return f"skin/{kind}-partial{suffix}.svg"
    return f"skin/{kind}-{base}{suffix}.svg"


def png(width, height, rows, palette=None, transparent=None):
    """rows: list of lists of pixel values (RGBA tuples, or palette indices when palette)."""
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    if palette:
        header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
        raw = b"".join(b"\0" + bytes(r) for r in rows)
        extra = chunk(b"PLTE", b"".join(bytes(c[:3]) for c in palette))
        extra += chunk(b"tRNS", bytes(c[3] for c in palette))
    else:
        header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in r) for r in rows)
        extra = b""
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_bytes(path, data):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)




def grip_dots(colour):
    w, h = 15, 21
    rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
    light = (255, 255, 255, 220)
    # dots on the three diagonals nearest the corner: 1, 2, 3 dots
    cells = [(c, r) for r in range(3) for c in range(3) if c + r >= 2]
    for c, r in cells:
        x, y = 4 + 4 * c, 10 + 4 * r
        for dy in range(2):
            for dx in range(2):
                rows[y + dy][x + dx] = colour
        if x + 2 < w and y + 2 < h:
            rows[y + 2][x + 2] = light
    return png(w, h, rows)


def handle_tile(width, height, pattern):
    """An indexed tile; the style recolours entries 1 to 3 (shadow, mid, light) from the palette."""
    palette = [(0, 0, 0, 0), (85, 85, 85, 170), (170, 170, 170, 255), (245, 245, 245, 255)]
    return png(width, height, pattern, palette=palette)


STD_ICONS = {
    # name: (size, body)
    "MessageBoxInformation": (32, '  <circle cx="16" cy="16" r="14" fill="#3b6e8f"/>\n'
                                  '  <circle cx="16" cy="9" r="2.2" fill="#ffffff"/>\n'
                                  '  <rect x="14" y="13" width="4" height="12" rx="1" fill="#ffffff"/>\n'),
    "MessageBoxWarning": (32, '  <path d="M16 3 L30 28 L2 28 Z" fill="#e0a526" stroke="#8a6210" stroke-linejoin="round"/>\n'
                              '  <rect x="14.5" y="11" width="3" height="10" rx="1" fill="#0a0a0a"/>\n'
                              '  <circle cx="16" cy="24.5" r="1.8" fill="#0a0a0a"/>\n'),
    "MessageBoxCritical": (32, '  <circle cx="16" cy="16" r="14" fill="#c03a2b"/>\n'
                               '  <path d="M10 10 L22 22 M22 10 L10 22" stroke="#ffffff" stroke-width="3.2" stroke-linecap="round"/>\n'),
    "MessageBoxQuestion": (32, '  <circle cx="16" cy="16" r="14" fill="#555555"/>\n'
                               '  <path d="M11.5 12.5 C11.5 6.5 20.5 6.5 20.5 12 C20.5 15.5 16 15.5 16 19.5" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>\n'
                               '  <circle cx="16" cy="24.5" r="2" fill="#ffffff"/>\n'),
    "to_parent": (16, '  <path d="M8 3 L3 8 L6 8 L6 13 L10 13 L10 8 L13 8 Z" fill="#555555"/>\n'),
    "new_folder": (16, '  <path d="M1.5 4.5 L6 4.5 L7.5 6 L14.5 6 L14.5 13.5 L1.5 13.5 Z" fill="#d9d9d9" stroke="#555555"/>\n'
                       '  <path d="M11 1 L11 5 M9 3 L13 3" stroke="#0a0a0a" stroke-width="1.4"/>\n'),
    "view_detail": (16, ''.join(f'  <rect x="1" y="{y}" width="3" height="2" fill="#555555"/>\n'
                                f'  <rect x="5" y="{y}" width="10" height="2" fill="#777777"/>\n' for y in (2, 6, 10))),
    "view_thumb": (16, ''.join(f'  <rect x="{x}" y="{y}" width="6" height="6" fill="#777777" stroke="#555555"/>\n'
                               for x in (1.5, 8.5) for y in (1.5, 8.5))),
    "view_list": (16, ''.join(f'  <rect x="{x}" y="{y}" width="6" height="2" fill="#555555"/>\n'
                              for x in (1, 9) for y in (2, 6, 10))),
    "arrow_back": (16, '  <path d="M10.5 2.5 L4.5 8 L10.5 13.5" fill="none" stroke="#555555" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>\n'),
    "arrow_forward": (16, '  <path d="M5.5 2.5 L11.5 8 L5.5 13.5" fill="none" stroke="#555555" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>\n'),
}


def hover_variant(body):
    # Hovered icons are drawn a step darker.
    return body.replace("#555555", "#0a0a0a").replace("#777777", "#555555")


def read_palette(path):
    with open(os.path.join(HERE, path), encoding="utf-8") as f:
        return f.read()


def transform_palette(text, shade):
    def repl(m):
        nums = [int(n) for n in m.group(2).split(";") if n]
        rgb = [shade(v) for v in nums[:3]]
        return f'{m.group(1)}="{";".join(str(v) for v in rgb + nums[3:])}"'
    return re.sub(r'(active|inactive|disabled)="([\d;]+)"', repl, text)


# The old slider look: a groove 7 pixels high (filled blue left of the handle, grey right of
# it, with rounded end caps) and a raised knob. Drawn at one size: that style does not scale.
OLD_BLUE = [(45, 95, 138), (74, 134, 192), (91, 151, 209), (106, 165, 220), (91, 151, 209),
            (74, 134, 192), (45, 95, 138)]
OLD_GREY = [(122, 122, 122), (181, 181, 181), (196, 196, 196), (208, 208, 208), (196, 196, 196),
            (181, 181, 181), (122, 122, 122)]


def old_groove_column(colours):
    return [[c + (255,)] for c in colours]


def old_cap(colours, inner_first):
    """A 2 x 7 end cap: the border colour with cut corners beside one column of the fill."""
    clear = (0, 0, 0, 0)
    edge = [clear] + [colours[0] + (255,)] * 5 + [clear]
    fill = [c + (255,) for c in colours]
    columns = [fill, edge] if inner_first else [edge, fill]
    return [[columns[0][y], columns[1][y]] for y in range(7)]


def old_handle():
    w, h = 11, 19
    outline = (80, 80, 80, 255)
    rows = []
    for y in range(h):
        shade = 244 - (244 - 189) * y // (h - 1)
        row = []
        for x in range(w):
            corner = (x in (0, w - 1)) and (y in (0, h - 1))
            if corner:
                row.append((0, 0, 0, 0))
            elif x in (0, w - 1) or y in (0, h - 1):
                row.append(outline)
            elif x in (3, 5, 7) and 6 <= y <= 12:
                row.append((138, 138, 138, 255))
            else:
                row.append((shade, shade, shade, 255))
        rows.append(row)
    return png(w, h, rows)


def old_slider_skins():
    out = os.path.join("..", "oldstyle", "skin")
    write_bytes(os.path.join(out, "slider_blue_brush.png"), png(1, 7, old_groove_column(OLD_BLUE)))
    write_bytes(os.path.join(out, "slider_grey_brush.png"), png(1, 7, old_groove_column(OLD_GREY)))
    write_bytes(os.path.join(out, "slider_left_brush.png"), png(2, 7, old_cap(OLD_BLUE, False)))
    write_bytes(os.path.join(out, "slider_right_brush.png"), png(2, 7, old_cap(OLD_GREY, True)))
    write_bytes(os.path.join(out, "slider_brush.png"), old_handle())


def main():
    for mark in ("normal", "checked", "partial"):
        for state in STATES:
            write("PelqaStyle/" + skin_name("checkbox", mark, state), checkbox(state, mark))
            if mark != "partial":
                write("PelqaStyle/" + skin_name("radiobutton", mark, state), radiobutton(state, mark))

    grips = {"": (85, 85, 85, 255), "-hover": (10, 10, 10, 255),
             "-clicked": (60, 60, 60, 255), "-disabled": (199, 199, 199, 255)}
    for suffix, colour in grips.items():
        write_bytes(f"PelqaStyle/skin/statusbar-resizeico{suffix}.png", grip_dots(colour))

    # Tool-bar handle: a 4 x 4 tile with one raised dot (shadow below right, light above left).
    write_bytes("PelqaStyle/skin/toolbar-handle.png",
                handle_tile(4, 4, [[3, 3, 0, 0], [3, 2, 1, 0], [0, 1, 1, 0], [0, 0, 0, 0]]))
    write_bytes("PelqaStyle/skin/toolbar-handle-simple.png",
                handle_tile(2, 2, [[3, 2], [2, 1]]))

    for name, (size, body) in STD_ICONS.items():
        write(f"PelqaStyle/std/{name}-normal.svg", svg(size, size, body))
        write(f"PelqaStyle/std/{name}-normal-hovered.svg", svg(size, size, hover_variant(body)))

    # The dark and mid looks: PelqaStyle's colours mirrored in brightness (dark) or pulled
    # towards the middle grey (mid). Their skins fall back to PelqaStyle's.
    looks = {"DarkStyle": lambda v: 255 - v if v > 0 else 40,
             "MidStyle": lambda v: 64 + v * 128 // 255}
    for look, shade in looks.items():
        for name in ("Standard.palette", "Extended.palette"):
            text = transform_palette(read_palette("PelqaStyle/" + name), shade)
            if name == "Extended.palette":
                extra = ('  <color name="Button1" active="%s"/>\n  <color name="Button2" active="%s"/>\n' %
                         (";".join(str(shade(v)) for v in (185, 185, 185)) + ";255",
                          ";".join(str(shade(v)) for v in (125, 125, 125)) + ";255"))
                text = text.replace("</palette>", extra + "</palette>")
            write(f"{look}/{name}", text)

    modern_skins.write_looks(write, write_bytes, svg, png)
    old_slider_skins()
    write_qrc()


def write_qrc():
    """Lists every file under this folder in ../styles.qrc (paths under ":/Styles/"), and the old
    style's skins (paths under ":/OldStyle/")."""
    files = []
    for root, _, names in os.walk(HERE):
        for name in names:
            if name.endswith(".py") or "__pycache__" in root:
                continue
            files.append(os.path.relpath(os.path.join(root, name), HERE))
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '  <qresource prefix="/Styles">']
    lines += [f'    <file alias="{f}">Styles/{f}</file>' for f in sorted(files)]
    lines += ['  </qresource>']
    # The old slider style's skins, under ":/OldStyle/".
    old = os.path.join(HERE, "..", "oldstyle")
    old_files = sorted(os.path.relpath(os.path.join(root, name), old)
                       for root, _, names in os.walk(os.path.join(old, "skin")) for name in names)
    lines += ['  <qresource prefix="/OldStyle">']
    lines += [f'    <file alias="{f}">oldstyle/{f}</file>' for f in old_files]
    lines += ['  </qresource>', '</RCC>', '']
    with open(os.path.join(HERE, "..", "styles.qrc"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
