#!/usr/bin/python3
"""A notification server for tests: owns org.freedesktop.Notifications on the session bus and
writes every Notify call it receives as one JSON line
{"app_name", "replaces_id", "app_icon", "summary", "body", "actions", "hints", "expire_timeout",
"id"}, "id" being the notification id it answered with.

With --actions it also advertises the "actions" capability; with --invoke-action KEY it then
acts as a user who takes that action: shortly after each notification that offers KEY it emits
ActionInvoked(id, KEY). KEY "default" stands for a click on any notification that offers actions.
Given more than once, the first KEY that a notification offers is taken.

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
    def __init__(self, bus_name, output, capabilities, invoke_actions):
        super().__init__(bus_name, PATH)
        self._output = output
        self._capabilities = capabilities
        self._invoke_actions = invoke_actions
        self._last_id = 0

    @dbus.service.method(INTERFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return self._capabilities

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints,
               expire_timeout):
        self._last_id += 1
        record = {
            "app_name": str(app_name),
            "replaces_id": int(replaces_id),
            "app_icon": str(app_icon),
            "summary": str(summary),
            "body": str(body),
            "actions": [str(action) for action in actions],
            "hints": {str(key): str(value) for key, value in hints.items()},
            "expire_timeout": int(expire_timeout),
            "id": self._last_id,
        }
        self._output.write(json.dumps(record, ensure_ascii=False) + "\n")
        self._output.flush()
        offered = record["actions"][0::2]  # keys; the odd entries are labels
        taken = next((key for key in self._invoke_actions
                      if offered and (key in offered or key == "default")), None)
        if taken is not None:
            GLib.timeout_add(100, self._emit_action, self._last_id, taken)
        return self._last_id

    def _emit_action(self, notification_id, action_key):
        self.ActionInvoked(dbus.UInt32(notification_id), action_key)
        return False  # once

    @dbus.service.signal(INTERFACE, signature="us")
    def ActionInvoked(self, notification_id, action_key):
        pass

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
    parser.add_argument("--actions", action="store_true",
                        help="advertise the actions capability")
    parser.add_argument("--invoke-action", metavar="KEY", action="append", default=[],
                        help="emit ActionInvoked for KEY on every notification that offers it; "
                             "given more than once, for the first KEY offered")
    arguments = parser.parse_args()

    capabilities = ["body"] if arguments.no_body_markup else ["body", "body-markup"]
    if arguments.actions:
        capabilities.append("actions")
    output = sys.stdout if arguments.output == "-" else open(arguments.output, "a", encoding="utf-8")

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus, do_not_queue=True)
    recorder = Recorder(name, output, capabilities, arguments.invoke_action)  # noqa: F841 (kept alive by the bus)
    print("ready", file=sys.stderr, flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
