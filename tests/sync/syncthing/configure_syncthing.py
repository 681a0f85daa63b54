#!/usr/bin/env python3
"""Rewrites a freshly generated Syncthing config.xml so that the daemon speaks to nobody but its
peer on loopback: it listens on 127.0.0.1 only; discovery, relays, NAT traversal, STUN, usage and
crash reports and upgrades are off; it knows its peer's id and address and shares one folder with
it, which it watches with a one-second delay.

usage: configure_syncthing.py HOME NAME LISTEN_PORT GUI_PORT FOLDER PEER_ID PEER_PORT
"""
import os
import sys
import xml.etree.ElementTree as ET

FOLDER_ID = "lumaquill-sync"


def set_text(parent, tag, text):
    element = parent.find(tag)
    if element is None:
        element = ET.SubElement(parent, tag)
    element.text = text


def device(parent, device_id, name=None, address=None):
    element = ET.SubElement(parent, "device", {"id": device_id, "introducedBy": ""})
    if name is not None:
        element.set("name", name)
        element.set("compression", "metadata")
        element.set("introducer", "false")
        ET.SubElement(element, "address").text = address
        ET.SubElement(element, "paused").text = "false"
        ET.SubElement(element, "autoAcceptFolders").text = "false"
    return element


def main(home, name, listen_port, gui_port, folder, peer_id, peer_port):
    path = os.path.join(home, "config.xml")
    tree = ET.parse(path)
    root = tree.getroot()
    own = root.find("device")
    own_id = own.get("id")
    own.set("name", name)
    set_text(own, "address", f"tcp://127.0.0.1:{listen_port}")
    device(root, peer_id, f"peer of {name}", f"tcp://127.0.0.1:{peer_port}")

    shared = ET.Element("folder", {
        "id": FOLDER_ID, "label": "LumaQuill", "path": folder, "type": "sendreceive",
        "rescanIntervalS": "60", "fsWatcherEnabled": "true", "fsWatcherDelayS": "1",
        "ignorePerms": "false", "autoNormalize": "true",
    })
    ET.SubElement(shared, "filesystemType").text = "basic"
    device(shared, own_id)
    device(shared, peer_id)
    root.insert(0, shared)

    set_text(root.find("gui"), "address", f"127.0.0.1:{gui_port}")
    options = root.find("options")
    for tag, value in {
        "listenAddress": f"tcp://127.0.0.1:{listen_port}",
        "globalAnnounceEnabled": "false",
        "localAnnounceEnabled": "false",
        "relaysEnabled": "false",
        "natEnabled": "false",
        "crashReportingEnabled": "false",
        "startBrowser": "false",
        "announceLANAddresses": "false",
        "urAccepted": "-1",
        "autoUpgradeIntervalH": "0",
        "stunKeepaliveStartS": "0",
        "stunServer": "",
        "reconnectionIntervalS": "1",
    }.items():
        set_text(options, tag, value)
    tree.write(path)
    os.makedirs(os.path.join(folder, ".stfolder"), exist_ok=True)


if __name__ == "__main__":
    if len(sys.argv) != 8 or not sys.argv[6]:
        sys.exit(__doc__)
    main(*sys.argv[1:])
