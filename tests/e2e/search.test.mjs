// The header's search in the real app: reached from any page with the keyboard, across topics,
// case- and accent-blind, the equal word first and meanings last, and a found word edited in its
// dialog.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { click, saveScreenshot, waitForPath, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const timeout = 15_000;

const words = [
  ['café', 'coffee; a small restaurant', 'French'],
  ['cafetière', 'a coffee pot', 'French'],
  ['Kaffeehaus', 'a Café', 'German'],
  ['日本語', 'the Japanese language', 'Japanese'],
  ['שָׁלוֹם', 'peace; hello', 'Hebrew'],
];

// The found words as shown: [word, topic, meaning] per option.
async function shownResults(page) {
  return page.$$eval('[role="option"]', (options) =>
    options.map((option) => {
      const [head, meaning] = option.children;
      const [word, topic] = head.children;
      return [word.textContent, topic.textContent, meaning.textContent];
    }),
  );
}

async function waitForResults(page, expected) {
  let shown;
  try {
    await page.waitForFunction(
      async (wanted) => {
        const options = [...document.querySelectorAll('[role="option"]')];
        return JSON.stringify(options.map((option) => option.children[0].children[0].textContent)) === wanted;
      },
      { timeout },
      JSON.stringify(expected),
    );
  } catch (error) {
    shown = await shownResults(page);
    throw new Error(`${error.message}: expected ${JSON.stringify(expected)}, shown ${JSON.stringify(shown)}`);
  }
}

const searchFieldFocused = () => document.activeElement?.getAttribute('aria-label') === 'Search all words';

describe('searching all words', { timeout: 240_000 }, () => {
  let world;
  let app;
  let page;
  before(async () => {
    world = await createWorld({ keyring: false });
    app = await world.launch();
    page = app.page;
    const rows = words.map(([word, meaning, topic]) => ({ word, meaning, topic }));
    assert.deepEqual(await app.invoke('import_words', { rows }), { added: words.length, skipped: 0 });
    await page.reload();
    await waitForText(page, 'Japanese');
  });
  after(() => world?.close());

  test('slash reaches the field and typing lists the words of every topic with the match marked', async () => {
    await page.keyboard.press('/');
    await page.waitForFunction(searchFieldFocused, { timeout });
    await page.keyboard.type('CAFE');

    await waitForResults(page, ['café', 'cafetière', 'Kaffeehaus']);
    assert.deepEqual(await shownResults(page), [
      ['café', 'French', 'coffee; a small restaurant'],
      ['cafetière', 'French', 'a coffee pot'],
      ['Kaffeehaus', 'German', 'a Café'],
    ]);
    assert.deepEqual(
      await page.$$eval('[role="option"] mark', (marks) => marks.map((mark) => mark.textContent)),
      ['café', 'cafe', 'Café'],
    );
    await saveScreenshot(app, 'search');
  });

  test('Enter opens the first word in the edit dialog, and the edit is found', async () => {
    await page.keyboard.press('Enter');
    const dialog = await page.waitForSelector('[role="dialog"]', { timeout });
    assert.equal(await dialog.$eval('h3', (heading) => heading.textContent), 'Edit Word');
    const fields = await dialog.$$eval('input', (inputs) => inputs.map((input) => input.value));
    assert.deepEqual(fields, ['café', 'coffee; a small restaurant']);

    const meaning = await dialog.waitForSelector('::-p-aria([name="Meaning"][role="textbox"])');
    await meaning.click({ count: 3 });
    await meaning.type('a place for coffee');
    await click(page, 'button', 'Save');
    await page.waitForFunction(() => !document.querySelector('[role="dialog"]'), { timeout });

    const found = await app.invoke('search_words', { query: 'place', limit: null });
    assert.deepEqual(
      found.map(({ word, meaning: text }) => [word, text]),
      [['café', 'a place for coffee']],
    );
  });

  test('Ctrl+K reaches the field from another page; Esc clears it', async () => {
    await click(page, 'link', 'Settings');
    await waitForPath(page, (pathname) => pathname === '/settings');
    await page.keyboard.down('Control');
    await page.keyboard.press('k');
    await page.keyboard.up('Control');
    await page.waitForFunction(searchFieldFocused, { timeout });

    await page.keyboard.type('語');
    await waitForResults(page, ['日本語']);
    await page.keyboard.type(' zzz');
    await waitForText(page, 'No word matches "語 zzz"');

    await page.keyboard.press('Escape');
    await page.waitForFunction(
      () => document.querySelector('[aria-label="Search all words"]').value === '' && !document.querySelector('[role="option"]'),
      { timeout },
    );
    assert.equal(await page.evaluate(searchFieldFocused), false);
  });
});
