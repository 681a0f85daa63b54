#!/usr/bin/python3
"""Prints the sizes of the icons a window offers in _NET_WM_ICON, one "WxH" a line.

xprop shows only the first of several icons, so the property is read and walked here: each icon
is its width, its height and width * height pixels.

Usage: icon_sizes.py WINDOW_ID (decimal or 0x hex). Needs Debian's python3-xlib.
"""

import sys

from window_argument import window_from_arguments


def main():
    given = window_from_arguments(__doc__)
    if given is None:
        return 2
    connection, window = given
    prop = window.get_full_property(connection.intern_atom("_NET_WM_ICON"), 0)
    values = list(prop.value) if prop else []
    at = 0
    while at + 1 < len(values):
        width, height = values[at], values[at + 1]
        print(f"{width}x{height}")
        at += 2 + width * height
    return 0


if __name__ == "__main__":
    sys.exit(main())
