// An isolated world for the real app: its own X display, session bus, Secret Service, home and
// XDG directories, and a URL opener that only records. Nothing of one world is visible in another,
// so instances of different tests never meet through the single-instance socket or the data folder.
import { createServer } from 'node:net';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { App } from './app.mjs';
import { AccountServer } from './account_server.mjs';
import { appBinary, buildConfig, fakeAccountServerBinary, repoRoot } from './build.mjs';
import { ChildProcess, run, waitUntil } from './processes.mjs';

// The private session bus's configuration, shared with the C++ keyring tests.
const busConfigFile = path.join(repoRoot, 'tests/support/dbus/test-session-bus.conf');

const keyringPassword = 'throwaway-e2e-password';
const python = '/usr/bin/python3'; // the distribution's python has the D-Bus bindings

// Folders of worlds not closed (a crashed run) go when this process ends.
const openWorldRoots = new Set();
process.on('exit', () => {
  for (const root of openWorldRoots) rmSync(root, { recursive: true, force: true });
});

export async function createWorld(options = {}) {
  const world = new World(options);
  try {
    await world.start();
  } catch (error) {
    await world.close();
    throw error;
  }
  return world;
}

class World {
  constructor({
    keyring = true,
    accountServer = true,
    notifications = true,
    bodyMarkup = true,
    notificationActions = false,
    invokeAction = null,
  } = {}) {
    this.want = { keyring, accountServer, notifications, bodyMarkup, notificationActions, invokeAction };
    this.processes = [];
    this.apps = [];
    this.root = mkdtempSync(path.join(os.tmpdir(), 'lumaquill-e2e-'));
    openWorldRoots.add(this.root);
    this.dirs = {};
    for (const name of ['home', 'data', 'config', 'cache', 'runtime', 'tmp', 'bin']) {
      this.dirs[name] = path.join(this.root, name);
      mkdirSync(this.dirs[name], { mode: 0o700 });
    }
    this.openedUrlsFile = path.join(this.root, 'opened-urls');
    this.notificationsFile = path.join(this.root, 'notifications.jsonl');
  }

  // The application's data folder and database inside this world.
  get dataDir() {
    return path.join(this.dirs.data, buildConfig.appId);
  }

  get databasePath() {
    return path.join(this.dataDir, 'lumaquill.db');
  }

  async start() {
    this.installRecordingOpener();
    await this.startDisplay();
    await this.startBus();
    if (this.want.keyring) await this.startKeyring();
    if (this.want.notifications) await this.startNotificationRecorder();
    if (this.want.accountServer) await this.startAccountServer();
  }

  // The environment of everything started in this world; nothing leaks in from the test runner's.
  env(extra = {}) {
    const env = {
      PATH: `${this.dirs.bin}:${process.env.PATH}`,
      LANG: 'C.UTF-8',
      HOME: this.dirs.home,
      XDG_DATA_HOME: this.dirs.data,
      XDG_CONFIG_HOME: this.dirs.config,
      XDG_CACHE_HOME: this.dirs.cache,
      XDG_RUNTIME_DIR: this.dirs.runtime,
      TMPDIR: this.dirs.tmp,
      BROWSER: path.join(this.dirs.bin, 'xdg-open'),
      // No speech service unless a test brings one: the speech library would otherwise start the
      // machine's speech-dispatcher by itself, and reminders would offer "Say it".
      SPEECHD_CMD: path.join(this.dirs.bin, 'no-speech-dispatcher'),
      ...extra,
    };
    if (this.display) env.DISPLAY = this.display;
    if (this.busAddress) env.DBUS_SESSION_BUS_ADDRESS = this.busAddress;
    return env;
  }

  spawn(command, args, options = {}) {
    const child = new ChildProcess(command, args, { ...options, env: this.env(options.env) });
    this.processes.push(child);
    return child;
  }

  // A stand-in for the desktop's URL opener: it only writes down what it was asked to open.
  installRecordingOpener() {
    const opener = path.join(this.dirs.bin, 'xdg-open');
    writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$*" >> '${this.openedUrlsFile}'\n`);
    chmodSync(opener, 0o755);
  }

  openedUrls() {
    return readLines(this.openedUrlsFile);
  }

