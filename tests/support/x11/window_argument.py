"""The X11 window that a helper beside this file is given on its command line."""

import sys

from Xlib import display


def window_from_arguments(usage):
    """(connection, window) for argv[1], a window id in decimal or 0x hex; None after printing
    `usage` when the arguments are not one id."""
    if len(sys.argv) != 2:
        print(usage, file=sys.stderr)
        return None
    connection = display.Display()
    return connection, connection.create_resource_object("window", int(sys.argv[1], 0))
