// A long topic's list in the real engine, which draws only the rows in view: the keyboard's
// Ctrl+End reaches its last word at once, though rows are measured only as they come into view.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { waitUntil } from './support/processes.mjs';
import { click, waitForPath } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const WORDS = 5_000;

// The drawn row lowest in the window, by its place in the list, and whether the window shows
// the page's end.
function bottomOfWindow(page) {
  return page.evaluate(() => {
    const inView = [...document.querySelectorAll('tbody tr[aria-rowindex]')].filter(
      (row) => row.getBoundingClientRect().bottom <= window.innerHeight,
    );
    const root = document.documentElement;
    return {
      lastRow: Math.max(...inView.map((row) => Number(row.getAttribute('aria-rowindex')))),
      atEnd: window.scrollY + window.innerHeight >= root.scrollHeight - 1,
    };
  });
}

describe('a long topic', { timeout: 240_000 }, () => {
  let world;
  let app;
  before(async () => {
    world = await createWorld({ keyring: false });
    app = await world.launch();
    // Words and meanings of varied lengths, numbered so that the sort by word keeps this order.
    const rows = Array.from({ length: WORDS }, (_, index) => ({
      word: `word ${String(index + 1).padStart(4, '0')}`,
      meaning: `meaning ${index + 1}${index % 7 === 0 ? ' with a few more words in it' : ''}`,
      topic: 'Long',
    }));
    assert.deepEqual(await app.invoke('import_words', { rows }), { added: WORDS, skipped: 0 });
    await app.page.reload();
  });
  after(() => world?.close());

  test('the first Ctrl+End shows the last word', async () => {
    const { page } = app;
    await click(page, 'link', 'Long');
    await waitForPath(page, (pathname) => pathname.startsWith('/wordbook/'));
    await page.waitForSelector('tbody tr[aria-rowindex="2"]');

    await page.keyboard.down('Control');
    await page.keyboard.press('End');
    await page.keyboard.up('Control');

    // The header row is row 1: the last word is row WORDS + 1.
    let shown;
    try {
      await waitUntil(async () => {
        shown = await bottomOfWindow(page);
        return shown.lastRow === WORDS + 1 && shown.atEnd;
      }, { what: 'the last word at the bottom of the window' });
    } catch (error) {
      throw new Error(`${error.message}: ${JSON.stringify(shown)}`);
    }
    assert.equal(await page.$eval(`tbody tr[aria-rowindex="${WORDS + 1}"] td`, (cell) => cell.textContent), `word ${WORDS}`);
  });
});
