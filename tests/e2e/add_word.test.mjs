// `lumaquill --add-word`: a word from the command line, the desktop's selection or the clipboard,
// for a LumaQuill that is not running yet and for one that runs. The steps build on each other.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { run } from './support/processes.mjs';
import { byRole, click, waitForPath } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const fieldValue = (page, name) => page.$eval(byRole('textbox', name), (input) => input.value);

// Once Word holds `word` and the focus is in Meaning, as the request promises.
async function waitForWordToAdd(page, word) {
  await page.waitForFunction(
    (expected) => {
      const field = (name) =>
        [...document.querySelectorAll('input[aria-labelledby]')].find(
          (input) => document.getElementById(input.getAttribute('aria-labelledby'))?.textContent === name,
        );
      return field('Word')?.value === expected && document.activeElement === field('Meaning');
    },
    { timeout: 15_000 },
    word,
  );
}

describe('adding a word from anywhere', { timeout: 240_000 }, () => {
  let world;
  let app;
  let page;
  before(async () => {
    world = await createWorld({ keyring: false, accountServer: false });
  });
  after(() => world?.close());

  // xclip keeps serving what it was given until another client takes the selection over.
  async function select(selection, text) {
    const result = await run('sh', ['-c', `printf '%s' "$0" | xclip -selection ${selection} >/dev/null 2>&1`, text], { env: world.env() });
    assert.equal(result.code, 0, result.stderr);
  }

  async function addWord(args, env = {}) {
    const later = world.startApp({ args: ['--add-word', ...args], env });
    const { code } = await later.waitForExit(30_000);
    assert.equal(code, 0, later.output());
  }

  test('a first start with a text opens the words page with it, ready for its meaning', async () => {
    app = await world.launch({ args: ['--add-word', '  serendipity \n'] });
    page = app.page;
    await waitForWordToAdd(page, 'serendipity');
  });

  test('a later start takes the selected text, from any page, and exits 0', async () => {
    // Leaving the words page leaves its form empty.
    await click(page, 'link', 'Settings');
    await waitForPath(page, (pathname) => pathname === '/settings');
    await select('primary', '\tephemeral  ');
    await select('clipboard', 'not this one');

    await addWord([]);
    await waitForPath(page, (pathname) => pathname === '/');
    await waitForWordToAdd(page, 'ephemeral');
  });

  test('the clipboard when nothing is selected, and a word in the form is replaced only when the user agrees', async () => {
    await select('primary', '   ');
    await select('clipboard', 'lucid');
    await addWord([]);
    await page.waitForSelector(byRole('dialog', 'Replace the word?'), { timeout: 15_000 });
    assert.match(await page.$eval(byRole('dialog', 'Replace the word?'), (dialog) => dialog.textContent), /Replace "ephemeral" with "lucid"\?/);
    await click(page, 'button', 'Keep');
    assert.equal(await fieldValue(page, 'Word'), 'ephemeral');

    await addWord(['quixotic']);
    await click(page, 'button', 'Replace');
    await waitForWordToAdd(page, 'quixotic');
  });

  // The engine refuses root with its sandbox on, but a start that hands over starts no engine.
  test('as root with the engine\'s sandbox on, a later start still hands its word over', {
    skip: process.getuid() !== 0 && 'only root meets the refusal',
  }, async () => {
    await addWord(['placid'], { QTWEBENGINE_DISABLE_SANDBOX: undefined });
    await click(page, 'button', 'Replace');
    await waitForWordToAdd(page, 'placid');
  });
});

describe('adding a word while LumaQuill runs in the tray without a page', { timeout: 180_000 }, () => {
  let world;
  after(() => world?.close());

  test('the page made for the shown window takes the word when it loads', async () => {
    world = await createWorld({ keyring: false, accountServer: false });
    const app = await world.launch({ args: ['--background'], page: false });
    assert.deepEqual(await app.pageUrls(), []);

    const later = world.startApp({ args: ['--add-word', 'lucid'] });
    assert.equal((await later.waitForExit(30_000)).code, 0, later.output());
    await app.attachMainPage();
    await waitForWordToAdd(app.page, 'lucid');
  });
});
