#!/usr/bin/python3
"""Plays the tray host towards one StatusNotifierItem on the session bus, for tests.

Usage: sni_client.py SERVICE [--path PATH] COMMAND [LABEL]
  properties    print {"id", "title", "status", "tooltip", "menu", "item_is_menu"} as JSON
  menu          print the top-level menu entries as a JSON list of {"id", "type", "label", ...}
  activate      a left click on the item (Activate)
  context-menu  a right click on the item (ContextMenu)
  click LABEL   choose the menu entry with this label (dbusmenu Event "clicked")

Needs Debian's python3-dbus (run with /usr/bin/python3).
"""

import argparse
import json
import sys

import dbus

ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"


def plain(value):
    """D-Bus values as JSON-friendly Python values."""
    if isinstance(value, (dbus.Boolean,)):
        return bool(value)
    if isinstance(value, (dbus.Int16, dbus.Int32, dbus.Int64, dbus.UInt16, dbus.UInt32, dbus.UInt64, dbus.Byte)):
        return int(value)
    if isinstance(value, (dbus.String, dbus.ObjectPath, dbus.Signature)):
        return str(value)
    if isinstance(value, dbus.Dictionary):
        return {str(key): plain(item) for key, item in value.items()}
    if isinstance(value, (dbus.Array, dbus.Struct, list, tuple)):
        return [plain(item) for item in value]
    return value


class Item:
    def __init__(self, bus, service, path):
        self._bus = bus
        self._service = service
        self._object = bus.get_object(service, path)
        self._properties = dbus.Interface(self._object, dbus.PROPERTIES_IFACE)

    def get(self, name):
        return self._properties.Get(ITEM_INTERFACE, name)

    def properties(self):
        tooltip = self.get("ToolTip")  # (icon name, icon pixmaps, title, description)
        return {
            "id": str(self.get("Id")),
            "title": str(self.get("Title")),
            "status": str(self.get("Status")),
            "tooltip": str(tooltip[2]),
            "menu": str(self.get("Menu")),
            "item_is_menu": bool(self.get("ItemIsMenu")),
        }

    def _menu(self):
        return dbus.Interface(self._bus.get_object(self._service, self.get("Menu")), MENU_INTERFACE)

    def menu_entries(self):
        _revision, (_root_id, _root_properties, children) = self._menu().GetLayout(
            0, 1, dbus.Array([], signature="s")
        )
        entries = []
        for child_id, child_properties, _grandchildren in children:
            entry = {"id": int(child_id), "type": "standard"}
            entry.update(plain(child_properties))
            entries.append(entry)
        return entries

    def click(self, label):
        matching = [entry for entry in self.menu_entries() if entry.get("label") == label]
        if len(matching) != 1:
            raise SystemExit(f"no single menu entry labelled {label!r}: {self.menu_entries()}")
        self._menu().Event(
            dbus.Int32(matching[0]["id"]), "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0)
        )

    def activate(self):
        dbus.Interface(self._object, ITEM_INTERFACE).Activate(0, 0)

    def context_menu(self):
        dbus.Interface(self._object, ITEM_INTERFACE).ContextMenu(0, 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("service")
    parser.add_argument("--path", default="/StatusNotifierItem")
    parser.add_argument("command", choices=["properties", "menu", "activate", "context-menu", "click"])
    parser.add_argument("label", nargs="?")
    arguments = parser.parse_args()

    item = Item(dbus.SessionBus(), arguments.service, arguments.path)
    if arguments.command == "properties":
        print(json.dumps(item.properties()))
    elif arguments.command == "menu":
        print(json.dumps(item.menu_entries()))
    elif arguments.command == "activate":
        item.activate()
    elif arguments.command == "context-menu":
        item.context_menu()
    elif arguments.command == "click":
        if not arguments.label:
            parser.error("click needs the entry's label")
        item.click(arguments.label)
    return 0


if __name__ == "__main__":
    sys.exit(main())
