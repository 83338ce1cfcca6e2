"""The ModernStyle and ModernGray looks: palettes, check-box and radio skins, the combo-box and
spin-box arrows, window-title buttons and icons. Called by make_skins.py.

ModernStyle is a dark neutral look with a blue accent; ModernGray a mid-grey one with a steel
accent, whose arrows are drawn in mid grey because the style lightens them by half again."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))

# Base tones of each look, red;green;blue.
LOOKS = {
    "ModernStyle": {
        "window": (45, 47, 50), "base": (33, 34, 37), "alternate": (39, 41, 44),
        "button": (58, 60, 64), "raised": (70, 73, 78), "line": (72, 75, 80), "edge": (86, 89, 95),
        "dark": (24, 25, 27), "mid": (52, 54, 58), "shadow": (104, 108, 115),
        "text": (220, 222, 226), "muted": (120, 122, 127), "faint": (96, 98, 103),
        "accent": (53, 116, 208), "accent_dark": (42, 92, 166), "focus": (90, 160, 255),
        "arrow": (200, 202, 207), "arrow_hot": (255, 255, 255), "arrow_off": (106, 108, 112),
        "link": (96, 160, 255), "visited": (170, 140, 255),
    },
    "ModernGray": {
        "window": (86, 86, 86), "base": (68, 68, 68), "alternate": (76, 76, 76),
        "button": (100, 100, 100), "raised": (112, 112, 112), "line": (116, 116, 116), "edge": (130, 130, 130),
        "dark": (44, 44, 44), "mid": (80, 80, 80), "shadow": (150, 150, 150),
        "text": (236, 236, 236), "muted": (160, 160, 160), "faint": (126, 126, 126),
        "accent": (106, 132, 158), "accent_dark": (86, 108, 132), "focus": (150, 184, 218),
        # Lightened by half again when drawn.
        "arrow": (140, 140, 140), "arrow_hot": (170, 170, 170), "arrow_off": (90, 90, 90),
        "link": (160, 196, 232), "visited": (196, 170, 232),
    },
}


def hexc(rgb):
    return "#%02x%02x%02x" % rgb


def rgb_text(rgb):
    return ";".join(str(v) for v in rgb)


def standard_palette(t):
    white = (255, 255, 255)
    roles = [  # role: (active = inactive, disabled)
        ("WindowText", t["text"], t["muted"]), ("Button", t["button"], t["mid"]),
        ("Light", t["edge"], t["line"]), ("Midlight", t["line"], t["mid"]),
        ("Dark", t["dark"], t["dark"]), ("Mid", t["mid"], t["mid"]),
        ("Text", t["text"], t["faint"]), ("BrightText", white, white),
        ("ButtonText", t["text"], t["muted"]), ("Base", t["base"], t["alternate"]),
        ("Window", t["window"], t["window"]), ("Shadow", t["shadow"], t["mid"]),
        ("Highlight", t["accent"], t["line"]), ("HighlightedText", white, t["muted"]),
        ("Link", t["link"], t["muted"]), ("LinkVisited", t["visited"], t["muted"]),
        ("AlternateBase", t["alternate"], t["alternate"]), ("ToolTipBase", t["button"], t["button"]),
        ("ToolTipText", t["text"], t["text"]),
    ]
    lines = [f'  <color name="{name}" active="{rgb_text(a)}" inactive="{rgb_text(a)}" disabled="{rgb_text(d)}"/>'
             for name, a, d in roles]
    return palette_document(lines)


def extended_palette(t, role_names):
    black, white = (0, 0, 0), (255, 255, 255)
    colours = {
        "ToolButtonHighlight": t["accent"], "MenuItemHighlight": t["accent"],
        "Button1": t["button"], "Button2": t["line"], "Splitter1": white + (40,),
        "ChartPen": t["text"], "ChartGrid": t["line"], "Layers1": (230, 70, 60), "Layers2": white,
        "Layers3": black, "ColorComponent1": t["muted"], "RangeGradientSlider1": t["shadow"],
        "RangeGradientSlider2": t["text"], "ColorWidget2Pen": (230, 70, 60), "ColorPalette1": black + (100,),
        "ColorPalette2": white + (60,), "ColorPaletteDelimiter": t["window"], "ColorPaletteInnerFrame": t["line"],
        "ColorPaletteGradient0": t["base"], "ColorPaletteGradient1": t["button"], "ColorPaletteGradient2": t["edge"],
        "ColorBasketDark": t["base"], "ColorBasketLight": t["edge"], "ColorBasketSelected": t["accent"],
        "ColorBasketNormal": black + (0,), "ColorButton1": t["accent"], "ColorButton2": t["line"],
        "ColorButton3": t["base"], "ColorButton4": t["button"], "ColorButton5": t["text"],
        "ComponentDark": t["base"], "ComponentLight": t["edge"], "ViewportTilteScheme": white + (160,),
        "ZipViewUiBase": t["base"], "ZipViewUiHighlight": t["button"], "ZipViewUiText": t["text"],
        "OverlayEdge": t["focus"], "OverlayTransparent": t["focus"] + (100,), "SwatchesLine": t["line"],
        "HintText": t["text"], "HintBackground": t["button"], "SepartingLines": t["line"],
        "TabLineHighlight": t["line"], "TabLineShadow": t["button"], "TabShadow": t["alternate"],
        "TabBorder": t["line"], "WindowTitle": t["text"], "WindowBorder": t["line"],
        "RulersBackground": t["base"], "RulersMarks": t["muted"], "RulersMouseMark": t["accent"],
        "NavigatorTicks": t["muted"], "RollupHeaderColor": t["button"], "IndicatorArrowBase": t["arrow"],
        "IndicatorArrowShadow": t["muted"], "IndicatorArrowHidhlight": t["arrow_hot"],
        "IndicatorArrowDisabled": t["arrow_off"], "SliderFrame": t["edge"], "SliderArrow": t["arrow"],
        "TopBarBackground": t["base"], "ProgressBarBackground": t["base"], "ProgressBarItem": t["accent"],
        "ShowCaseCheckedItem": t["button"], "WindowBase": t["alternate"], "WindowAlternateBase": t["window"],
        "ViewportBackground": t["base"], "DualSliderMiddleArea": t["accent"], "ViewportSplitterLine": t["line"],
        "ViewportSplitterLineDisabled": t["mid"], "ActiveTabHeaderColor": t["button"],
        "TabSelectedTextColor": white, "ButtonNormalColor": t["button"], "ButtonHoveredColor": t["raised"],
        "ButtonClickedColor": t["accent_dark"], "ButtonCheckedColor": t["accent"],
        "ButtonDisabledColor": t["mid"], "TooLButtonBorder": t["accent"], "RollupHeaderTextColor": t["text"],
        "RollupTableInnerBorderColor": t["line"], "DockingUnderTabTitleLineColor": t["line"],
        "DockingWindowBorderColor": t["line"], "DockingFilterFooterSeparatorColor": t["line"],
        "SpinBoxBackgroundColor": t["base"], "ScrollAreaDelimeter": t["line"], "ShadowEffectColor": black + (80,),
        "ComboBoxFrameColor": t["edge"], "NavigatorImageFrameColor": (230, 70, 60),
        "SliderHandleColor": t["text"], "SliderLeftColor": t["accent"], "SpinBoxFrameColor": t["edge"],
        "RGBSliderHandleColor": black, "BrushPresetHoveredColor": t["raised"],
        "NewDockPresetClickedColor": t["accent_dark"], "NewDockPresetHoveredColor": t["raised"],
        "NewDockPresetCheskedColor": t["accent"], "HistoryDefaultColor": t["alternate"],
        "FileInfoDefaultColor": t["base"], "FileInfoAlternativeColor": t["alternate"],
        "BrushPresetUncheckedColor": t["alternate"], "SliderHandleFrameColor": t["shadow"],
        "ImageWindowCentralWidgetColor": t["base"], "MenuAndComboboxSplittersColor": t["line"],
        "FloatingDockFrameColor": t["edge"], "DoubleSliderHandsArea": t["accent"],
        "SliderDisableHandleFrameColor": t["line"], "SliderDisableHandleColor": t["muted"],
        "PicturePresetComboBackSelectColor": t["accent"], "PicturePresetComboBackHoverColor": t["raised"],
        "PicturePresetComboFrameNormalColor": t["edge"], "PicturePresetComboFrameSelectColor": t["focus"],
        "NotificationsNewsItemBackgroundColor": t["button"], "ProductModeHoveredColor": t["focus"],
        "ProductModeSelectedColor": t["accent"], "ProductModeActiveColor": t["accent_dark"],
        "OnKeyBoardFocusColor": t["focus"], "HighLightDecorationColor": t["focus"],
    }
    missing = [n for n in role_names if n != "None" and n not in colours]
    assert not missing, missing
    lines = []
    for name in role_names:
        if name == "None":
            continue
        c = colours[name]
        lines.append(f'  <color name="{name}" active="{rgb_text(c if len(c) == 4 else c + (255,))}"/>')
    # The tab text colour some kit widgets read by name; not one of the style's roles.
    lines.append(f'  <color name="TabTextColor" active="{rgb_text(t["text"] + (255,))}"/>')
    return palette_document(lines)


def palette_document(lines):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE palette>\n<palette version="1.0">\n'
            + "\n".join(lines) + "\n</palette>\n")


def role_names():
    with open(os.path.join(HERE, "..", "ExtendedColorRole.h"), encoding="utf-8") as f:
        return re.findall(r'^\s+"(\w+)",?\s*$', f.read(), re.M)


def indicator_states(t):
    """state suffix: (frame, fill, mark) for the check-box and radio skins."""
    return {
        "": (t["edge"], t["base"], (255, 255, 255)),
        "-hovered": (t["focus"], t["base"], (255, 255, 255)),
        "-clicked": (t["accent"], t["dark"], (255, 255, 255)),
        "-disabled": (t["mid"], t["alternate"], t["muted"]),
    }


def checkbox(t, mark, frame, fill, ink, disabled):
    on = mark != "normal"
    box_fill = (t["line"] if disabled else t["accent"]) if on else fill
    box_frame = (t["line"] if disabled else t["accent"]) if on else frame
    body = f'  <rect x="0.5" y="0.5" width="13" height="13" rx="3" fill="{hexc(box_fill)}" stroke="{hexc(box_frame)}"/>\n'
    if mark == "checked":
        body += (f'  <path d="M3.4 7.2 L6 9.8 L10.6 4.4" fill="none" stroke="{hexc(ink)}" '
                 'stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>\n')
    elif mark == "partial":
        body += f'  <rect x="3.5" y="6" width="7" height="2" rx="1" fill="{hexc(ink)}"/>\n'
    return body


def radiobutton(t, mark, frame, fill, ink, disabled):
    if mark == "checked":
        ring = t["line"] if disabled else t["accent"]
        return (f'  <circle cx="7" cy="7" r="6.5" fill="{hexc(ring)}"/>\n'
                f'  <circle cx="7" cy="7" r="2.6" fill="{hexc(ink)}"/>\n')
    return f'  <circle cx="7" cy="7" r="6.5" fill="{hexc(fill)}" stroke="{hexc(frame)}"/>\n'


def chevron(colour):
    return (f'  <path d="M1 1.2 L5 5 L9 1.2" fill="none" stroke="{hexc(colour)}" stroke-width="1.6" '
            'stroke-linecap="round" stroke-linejoin="round"/>\n')


TITLE_GLYPHS = {
    "closew": '<path d="M4.5 4.5 L11.5 11.5 M11.5 4.5 L4.5 11.5" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>',
    "maxw": '<rect x="4" y="4" width="8" height="8" fill="none" stroke="{c}" stroke-width="1.4"/>',
    "minw": '<path d="M4 11.5 L12 11.5" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>',
    "restoresize": '<rect x="3.5" y="6" width="6.5" height="6.5" fill="none" stroke="{c}" stroke-width="1.3"/>'
                   '<path d="M6 6 L6 3.5 L12.5 3.5 L12.5 10 L10 10" fill="none" stroke="{c}" stroke-width="1.3"/>',
}

# 16-pixel icons in one ink colour {c}; the accent {a} where an icon needs a second colour.
ICONS = {
    "std/arrow": '<path d="M3 8 L13 8 M9 4 L13 8 L9 12" fill="none" stroke="{c}" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>',
    "std/arrow_back": '<path d="M10.5 2.5 L4.5 8 L10.5 13.5" fill="none" stroke="{c}" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>',
    "std/arrow_forward": '<path d="M5.5 2.5 L11.5 8 L5.5 13.5" fill="none" stroke="{c}" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>',
    "std/new_doc": '<path d="M3.5 1.5 L9.5 1.5 L12.5 4.5 L12.5 14.5 L3.5 14.5 Z" fill="none" stroke="{c}"/><path d="M9.5 1.5 L9.5 4.5 L12.5 4.5" fill="none" stroke="{c}"/>',
    "std/new_folder": '<path d="M1.5 4.5 L6 4.5 L7.5 6 L14.5 6 L14.5 13.5 L1.5 13.5 Z" fill="none" stroke="{c}"/><path d="M11 1 L11 5 M9 3 L13 3" stroke="{a}" stroke-width="1.4"/>',
    "std/pin": '<path d="M6 2 L10 2 L9.5 7 L12 9.5 L4 9.5 L6.5 7 Z M8 9.5 L8 14.5" fill="none" stroke="{c}" stroke-linejoin="round"/>',
    "std/settings": '<circle cx="8" cy="8" r="2.2" fill="none" stroke="{c}" stroke-width="1.4"/><path d="M8 1.5 L8 4 M8 12 L8 14.5 M1.5 8 L4 8 M12 8 L14.5 8 M3.4 3.4 L5.2 5.2 M10.8 10.8 L12.6 12.6 M3.4 12.6 L5.2 10.8 M10.8 5.2 L12.6 3.4" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>',
    "std/small_close_button": '<path d="M5 5 L11 11 M11 5 L5 11" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>',
    "std/tabs_arrow_dn": '<path d="M4 6 L8 10 L12 6" fill="none" stroke="{c}" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>',
    "std/tabs_close": '<path d="M5 5 L11 11 M11 5 L5 11" stroke="{c}" stroke-width="1.4" stroke-linecap="round"/>',
    "std/tabs_thumb": '<rect x="2.5" y="2.5" width="11" height="11" rx="2" fill="none" stroke="{c}"/><path d="M2.5 6 L13.5 6" stroke="{c}"/>',
    "std/to_parent": '<path d="M8 3 L3 8 L6 8 L6 13 L10 13 L10 8 L13 8 Z" fill="{c}"/>',
    "std/view_detail": ''.join(f'<rect x="1" y="{y}" width="3" height="2" fill="{{a}}"/><rect x="5" y="{y}" width="10" height="2" fill="{{c}}"/>' for y in (2, 7, 12)),
    "std/view_list": ''.join(f'<rect x="{x}" y="{y}" width="6" height="2" fill="{{c}}"/>' for x in (1, 9) for y in (2, 7, 12)),
    "std/view_thumb": ''.join(f'<rect x="{x}" y="{y}" width="5" height="5" fill="none" stroke="{{c}}"/>' for x in (2.5, 8.5) for y in (2.5, 8.5)),
    "texttab/bold": '<path d="M4.5 2.5 L9 2.5 C12 2.5 12 7.5 9 7.5 L4.5 7.5 Z M4.5 7.5 L10 7.5 C13 7.5 13 13.5 10 13.5 L4.5 13.5 Z" fill="none" stroke="{c}" stroke-width="1.8"/>',
    "texttab/italic": '<path d="M7 2.5 L12 2.5 M4 13.5 L9 13.5 M9.5 2.5 L6.5 13.5" stroke="{c}" stroke-width="1.6"/>',
    "texttab/underline": '<path d="M4.5 2 L4.5 8 C4.5 12 11.5 12 11.5 8 L11.5 2 M3 14.5 L13 14.5" fill="none" stroke="{c}" stroke-width="1.5"/>',
    "Docking/close": '<path d="M5 5 L11 11 M11 5 L5 11" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>',
    "Docking/expander": '<path d="M6 4 L10 8 L6 12" fill="none" stroke="{c}" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>',
    "Docking/menu_c": '<path d="M3 4.5 L13 4.5 M3 8 L13 8 M3 11.5 L13 11.5" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>',
    "other/empty": '',
    "other/snapshot": '<rect x="1.5" y="4.5" width="13" height="9" rx="1.5" fill="none" stroke="{c}"/><circle cx="8" cy="9" r="2.5" fill="none" stroke="{c}"/><path d="M5.5 4.5 L6.5 2.5 L9.5 2.5 L10.5 4.5" fill="none" stroke="{c}"/>',
    "other/star": '<path d="M8 1.5 L9.9 5.9 L14.5 6.2 L11 9.3 L12.1 14 L8 11.5 L3.9 14 L5 9.3 L1.5 6.2 L6.1 5.9 Z" fill="{a}" stroke="{c}" stroke-linejoin="round"/>',
}

MESSAGE_ICONS = {
    "MessageBoxInformation": '<circle cx="16" cy="16" r="14" fill="{a}"/><circle cx="16" cy="9" r="2.2" fill="#ffffff"/><rect x="14" y="13" width="4" height="12" rx="1" fill="#ffffff"/>',
    "MessageBoxWarning": '<path d="M16 3 L30 28 L2 28 Z" fill="#e0a526" stroke-linejoin="round"/><rect x="14.5" y="11" width="3" height="10" rx="1" fill="#202020"/><circle cx="16" cy="24.5" r="1.8" fill="#202020"/>',
    "MessageBoxCritical": '<circle cx="16" cy="16" r="14" fill="#d0493a"/><path d="M10 10 L22 22 M22 10 L10 22" stroke="#ffffff" stroke-width="3.2" stroke-linecap="round"/>',
    "MessageBoxQuestion": '<circle cx="16" cy="16" r="14" fill="{c}"/><path d="M11.5 12.5 C11.5 6.5 20.5 6.5 20.5 12 C20.5 15.5 16 15.5 16 19.5" fill="none" stroke="{b}" stroke-width="3" stroke-linecap="round"/><circle cx="16" cy="24.5" r="2" fill="{b}"/>',
}


def help_png(png, t):
    """ModernGray's title-bar help button: a '?' in a ring, 16 x 16."""
    size = 16
    ink = t["text"] + (255,)
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
            if 6.2 <= d <= 7.4:
                rows[y][x] = ink
    glyph = ["0110", "1001", "0001", "0010", "0100", "0000", "0100"]
    for gy, line in enumerate(glyph):
        for gx, bit in enumerate(line):
            if bit == "1":
                rows[4 + gy][6 + gx] = ink
    return png(size, size, rows)


