#!/usr/bin/python3
"""A minimal org.kde.StatusNotifierWatcher for tests on a private D-Bus session bus.

Qt's tray registers a StatusNotifierItem only when a watcher with a registered host is on the
session bus, so end-to-end tests start this first. Each event goes to standard output as one JSON
line (and, with --items-file, the current items are rewritten to that file as a JSON list):

    {"ready": true}
    {"registered": {"service": ":1.7", "path": "/StatusNotifierItem", "pid": 1234}}
    {"unregistered": {"service": ":1.7", ...}}

`service` is the item's unique bus name; call the item's methods and read its properties there.

Needs Debian's python3-dbus and python3-gi (run with /usr/bin/python3).
"""

import argparse
import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
DEFAULT_ITEM_PATH = "/StatusNotifierItem"

# Written out in full: Qt reads the properties through an introspected interface, and
# python-dbus's own introspection leaves properties out.
INTROSPECTION = f"""<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="{WATCHER_NAME}">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface" type="s" direction="in"/><arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="GetAll">
      <arg name="interface" type="s" direction="in"/><arg name="values" type="a{{sv}}" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="xml" type="s" direction="out"/></method>
  </interface>
</node>
"""


def emit(record):
    print(json.dumps(record), flush=True)


class Watcher(dbus.service.Object):
    def __init__(self, bus, items_file):
        self._bus = bus
        self._items_file = items_file
        self._items = []  # dicts: service (unique name), path, name (as registered), pid
        self._bus_daemon = dbus.Interface(
            bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"), "org.freedesktop.DBus"
        )
        super().__init__(dbus.service.BusName(WATCHER_NAME, bus, do_not_queue=True), WATCHER_PATH)
        bus.add_signal_receiver(
            self._name_owner_changed,
            signal_name="NameOwnerChanged",
            dbus_interface="org.freedesktop.DBus",
        )
        self._write_items()

    @dbus.service.method(WATCHER_NAME, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service_or_path, sender=None):
        # Items pass either their bus name (Qt: a well-known name) or an object path.
        if service_or_path.startswith("/"):
            name, path = sender, service_or_path
        else:
            name, path = service_or_path, DEFAULT_ITEM_PATH
        unique = self._bus.get_name_owner(name) if not name.startswith(":") else name
        pid = int(self._bus_daemon.GetConnectionUnixProcessID(unique))
        item = {"service": str(unique), "path": str(path), "name": str(name), "pid": pid}
        if item not in self._items:
            self._items.append(item)
            self._write_items()
            self.StatusNotifierItemRegistered(f"{unique}{path}")
            emit({"registered": item})

    @dbus.service.method(WATCHER_NAME, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        self.StatusNotifierHostRegistered()

    @dbus.service.signal(WATCHER_NAME, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER_NAME, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER_NAME, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    def _properties(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(
                [f"{item['service']}{item['path']}" for item in self._items], signature="s"
            ),
            # The test itself plays the host: Qt only registers when one is present.
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        properties = self._properties()
        if interface != WATCHER_NAME or name not in properties:
            raise dbus.exceptions.DBusException(
                f"no property {interface}.{name}", name="org.freedesktop.DBus.Error.UnknownProperty"
            )
        return properties[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self._properties() if interface == WATCHER_NAME else {}

    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s",
                         path_keyword="object_path", connection_keyword="connection")
    def Introspect(self, object_path, connection):
        return INTROSPECTION

    def _name_owner_changed(self, name, old_owner, new_owner):
        if new_owner or not old_owner:
            return
        gone = [item for item in self._items if old_owner in (item["service"], item["name"])]
        for item in gone:
            self._items.remove(item)
            self.StatusNotifierItemUnregistered(f"{item['service']}{item['path']}")
            emit({"unregistered": item})
        if gone:
            self._write_items()

    def _write_items(self):
        if not self._items_file:
            return
        temporary = self._items_file + ".tmp"
        with open(temporary, "w", encoding="utf-8") as out:
            json.dump(self._items, out)
        os.replace(temporary, self._items_file)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--items-file", help="keep the registered items in this JSON file")
    arguments = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    _watcher = Watcher(bus, arguments.items_file)
    emit({"ready": True})
    try:
        GLib.MainLoop().run()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
