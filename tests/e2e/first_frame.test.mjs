// The window's first frame, drawn before the page's script has run, takes typing and clicks that
// the live page then keeps. The script is slowed (the engine's CPU throttling) so that the typing
// most likely starts in the frame and goes on across the take-over; the test expects the same
// whenever the page takes over.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { appOrigin } from './support/app.mjs';
import { byRole } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const timeout = 60_000;
const wordField = 'input[placeholder="e.g. hello"]';

describe('the first frame', { timeout: 240_000 }, () => {
  let world;
  let app;
  before(async () => {
    world = await createWorld({ keyring: false });
    app = await world.launch({ page: false });
  });
  after(() => world?.close());

  test('what is typed into the window as soon as it is drawn is all kept, and its add goes through', async () => {
    const page = await app.waitForPage((url) => url.startsWith(`${appOrigin}/`), timeout);
    const session = await page.target().createCDPSession();
    await session.send('Emulation.setCPUThrottlingRate', { rate: 20 });
    // The page's document once more, this time with its script slowed down.
    await page.evaluate(() => {
      window.previousDocument = true;
      setTimeout(() => location.reload(), 0);
    });
    await page.waitForFunction((field) => !window.previousDocument && document.querySelector(field), { timeout, polling: 'mutation' }, wordField);
    const drawnAs = await page.evaluate(() => (document.querySelector('[data-frame]') ? 'frame' : 'live page'));

    await page.type(wordField, 'serendipity', { delay: 15 });
    await page.keyboard.press('Tab');
    await page.keyboard.type('a happy chance', { delay: 15 });
    // Enter submits the add form: a click on "Add Word", which the frame holds back.
    await page.keyboard.press('Enter');
    await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    console.log(`typing started in the ${drawnAs}`);

    await page.waitForFunction(() => document.getElementById('root')?.dataset.live === 'true', { timeout });
    await page.waitForSelector(byRole('link', 'general'), { timeout });
    const words = await page.evaluate(() =>
      window.lumaquill.invoke('get_words', { params: { topicId: 1, sortField: 'word', sortDirection: 'asc', search: null } }),
    );
    assert.deepEqual(
      words.map(({ word, meaning }) => [word, meaning]),
      [['serendipity', 'a happy chance']],
    );
    // The caret stays where the typing ended.
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('placeholder')), 'e.g. bonjour');
  });
});
