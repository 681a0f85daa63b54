// The words and topic pages in the real app: one user's road from an empty list to an edited one.
// The steps build on each other, so they share one app.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { click, clickInRow, fill, saveScreenshot, switchState, waitForPath, waitForRows, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

describe('words and topics', { timeout: 240_000 }, () => {
  let world;
  let app;
  let page;
  before(async () => {
    world = await createWorld({ keyring: false });
    app = await world.launch();
    page = app.page;
  });
  after(() => world?.close());

  test('an empty list invites the first word', async () => {
    await waitForText(page, 'No topics yet. Add a word to create your first topic.');
  });

  test('adding a word under a new topic shows its card switched off', async () => {
    await fill(page, 'textbox', 'Word', '  hello ');
    await fill(page, 'textbox', 'Meaning', 'bonjour');
    await fill(page, 'textbox', 'Topic', 'French');
    await click(page, 'button', 'Add Word');

    assert.equal(await switchState(page, 'French'), false);
    assert.equal(await page.$eval('::-p-aria([name="Word"][role="textbox"])', (input) => input.value), '');
    assert.equal(await page.$eval('::-p-aria([name="Topic"][role="textbox"])', (input) => input.value), 'French');
    assert.deepEqual(await app.invoke('get_topics'), [{ id: 1, topic: 'French', is_active: false }]);
  });

  test('the switch turns the topic on for reminders', async () => {
    for (const [word, meaning] of [['zebra', 'zèbre'], ['apple', 'pomme']]) {
      await fill(page, 'textbox', 'Word', word);
      await fill(page, 'textbox', 'Meaning', meaning);
      await click(page, 'button', 'Add Word');
      await page.waitForFunction(() => document.querySelector('input[aria-labelledby]')?.value === '');
    }
    await click(page, 'switch', 'French');
    await page.waitForFunction(() => document.querySelector('input[role="switch"]')?.checked === true);
    assert.deepEqual(await app.invoke('get_topics'), [{ id: 1, topic: 'French', is_active: true }]);
    await saveScreenshot(app, 'words');
  });

  test('the topic page lists its words, searches and sorts them', async () => {
    await click(page, 'link', 'French');
    await waitForPath(page, (pathname) => pathname === '/wordbook/1');
    await waitForText(page, 'French');
    await waitForRows(page, [['apple', 'pomme'], ['hello', 'bonjour'], ['zebra', 'zèbre']]);

    await fill(page, 'textbox', 'Search words', 'ze');
    await waitForRows(page, [['zebra', 'zèbre']]);
    await fill(page, 'textbox', 'Search words', 'no such word');
    await waitForText(page, 'No words match your search.');
    await fill(page, 'textbox', 'Search words', '');
    await waitForRows(page, [['apple', 'pomme'], ['hello', 'bonjour'], ['zebra', 'zèbre']]);

    await click(page, 'button', 'Word');
    await waitForRows(page, [['zebra', 'zèbre'], ['hello', 'bonjour'], ['apple', 'pomme']]);
    await click(page, 'button', 'Meaning');
    await waitForRows(page, [['hello', 'bonjour'], ['apple', 'pomme'], ['zebra', 'zèbre']]);
    await saveScreenshot(app, 'topic');
  });

  test('a word is edited in its dialog', async () => {
    await clickInRow(page, 'hello', 'Edit word');
    const dialog = await page.waitForSelector('[role="dialog"]');
    assert.equal(await dialog.$eval('h3', (heading) => heading.textContent), 'Edit Word');
    const meaning = await dialog.waitForSelector('::-p-aria([name="Meaning"][role="textbox"])');
    await meaning.click({ count: 3 });
    await meaning.type('  salut ');
    await saveScreenshot(app, 'edit-word');
    await click(page, 'button', 'Save');
    await waitForRows(page, [['apple', 'pomme'], ['hello', 'salut'], ['zebra', 'zèbre']]);
  });

  test('a word is deleted after confirmation', async () => {
    await clickInRow(page, 'zebra', 'Delete word');
    await waitForText(page, 'Delete "zebra"? This can\'t be undone.');
    await saveScreenshot(app, 'delete-word');
    await click(page, 'button', 'Delete');
    await waitForRows(page, [['apple', 'pomme'], ['hello', 'salut']]);
    const words = await app.invoke('get_words', { params: { topicId: 1, sortField: 'word', sortDirection: 'asc', search: null } });
    assert.deepEqual(words.map(({ word, meaning }) => [word, meaning]), [['apple', 'pomme'], ['hello', 'salut']]);
  });
});
