// Looking up a meaning in the real app, from a real dictd with a dictionary made by the test.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { startDictd } from './support/dictd.mjs';
import { byRole, click, fill, saveScreenshot, waitForNoText, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const fieldValue = (page, name) => page.$eval(byRole('textbox', name), (input) => input.value);

describe('looking up a meaning', { timeout: 180_000 }, () => {
  let world;
  let dictd;
  let app;
  let page;
  before(async () => {
    world = await createWorld({ keyring: false, accountServer: false });
    dictd = await startDictd(world, [
      {
        name: 'english',
        title: 'Test English Dictionary',
        entries: [
          [
            'serendipity',
            'n 1: the faculty of making fortunate discoveries by accident 2: a happy chance that leads to finding something good without looking for it',
          ],
        ],
      },
      { name: 'french', title: 'Test English-French', entries: [['serendipity', 'sérendipité']] },
    ]);
    app = await world.launch();
    page = app.page;
  });
  after(async () => {
    await world?.close();
    dictd?.remove();
  });

  test('Settings tests the server and keeps it', async () => {
    await click(page, 'link', 'Settings');
    await waitForText(page, 'Dictionary');
    await fill(page, 'textbox', 'Server', dictd.server);
    await click(page, 'button', 'Test');
    await waitForText(page, 'Test English-French');
    await click(page, 'button', 'Save Dictionary Settings');
    await waitForText(page, 'Dictionary settings saved');
    assert.deepEqual(await app.invoke('get_lookup_options'), { server: dictd.server, database: '*' });
  });

  test('Look up lists the definitions by dictionary and fills Meaning with the chosen one', async () => {
    await click(page, 'link', 'Words');
    await fill(page, 'textbox', 'Word', 'serendipity');
    await click(page, 'button', 'Look up');
    await waitForText(page, 'Choose a meaning for "serendipity":');
    await waitForText(page, 'whole entry');
    await waitForNoText(page, 'Dictionary settings saved');
    await saveScreenshot(app, 'look-up');

    await click(page, 'button', 'n 1 the faculty of making fortunate discoveries by accident');
    assert.equal(await fieldValue(page, 'Meaning'), 'the faculty of making fortunate discoveries by accident');

    await click(page, 'button', 'Look up');
    await click(page, 'button', 'sérendipité');
    assert.equal(await fieldValue(page, 'Meaning'), 'sérendipité');
    await click(page, 'button', 'Add Word');
    await page.waitForFunction(() => document.querySelector('input[aria-labelledby]')?.value === '');
    const [word] = await app.invoke('get_words', { params: { topicId: 1, sortField: 'word', sortDirection: 'asc', search: null } });
    assert.equal(word.meaning, 'sérendipité');
  });
});
