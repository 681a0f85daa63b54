#!/usr/bin/python3
"""A notification server for tests: owns org.freedesktop.Notifications on the session bus and
writes every Notify call it receives as one JSON line
{"app_name", "replaces_id", "app_icon", "summary", "body", "actions", "hints", "expire_timeout"}.

Prints "ready" on standard error once it owns the name. Runs until killed.
Needs the system interpreter (/usr/bin/python3) with python3-dbus and python3-gi.
"""

import argparse
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Recorder(dbus.service.Object):
    def __init__(self, bus_name, output, capabilities):
        super().__init__(bus_name, PATH)
        self._output = output
        self._capabilities = capabilities
        self._last_id = 0

    @dbus.service.method(INTERFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return self._capabilities

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints,
               expire_timeout):
        record = {
            "app_name": str(app_name),
            "replaces_id": int(replaces_id),
            "app_icon": str(app_icon),
            "summary": str(summary),
            "body": str(body),
            "actions": [str(action) for action in actions],
            "hints": {str(key): str(value) for key, value in hints.items()},
            "expire_timeout": int(expire_timeout),
        }
        self._output.write(json.dumps(record, ensure_ascii=False) + "\n")
        self._output.flush()
        self._last_id += 1
        return self._last_id

    @dbus.service.method(INTERFACE, in_signature="u", out_signature="")
    def CloseNotification(self, notification_id):
        pass

    @dbus.service.method(INTERFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("notification-recorder", "tests", "1.0", "1.2")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", nargs="?", default="-",
                        help="file to append the JSON lines to; '-' for standard output")
    parser.add_argument("--no-body-markup", action="store_true",
                        help="do not advertise the body-markup capability")
    arguments = parser.parse_args()

    capabilities = ["body"] if arguments.no_body_markup else ["body", "body-markup"]
    output = sys.stdout if arguments.output == "-" else open(arguments.output, "a", encoding="utf-8")

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus, do_not_queue=True)
    recorder = Recorder(name, output, capabilities)  # noqa: F841 (kept alive by the bus)
    print("ready", file=sys.stderr, flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
