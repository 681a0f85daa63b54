#!/usr/bin/python3
"""Asks an X11 window to close, the way a window manager's close button does.

Sends the window a WM_PROTOCOLS ClientMessage carrying WM_DELETE_WINDOW. Under a bare X server no
window manager does this, and `xdotool windowclose` destroys the window instead of asking it.

Usage: close_window.py WINDOW_ID (decimal or 0x hex). Needs Debian's python3-xlib.
"""

import sys

from Xlib import X, protocol

from window_argument import window_from_arguments


def main():
    given = window_from_arguments(__doc__)
    if given is None:
        return 2
    connection, window = given
    protocols = connection.intern_atom("WM_PROTOCOLS")
    delete_window = connection.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete_window, X.CurrentTime, 0, 0, 0])
    )
    window.send_event(event, event_mask=X.NoEventMask)
    connection.sync()
    return 0


if __name__ == "__main__":
    sys.exit(main())
