// The hidden main window gives its page back and makes a new one when shown again: on the same
// route, with what the user had typed, and with the page's own state (listeners, the update
// notice) as it should be. The grace period is cut short through the environment.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { appOrigin } from './support/app.mjs';
import { run, waitUntil } from './support/processes.mjs';
import { requestClose, startTrayHost } from './support/tray.mjs';
import { byRole, click, clickInRow, fill, waitForPath, waitForRows, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const releaseEnv = { LUMAQUILL_PAGE_RELEASE_GRACE_MS: '500' };
const isMainPage = (url) => url.startsWith(`${appOrigin}/`) && !url.includes('about.html');

// Closes the main window and waits until its page is gone from the engine.
async function closeUntilReleased(world, app) {
  const [window] = await waitUntil(async () => {
    const shown = await app.windowsTitled('LumaQuill');
    return shown.length > 0 && shown;
  }, { what: 'the main window on screen' });
  await requestClose(world, window.id);
  await waitUntil(async () => !(await app.pageUrls()).some(isMainPage), { what: 'the page to be released' });
}

// Opens the window from the tray and follows the new page.
async function reopen(app, item) {
  await item.activate();
  app.page = await app.waitForPage(isMainPage, 30_000);
  await app.page.waitForFunction(() => document.readyState === 'complete' && typeof window.lumaquill?.invoke === 'function');
  return app.page;
}

const fieldValue = (page, role, name) => page.$eval(byRole(role, name), (input) => input.value);

describe('a released page comes back as it was', { timeout: 240_000 }, () => {
  let world;
  let item;
  let app;
  before(async () => {
    world = await createWorld({ keyring: false });
    const tray = await startTrayHost(world);
    app = await world.launch({ env: releaseEnv });
    item = await tray.itemOf(app.process.pid);
    for (const [word, meaning] of [['apple', 'pomme'], ['hello', 'bonjour'], ['zebra', 'zèbre']]) {
      await app.invoke('add_word', { word, meaning, topic: 'French' });
    }
  });
  after(() => world?.close());

  test('the add-word fields keep their text', async () => {
    await app.page.reload();
    await waitForText(app.page, 'French');
    await fill(app.page, 'textbox', 'Word', 'merci');
    await fill(app.page, 'textbox', 'Meaning', 'thanks');
    await fill(app.page, 'textbox', 'Topic', 'Polite');

    await closeUntilReleased(world, app);
    const page = await reopen(app, item);

    assert.equal(new URL(page.url()).pathname, '/');
    await waitForText(page, 'French');
    assert.deepEqual(
      [await fieldValue(page, 'textbox', 'Word'), await fieldValue(page, 'textbox', 'Meaning'), await fieldValue(page, 'textbox', 'Topic')],
      ['merci', 'thanks', 'Polite'],
    );
    // The fields work as before: adding clears the word and the meaning.
    await click(page, 'button', 'Add Word');
    await waitForText(page, 'Polite');
    assert.equal(await fieldValue(page, 'textbox', 'Word'), '');
  });

  test("the topic page keeps its search, its sort and an open edit dialog's fields", async () => {
    const { page } = app;
    await click(page, 'link', 'French');
    await waitForPath(page, (pathname) => pathname === '/wordbook/1');
    await click(page, 'button', 'Meaning');
    await click(page, 'button', 'Meaning');
    await fill(page, 'textbox', 'Search words', 'l');
    await waitForRows(page, [['apple', 'pomme'], ['hello', 'bonjour']]);
    await clickInRow(page, 'hello', 'Edit word');
    const dialog = await page.waitForSelector('[role="dialog"]');
    const meaning = await dialog.waitForSelector(byRole('textbox', 'Meaning'));
    await meaning.click({ count: 3 });
    await meaning.type('salut');

    await closeUntilReleased(world, app);
    const returned = await reopen(app, item);

    assert.equal(new URL(returned.url()).pathname, '/wordbook/1');
    await waitForRows(returned, [['apple', 'pomme'], ['hello', 'bonjour']]);
    assert.equal(await fieldValue(returned, 'textbox', 'Search words'), 'l');
    assert.equal(await returned.$eval('th[aria-sort="descending"]', (th) => th.textContent), 'Meaning');
    const restored = await returned.waitForSelector('[role="dialog"]');
    assert.equal(await restored.$eval(byRole('textbox', 'Word'), (input) => input.value), 'hello');
    assert.equal(await restored.$eval(byRole('textbox', 'Meaning'), (input) => input.value), 'salut');
    await click(returned, 'button', 'Save');
    await waitForRows(returned, [['hello', 'salut'], ['apple', 'pomme']]);

    // Leaving the page and coming back starts it afresh, as it always did.
    await click(returned, 'link', 'Back to Words page');
    await click(returned, 'link', 'French');
    await waitForRows(returned, [['apple', 'pomme'], ['hello', 'salut'], ['zebra', 'zèbre']]);
    assert.equal(await fieldValue(returned, 'textbox', 'Search words'), '');
  });

  test('the window comes back where it was, at its size', async () => {
    const [shown] = await app.windowsTitled('LumaQuill');
    // As the desktop moves and sizes it, from outside the app.
    await run('xdotool', ['windowmove', '--sync', shown.id, '137', '91'], { env: world.env() });
    await run('xdotool', ['windowsize', '--sync', shown.id, '900', '650'], { env: world.env() });
    const place = async () => {
      const [window] = await app.windowsTitled('LumaQuill');
      return window && { x: window.x, y: window.y, width: window.width, height: window.height };
    };
    await waitUntil(async () => (await place())?.x === 137, { what: 'the window to move' });

    await closeUntilReleased(world, app);
    await reopen(app, item);

    await waitUntil(place, { what: 'the window on screen again' });
    assert.deepEqual(await place(), { x: 137, y: 91, width: 900, height: 650 });
  });
});

describe('the page state after a release', { timeout: 240_000 }, () => {
  // The update check's answer is held back, so the update is found at a chosen moment.
  async function startWithUpdateAfter(delayMs) {
    const world = await createWorld({ keyring: false });
    const tray = await startTrayHost(world);
    await world.accountServer.script({
      method: 'GET',
      path: '/app-configs',
      data: { latestVersion: '0.4.4', showNotification: true },
      delayMs,
    });
    const app = await world.launch({ env: releaseEnv });
    const item = await tray.itemOf(app.process.pid);
    return { world, app, item };
  }

  test('an update found while the page was released is announced when it comes back', async (t) => {
    const { world, app, item } = await startWithUpdateAfter(3_000);
    t.after(() => world.close());
    await closeUntilReleased(world, app);
    await waitUntil(async () => (await world.accountServer.requests()).some((request) => request.path.endsWith('/app-configs')), {
      what: 'the update check',
    });
    // The answer lands while the page is away.
    await new Promise((resolve) => setTimeout(resolve, 3_500));
    assert.equal((await app.pageUrls()).some(isMainPage), false);

    const page = await reopen(app, item);
    await waitForText(page, 'Update Available!');
  });

  test("the new page's listeners hear the core's events", async (t) => {
    const { world, app, item } = await startWithUpdateAfter(15_000);
    t.after(() => world.close());
    await closeUntilReleased(world, app);
    const page = await reopen(app, item);
    assert.equal(await app.invoke('get_pending_update'), null, 'the update must still be on its way: the machine is too slow for this test');

    await page.waitForSelector('::-p-text(Update Available!)', { timeout: 60_000 });
  });
});
