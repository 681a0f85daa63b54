// The main window's life beside the tray item: closing only hides it, the tray item and later
// starts bring it back as it was, and only "Quit" (or the end of the process) ends the app.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { buildConfig } from './support/build.mjs';
import { waitUntil } from './support/processes.mjs';
import { focusedWindow, requestClose, startTrayHost } from './support/tray.mjs';
import { createWorld } from './support/world.mjs';

const title = 'LumaQuill';

async function visibleMainWindow(app) {
  return waitUntil(async () => (await app.windowsTitled(title))[0], { what: 'the main window on screen' });
}

async function hideByClosing(world, app) {
  const window = await visibleMainWindow(app);
  await requestClose(world, window.id);
  await waitUntil(async () => (await app.windowsTitled(title)).length === 0, {
    what: 'the main window to disappear',
  });
  return window;
}

describe('the tray item and the main window', { timeout: 180_000 }, () => {
  let world;
  let tray;
  let app;
  let item;
  before(async () => {
    world = await createWorld();
    tray = await startTrayHost(world);
    app = await world.launch();
    item = await tray.itemOf(app.process.pid);
  });
  after(() => world?.close());

  test('the tray item shows the tooltip "LumaQuill" and the menu Open, separator, Quit', async () => {
    assert.equal((await item.properties()).tooltip, 'LumaQuill');
    const menu = await item.menu();
    assert.deepEqual(
      menu.map((entry) => (entry.type === 'separator' ? '---' : entry.label)),
      ['Open', '---', 'Quit'],
    );
    assert.ok(menu.filter((entry) => entry.type !== 'separator').every((entry) => entry.enabled !== false));
  });

  test('a close request hides the main window, the app keeps running, and Activate brings it back as it was', async () => {
    // Leave the page in a state of its own: another route and text typed into a field.
    await app.page.evaluate(() => {
      window.history.pushState({}, '', '/login');
      window.dispatchEvent(new PopStateEvent('popstate'));
    });
    const field = await app.page.waitForSelector('input');
    await field.type('still here');

    const window = await hideByClosing(world, app);
    assert.ok(app.process.running, 'closing the main window must not end the app');

    await item.activate();
    const shown = await visibleMainWindow(app);
    assert.equal(shown.id, window.id, 'the same window comes back');
    await waitUntil(async () => (await focusedWindow(world)) === shown.id, { what: 'the main window to take the focus' });
    assert.equal(new URL(app.page.url()).pathname, '/login');
    assert.equal(await app.page.$eval('input', (input) => input.value), 'still here');
  });

  test('a second start exits 0 without touching its data folder and shows the first window', async () => {
    await hideByClosing(world, app);
    // Its own (not yet existing) data folder; the runtime folder, and so the instance, is shared.
    const unusedDataHome = path.join(world.root, 'second-data');
    const second = world.startApp({ env: { XDG_DATA_HOME: unusedDataHome } });
    const { code } = await second.waitForExit(30_000);
    assert.equal(code, 0, second.output());
    assert.equal(existsSync(unusedDataHome), false, 'the second start created its data folder');
    await visibleMainWindow(app);
    assert.ok(app.process.running);
  });

  test('"Quit" in the tray menu ends the app with status 0 while its window is hidden', async () => {
    await hideByClosing(world, app);
    await item.chooseMenuEntry('Quit');
    const { code, signal } = await app.process.waitForExit(15_000);
    assert.deepEqual({ code, signal }, { code: 0, signal: null });
  });
});

describe('one instance per user', { timeout: 240_000 }, () => {
  test('twenty simultaneous starts leave exactly one instance running', async (t) => {
    const world = await createWorld({ keyring: false });
    t.after(() => world.close());
    const starts = Array.from({ length: 20 }, () => world.startApp());

    await waitUntil(() => starts.filter((start) => start.running).length <= 1, {
      timeoutMs: 120_000,
      what: 'all but one start to end',
    });
    const running = starts.filter((start) => start.running);
    assert.equal(running.length, 1, starts.map((start) => start.output()).join('\n'));
    for (const start of starts.filter((candidate) => !candidate.running)) {
      assert.equal(start.exitStatus.code, 0, start.output());
    }
    // The survivor is a working instance, not one that is about to fail.
    await waitUntil(() => existsSync(world.databasePath), { timeoutMs: 60_000, what: 'the database' });
    assert.ok(running[0].running, running[0].output());
  });

  test('a socket left behind by a killed instance does not stop the next start', async (t) => {
    const world = await createWorld({ keyring: false });
    t.after(() => world.close());
    const killed = await world.launch();
    await killed.disconnect();
    killed.process.child.kill('SIGKILL');
    await killed.process.waitForExit();
    await killed.process.stop(); // its web engine helpers
    const socket = path.join(world.dirs.runtime, `${buildConfig.appId}-${process.getuid()}`);
    assert.ok(existsSync(socket), 'the fixture needs the stale socket');

    const next = await world.launch();
    await visibleMainWindow(next);
    assert.ok(next.process.running);
  });
});