def write_looks(write, write_bytes, svg, png):
    names = role_names()
    for look, t in LOOKS.items():
        write(f"{look}/Standard.palette", standard_palette(t))
        write(f"{look}/Extended.palette", extended_palette(t, names))
        for suffix, (frame, fill, ink) in indicator_states(t).items():
            disabled = suffix == "-disabled"
            for mark in ("normal", "checked", "partial"):
                write(f"{look}/skin/checkbox-{mark}{suffix}.svg", svg(14, 14, checkbox(t, mark, frame, fill, ink, disabled)))
                if mark != "partial":
                    write(f"{look}/skin/radiobutton-{mark}{suffix}.svg",
                          svg(14, 14, radiobutton(t, mark, frame, fill, ink, disabled)))
        for name, colour in (("normal", t["arrow"]), ("checked", t["arrow_hot"]), ("disabled", t["arrow_off"])):
            write(f"{look}/components/arrow_down-{name}.svg", svg(10, 7, chevron(colour)))
        title_states = {"-normal": t["muted"], "-normal-hovered": t["text"], "-normal-clicked": t["focus"],
                        "-normal-disabled": t["faint"]}
        for glyph, body in TITLE_GLYPHS.items():
            for suffix, colour in title_states.items():
                write(f"{look}/skin/top-icon-{glyph}{suffix}.svg", svg(16, 16, "  " + body.format(c=hexc(colour)) + "\n"))
        for name, body in ICONS.items():
            for suffix, colour in (("-normal", t["arrow"]), ("-normal-hovered", t["arrow_hot"])):
                text = body.format(c=hexc(colour), a=hexc(t["focus"]))
                write(f"{look}/{name}{suffix}.svg", svg(16, 16, ("  " + text + "\n") if text else ""))
        # The message-box icons: ModernStyle names them without a state suffix.
        for name, body in MESSAGE_ICONS.items():
            text = body.format(c=hexc(t["line"]), a=hexc(t["accent"]), b=hexc(t["text"]))
            file = f"std/{name}.svg" if look == "ModernStyle" else f"std/{name}-normal.svg"
            write(f"{look}/{file}", svg(32, 32, "  " + text + "\n"))
    write_bytes("ModernGray/skin/top-icon-help.png", help_png(png, LOOKS["ModernGray"]))