  async startDisplay() {
    // -displayfd picks a free display number and writes it to fd 3.
    const xvfb = this.spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {
      extraFds: ['pipe'],
    });
    let number = '';
    xvfb.child.stdio[3].setEncoding('utf8').on('data', (chunk) => (number += chunk));
    await waitUntil(() => number.includes('\n') || !xvfb.running, { what: 'Xvfb to start' });
    if (!xvfb.running) throw new Error(`Xvfb did not start\n${xvfb.output()}`);
    this.display = `:${number.trim()}`;
  }

  // A session bus that starts nothing by itself: every service on it is one that the test started.
  async startBus() {
    const bus = this.spawn('dbus-daemon', [
      `--config-file=${busConfigFile}`,
      `--address=unix:path=${path.join(this.dirs.runtime, 'bus')}`,
      '--nofork',
      '--print-address=1',
    ]);
    await bus.waitForOutput((stdout) => stdout.includes('\n'));
    this.busAddress = bus.stdout.split('\n')[0].trim();
  }

  // gnome-keyring's Secret Service, its login keyring created and unlocked with a throwaway password.
  async startKeyring() {
    const keyring = this.spawn('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], {
      stdin: 'pipe',
    });
    keyring.child.stdin.on('error', () => {}); // a daemon that failed early is reported below
    keyring.child.stdin.end(keyringPassword);
    await this.waitForBusName('org.freedesktop.secrets', keyring);
  }

  // Starts a python helper that serves something on this world's bus and waits for its bus name.
  async startBusHelper(script, busName, args = []) {
    const helper = this.spawn(python, ['-u', path.join(repoRoot, 'tests/support/dbus', script), ...args]);
    await this.waitForBusName(busName, helper);
    return helper;
  }

  // A notification server that advertises body markup (unless asked not to) and records each call;
  // on request it also offers actions and takes one on every notification that offers it (of a
  // list of actions, the first one offered).
  async startNotificationRecorder() {
    const args = [
      this.notificationsFile,
      ...(this.want.bodyMarkup ? [] : ['--no-body-markup']),
      ...(this.want.notificationActions ? ['--actions'] : []),
      ...[this.want.invokeAction ?? []].flat().map((key) => `--invoke-action=${key}`),
    ];
    await this.startBusHelper('notification_recorder.py', 'org.freedesktop.Notifications', args);
  }

  // The notifications received so far: [{ app_name, summary, body, ... }].
  notifications() {
    return readLines(this.notificationsFile).map((line) => JSON.parse(line));
  }

  async startAccountServer() {
    this.accountServer = new AccountServer(buildConfig.apiBaseUrl);
    const server = this.spawn(fakeAccountServerBinary, [String(this.accountServer.port)]);
    await server.waitForOutput((stdout) => stdout.includes('listening on'));
  }

  async waitForBusName(name, owner) {
    await waitUntil(
      async () => {
        if (owner && !owner.running) throw new Error(`${owner.command} ended\n${owner.output()}`);
        const reply = await run(
          'dbus-send',
          ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus.NameHasOwner', `string:${name}`],
          { env: this.env() },
        );
        return reply.stdout.includes('boolean true');
      },
      { what: `${name} on the session bus`, intervalMs: 100 },
    );
  }

  // Starts the app without waiting for anything: for runs that are expected to fail or hand over.
  // `binary` is another copy of the program (an unpacked package).
  startApp({ env = {}, args = [], binary = appBinary } = {}) {
    return this.spawn(binary, args, { env: appEnv(env) });
  }

  // Starts the app and connects to it and, unless `page` is false, to its main page.
  async launch({ env = {}, args = [], binary, page = true } = {}) {
    const debugPort = await freePort();
    const process_ = this.startApp({ env: { QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}`, ...env }, args, binary });
    const app = new App(this, process_, debugPort);
    this.apps.push(app);
    await app.connect({ page });
    return app;
  }

  async close() {
    for (const app of this.apps) await app.disconnect();
    for (const child of [...this.processes].reverse()) await child.stop(2_000);
    rmSync(this.root, { recursive: true, force: true });
    openWorldRoots.delete(this.root);
  }
}

function readLines(file) {
  return existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : [];
}

function appEnv(env) {
  // Qt WebEngine refuses to run as root unless its own sandbox is off.
  return process.getuid() === 0 ? { QTWEBENGINE_DISABLE_SANDBOX: '1', ...env } : env;
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}
