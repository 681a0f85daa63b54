// Starting at login: the autostart entry that set_autostart writes, and the background start that
// the entry asks for.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { appBinary } from './support/build.mjs';
import { run, waitUntil } from './support/processes.mjs';
import { startTrayHost } from './support/tray.mjs';
import { byRole, click, saveScreenshot, switchState, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const title = 'LumaQuill';

describe('a background start', { timeout: 180_000 }, () => {
  let world;
  let app;
  let item;
  before(async () => {
    world = await createWorld({ keyring: false });
    const tray = await startTrayHost(world);
    app = await world.launch({ args: ['--background'], page: false });
    item = await tray.itemOf(app.process.pid);
  });
  after(() => world?.close());

  test('shows no window and makes no page, yet its tray item is there', async () => {
    // The tray item comes after the main window would have been made, so a page would exist now.
    assert.ok(item);
    assert.deepEqual(await app.windows(), []);
    assert.deepEqual(await app.pageUrls(), []);
  });

  test('a second background start exits 0 and changes nothing on screen', async () => {
    const second = world.startApp({ args: ['--background'] });
    const { code } = await second.waitForExit(30_000);
    assert.equal(code, 0, second.output());
    assert.deepEqual(await app.windows(), []);
    assert.ok(app.process.running);
  });

  test('the tray item\'s Open shows the main window', async () => {
    await item.chooseMenuEntry('Open');
    const shown = await waitUntil(async () => (await app.windowsTitled(title))[0], { what: 'the main window' });
    assert.deepEqual([shown.width, shown.height], [800, 600]);
    await app.attachMainPage();
    assert.deepEqual(await app.invoke('get_settings'), { id: 1, interval_minutes: 60, is_active: false });
  });

  test('the settings switch "Start LumaQuill when you log in" writes the entry', async () => {
    const name = 'Start LumaQuill when you log in';
    const entry = path.join(world.dirs.config, 'autostart', 'io.lumaquill.app.desktop');
    await click(app.page, 'link', 'Settings');
    await waitForText(app.page, 'Start at Login');
    assert.equal(await switchState(app.page, name), false);

    await click(app.page, 'switch', name);
    await waitUntil(() => existsSync(entry), { what: 'the autostart entry' });
    await waitUntil(() => switchState(app.page, name), { what: 'the switch to show on' });
    await app.page.$eval(byRole('switch', name), (input) => input.scrollIntoView({ block: 'center' }));
    await saveScreenshot(app, 'start-at-login');
  });

  test('set_autostart writes a valid entry that starts this program in the background, and removes it', async () => {
    const entry = path.join(world.dirs.config, 'autostart', 'io.lumaquill.app.desktop');
    assert.equal(await app.invoke('set_autostart', { enabled: true }), null);
    assert.deepEqual(await app.invoke('get_autostart'), { enabled: true });

    const text = readFileSync(entry, 'utf8');
    assert.match(text, new RegExp(`^Exec=${appBinary.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')} --background$`, 'm'));
    const validation = await run('desktop-file-validate', [entry]);
    assert.equal(validation.code, 0, validation.stdout + validation.stderr);

    assert.equal(await app.invoke('set_autostart', { enabled: false }), null);
    assert.equal(existsSync(entry), false);
    assert.deepEqual(await app.invoke('get_autostart'), { enabled: false });
  });
});
