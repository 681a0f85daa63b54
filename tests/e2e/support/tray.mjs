// The desktop around the app's tray item and main window: a StatusNotifierWatcher that plays the
// tray host, calls on the item and its menu over D-Bus, and a window manager's close request.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';

import { repoRoot } from './build.mjs';
import { run, waitUntil } from './processes.mjs';

const python = '/usr/bin/python3'; // the distribution's python has the D-Bus and X11 bindings
const sniClient = path.join(repoRoot, 'tests/support/dbus/sni_client.py');
const closeWindowScript = path.join(repoRoot, 'tests/support/x11/close_window.py');

// Starts the watcher; Qt only registers a tray item when one is on the bus before the app starts.
export async function startTrayHost(world) {
  const itemsFile = path.join(world.root, 'tray-items.json');
  await world.startBusHelper('sni_watcher.py', 'org.kde.StatusNotifierWatcher', ['--items-file', itemsFile]);
  return new TrayHost(world, itemsFile);
}

class TrayHost {
  constructor(world, itemsFile) {
    this.world = world;
    this.itemsFile = itemsFile;
  }

  // [{ service, path, name, pid }] of the items registered now.
  items() {
    return existsSync(this.itemsFile) ? JSON.parse(readFileSync(this.itemsFile, 'utf8')) : [];
  }

  // The item that the process `pid` registered, once it has.
  async itemOf(pid) {
    const item = await waitUntil(() => this.items().find((entry) => entry.pid === pid), {
      timeoutMs: 30_000,
      what: `a tray item of process ${pid}`,
    });
    return new TrayItem(this.world, item);
  }
}

class TrayItem {
  constructor(world, { service, path: objectPath }) {
    this.world = world;
    this.service = service;
    this.path = objectPath;
  }

  async call(command, ...args) {
    const result = await run(python, [sniClient, this.service, '--path', this.path, command, ...args], {
      env: this.world.env(),
    });
    if (result.code !== 0) throw new Error(`sni_client ${command} failed: ${result.stderr}`);
    return result.stdout;
  }

  async properties() {
    return JSON.parse(await this.call('properties'));
  }

  async menu() {
    return JSON.parse(await this.call('menu'));
  }

  activate() {
    return this.call('activate');
  }

  chooseMenuEntry(label) {
    return this.call('click', label);
  }
}

// Sends WM_DELETE_WINDOW to a window, as a window manager's close button does.
export async function requestClose(world, windowId) {
  const result = await run(python, [closeWindowScript, String(windowId)], { env: world.env() });
  if (result.code !== 0) throw new Error(`close_window failed: ${result.stderr}`);
}

// The X window that has the keyboard focus, as a decimal id.
export async function focusedWindow(world) {
  const result = await run('xdotool', ['getwindowfocus'], { env: world.env() });
  return result.stdout.trim();
}
