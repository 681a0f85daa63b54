#!/usr/bin/python3
"""A notification server for tests: owns org.freedesktop.Notifications on the session bus and
writes every Notify call it receives as one JSON line
{"app_name", "replaces_id", "app_icon", "summary", "body", "actions", "hints", "expire_timeout",
"id"}, "id" being the notification id it answered with; hint values as JSON (a boolean as true or
false). Every CloseNotification call is a line {"close": id}.

With --actions it also advertises the "actions" capability; with --invoke-action KEY it then
acts as a user who takes that action: shortly after each notification that offers KEY it emits
ActionInvoked(id, KEY). KEY "default" stands for a click on any notification that offers actions.
Given more than once, the first KEY that a notification offers is taken. KEY may be a sequence
"KEY1,KEY2,...": on a notification that offers all of them each key is taken in turn, 100 ms
apart, even once the notification was closed (as a check that a closed notification is
forgotten).

With --close-after-action it closes a notification after an action was invoked on it, as servers
do: "unless-resident" keeps one sent with the "resident" hint, "always" ignores that hint. Closing
(also by CloseNotification) emits NotificationClosed(id, reason).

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


def plain(value):
    """A D-Bus value as its JSON counterpart; dbus.Boolean would otherwise be written as 1 or 0."""
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (int, float)):
        return value
    return str(value)


class Recorder(dbus.service.Object):
    def __init__(self, bus_name, output, capabilities, invoke_actions, close_after_action):
        super().__init__(bus_name, PATH)
        self._output = output
        self._capabilities = capabilities
        self._invoke_actions = [sequence.split(",") for sequence in invoke_actions]
        self._close_after_action = close_after_action
        self._last_id = 0
        self._resident = set()  # ids of open notifications sent with the "resident" hint
        self._open = set()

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
            "hints": {str(key): plain(value) for key, value in hints.items()},
            "expire_timeout": int(expire_timeout),
            "id": self._last_id,
        }
        self._write(record)
        self._open.add(self._last_id)
        if record["hints"].get("resident") is True:
            self._resident.add(self._last_id)
        offered = record["actions"][0::2]  # keys; the odd entries are labels
        taken = next((keys for keys in self._invoke_actions
                      if offered and all(key in offered or key == "default" for key in keys)),
                     None)
        if taken is not None:
            GLib.timeout_add(100, self._emit_actions, self._last_id, list(taken))
        return self._last_id

    def _write(self, record):
        self._output.write(json.dumps(record, ensure_ascii=False) + "\n")
        self._output.flush()

    def _emit_actions(self, notification_id, action_keys):
        self.ActionInvoked(dbus.UInt32(notification_id), action_keys.pop(0))
        if self._close_after_action == "always" or (
                self._close_after_action == "unless-resident"
                and notification_id not in self._resident):
            self._close(notification_id, 2)  # dismissed by the user
        return bool(action_keys)  # again, 100 ms later, while keys are left

    def _close(self, notification_id, reason):
        if notification_id not in self._open:
            return
        self._open.discard(notification_id)
        self._resident.discard(notification_id)
        self.NotificationClosed(dbus.UInt32(notification_id), dbus.UInt32(reason))

    @dbus.service.signal(INTERFACE, signature="us")
    def ActionInvoked(self, notification_id, action_key):
        pass

    @dbus.service.signal(INTERFACE, signature="uu")
    def NotificationClosed(self, notification_id, reason):
        pass

    @dbus.service.method(INTERFACE, in_signature="u", out_signature="")
    def CloseNotification(self, notification_id):
        self._write({"close": int(notification_id)})
        self._close(int(notification_id), 3)  # closed by a call to CloseNotification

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
                             "given more than once, for the first KEY offered; KEY1,KEY2 "
                             "takes KEY1 then KEY2 on a notification that offers both")
    parser.add_argument("--close-after-action", choices=["unless-resident", "always"],
                        help="close a notification after an action was invoked on it")
    arguments = parser.parse_args()

    capabilities = ["body"] if arguments.no_body_markup else ["body", "body-markup"]
    if arguments.actions:
        capabilities.append("actions")
    output = sys.stdout if arguments.output == "-" else open(arguments.output, "a", encoding="utf-8")

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus, do_not_queue=True)
    recorder = Recorder(name, output, capabilities, arguments.invoke_action,
                        arguments.close_after_action)  # noqa: F841 (kept alive by the bus)
    print("ready", file=sys.stderr, flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
