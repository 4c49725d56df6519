#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
"""Compares the icon a desktop shows for the program with its logo.

    program_icon.py x11 WINDOW LOGO.svg
        the images of X11 window WINDOW's _NET_WM_ICON (read with xprop, on $DISPLAY),
        which title bars, task bars and task switchers show;
    program_icon.py app-id APP_ID LOGO.svg
        the icon that a Wayland compositor shows for the app ID: the Icon= of the desktop
        entry APP_ID.desktop and its files in the hicolor theme, as found under
        $XDG_DATA_HOME and $XDG_DATA_DIRS.

Each image (each file's, and an SVG drawn at 64 px) is set beside the logo drawn at the
same size by rsvg-convert: how far apart they are is the mean difference of their pixels'
premultiplied RGBA, 0 to 255, printed for each size. Exits 0 when every image is within
MAX_DIFFERENCE (an icon drawn from the logo by another renderer differs by a few at most; a
generic icon, or another program's, by far more), 1 when one is not or there is none.
"""
import os
import subprocess
import sys

MAX_DIFFERENCE = 8.0
SVG_SIZE = 64


def png_rgba(data):
    """Width, height and 8-bit RGBA pixels of a PNG, read by ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", "png:-"], input=data,
                          check=True, capture_output=True).stdout.split()
    pixels = subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=data,
                            check=True, capture_output=True).stdout
    return int(size[0]), int(size[1]), pixels


def drawn_logo(logo, width, height):
    png = subprocess.run(
        ["rsvg-convert", "--width", str(width), "--height", str(height), "--keep-aspect-ratio",
         "--background-color", "none", logo],
        check=True, capture_output=True).stdout
    drawn_width, drawn_height, pixels = png_rgba(png)
    if (drawn_width, drawn_height) != (width, height):
        raise ValueError(f"rsvg-convert drew {drawn_width}x{drawn_height}, not {width}x{height}")
    return pixels


def difference(rgba, reference):
    """Mean absolute difference of the premultiplied channels: transparent pixels agree
    whatever colour they keep."""
    total = 0
    for i in range(0, len(rgba), 4):
        a, b = rgba[i + 3], reference[i + 3]
        total += abs(a - b)
        for c in range(3):
            total += abs(rgba[i + c] * a - reference[i + c] * b) // 255
    return total / len(rgba)


def net_wm_icon(window):
    """(width, height, RGBA bytes) for every image of the window's _NET_WM_ICON."""
    out = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"],
                         check=True, capture_output=True, text=True).stdout
    if "=" not in out:
        return []
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    images = []
    while len(values) >= 2:
        width, height = values[0], values[1]
        argb = values[2 : 2 + width * height]
        if width <= 0 or height <= 0 or len(argb) != width * height:
            break
        rgba = bytearray()
        for pixel in argb:
            rgba += bytes(((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, (pixel >> 24) & 0xFF))
        images.append((f"{width}x{height}", width, height, bytes(rgba)))
        values = values[2 + width * height :]
    return images


def data_dirs():
    home = os.environ.get("XDG_DATA_HOME") or os.path.expanduser("~/.local/share")
    dirs = os.environ.get("XDG_DATA_DIRS") or "/usr/local/share:/usr/share"
    return [home] + [d for d in dirs.split(":") if d]


def app_id_icon(app_id):
    """The images of the icon that the app ID's desktop entry names, in the hicolor theme."""
    entry = next((os.path.join(d, "applications", app_id + ".desktop") for d in data_dirs()
                  if os.path.isfile(os.path.join(d, "applications", app_id + ".desktop"))), None)
    if entry is None:
        sys.exit(f"program_icon: no desktop entry {app_id}.desktop under {':'.join(data_dirs())}")
    with open(entry, encoding="utf-8") as lines:
        names = [line.strip()[5:] for line in lines if line.startswith("Icon=")]
    if not names:
        sys.exit(f"program_icon: {entry} names no icon")
    print(f"{entry}: Icon={names[0]}")
    images = []
    for base in data_dirs():
        theme = os.path.join(base, "icons", "hicolor")
        if not os.path.isdir(theme):
            continue
        for size in sorted(os.listdir(theme)):
            for suffix in (".png", ".svg"):
                path = os.path.join(theme, size, "apps", names[0] + suffix)
                if not os.path.isfile(path):
                    continue
                if suffix == ".png":
                    with open(path, "rb") as file:
                        width, height, rgba = png_rgba(file.read())
                else:
                    width = height = SVG_SIZE
                    rgba = drawn_logo(path, width, height)
                images.append((path, width, height, rgba))
    return images


def main(argv):
    if len(argv) != 4 or argv[1] not in ("x11", "app-id"):
        sys.exit(__doc__)
    kind, subject, logo = argv[1:]
    images = net_wm_icon(subject) if kind == "x11" else app_id_icon(subject)
    if not images:
        print(f"program_icon: {'the window offers no icon' if kind == 'x11' else 'no icon file'}")
        return 1
    worst = 0.0
    for name, width, height, rgba in images:
        apart = difference(rgba, drawn_logo(logo, width, height))
        worst = max(worst, apart)
        print(f"{name}: {apart:.1f} from the logo")
    print(f"sizes: {' '.join(str(width) for _, width, _, _ in images)}")
    return 0 if worst <= MAX_DIFFERENCE else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
