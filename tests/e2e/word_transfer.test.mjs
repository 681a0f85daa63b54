// Importing a word file through the Words page's file chooser and exporting a topic through the
// native "Save as" dialog, in the real app. The dialog is driven as a user would: the file name
// typed with xdotool, then Enter.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { run, waitUntil } from './support/processes.mjs';
import { click, saveScreenshot, waitForNoText, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

// CRLF, a byte order mark, a header row, a quoted field with a comma, quotes and a line break,
// right-to-left text, an emoji and one line without a word.
const importFile = [
  '\ufeffword,meaning,topic',
  'chat,"cat, ""a pet""",animals',
  'שלום,"peace\nhello",greetings',
  ',no word,animals',
  'chien 🐕,dog,animals',
  '',
].join('\r\n');

// Where the notice of `text` is drawn, against the header and the page's switches.
function noticePlacement(page, text) {
  return page.evaluate((wanted) => {
    const toast = [...document.querySelectorAll('.Toastify__toast')].find((element) => element.textContent.includes(wanted));
    const box = toast.getBoundingClientRect();
    const overlaps = (other) =>
      box.left < other.right && other.left < box.right && box.top < other.bottom && other.top < box.bottom;
    return {
      withinHeader: box.bottom <= document.querySelector('nav').getBoundingClientRect().bottom,
      coveredSwitches: [...document.querySelectorAll('main [role="switch"]')].filter((control) => overlaps(control.getBoundingClientRect())).length,
      centre: { x: box.left + box.width / 2, y: box.top + box.height / 2 },
    };
  }, text);
}

describe('import and export', { timeout: 240_000 }, () => {
  let world;
  let app;
  let page;
  before(async () => {
    world = await createWorld({ keyring: false, accountServer: false });
    app = await world.launch();
    page = app.page;
  });
  after(() => world?.close());

  test('a file chosen in the import dialog adds its words and topics', async () => {
    const file = path.join(world.root, 'my words.csv');
    writeFileSync(file, importFile);

    await click(page, 'button', 'Import…');
    const input = await page.waitForSelector('input[type="file"]');
    await input.uploadFile(file);
    await waitForText(page, 'Line 5: no word'); // the quoted line break makes line 3 two lines
    await saveScreenshot(app, 'import');
    await click(page, 'button', 'Import 3 words');
    await waitForText(page, 'Added 3 words');
    await page.waitForSelector('a[href="/wordbook/1"]');
    // The notice covers none of the page's controls that the import changed, and goes on time
    // even under the pointer.
    const notice = await noticePlacement(page, 'Added 3 words');
    assert.deepEqual([notice.withinHeader, notice.coveredSwitches], [true, 0]);
    await page.mouse.move(notice.centre.x, notice.centre.y);
    await waitForNoText(page, 'Added 3 words');

    assert.deepEqual(await app.invoke('get_topics'), [
      { id: 1, topic: 'animals', is_active: false },
      { id: 2, topic: 'greetings', is_active: false },
    ]);
    const words = await app.invoke('export_words', { topicId: null });
    assert.deepEqual(
      words.map((w) => [w.word, w.meaning, w.topic]),
      [
        ['chat', 'cat, "a pet"', 'animals'],
        ['chien 🐕', 'dog', 'animals'],
        ['שלום', 'peace\nhello', 'greetings'],
      ],
    );
  });

  test('a topic exported as TSV is saved where the Save as dialog says', async () => {
    const target = path.join(world.root, 'animals export.tsv');
    await click(page, 'link', 'animals');
    await click(page, 'button', 'Export…');
    await page.waitForFunction(() => document.querySelector('select')?.value === '1');
    await click(page, 'radio', 'TSV (tab-separated)');
    await click(page, 'button', 'Save as…');

    const dialog = await waitUntil(async () => (await app.windowsTitled('Save as'))[0], { what: 'the Save as dialog' });
    const env = world.env();
    await run('xdotool', ['windowfocus', '--sync', dialog.id], { env });
    await run('xdotool', ['key', '--clearmodifiers', 'ctrl+a'], { env });
    await run('xdotool', ['type', '--delay', '10', target], { env });
    await run('xdotool', ['key', 'Return'], { env });

    const expected = '\ufeffword\tmeaning\ttopic\r\nchat\t"cat, ""a pet"""\tanimals\r\nchien 🐕\tdog\tanimals';
    await waitUntil(() => existsSync(target) && readFileSync(target, 'utf8') === expected, {
      what: 'the saved file',
    });
  });

  test('a download started by another window is refused without a dialog', async () => {
    await click(page, 'button', 'About LumaQuill');
    const about = await app.waitForPage((url) => url.endsWith('/about.html'));
    await about.waitForFunction(() => document.readyState === 'complete');
    await about.evaluate(() => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob(['not from the main window']));
      link.download = 'other.txt';
      link.click();
    });
    // Nothing to wait for when it works: give a dialog time to show up, then look.
    await new Promise((resolve) => setTimeout(resolve, 2_000));
    assert.deepEqual(await app.windowsTitled('Save as'), []);
  });
});
