// Two computers' LumaQuills kept the same through a folder that two real Syncthing daemons keep in
// step: words added, edited and deleted on either side travel to the other, and with a passphrase
// nothing of a word reaches the shared folder. Runs only in a network namespace with only
// loopback (as the test command runs it), where neither daemon can reach beyond the machine.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { waitUntil } from './support/processes.mjs';
import { filesBelow, readableForms, startComputer, syncTo, untilBothList, wordId } from './support/sync_computers.mjs';
import { canRunSyncthing, startSyncthingPair } from './support/syncthing.mjs';
import { click, saveScreenshot, waitForText } from './support/ui.mjs';

const skip = !(await canRunSyncthing()) && 'needs syncthing and a network namespace with only loopback';

describe('two computers through Syncthing', { skip, timeout: 600_000 }, () => {
  let pair;
  let home;
  let work;
  before(async () => {
    pair = await startSyncthingPair();
    home = await startComputer('home');
    work = await startComputer('work');
  });
  after(async () => {
    for (const computer of [home, work]) await computer?.world.close();
    await pair?.stop();
  });

  test('a word added on one computer appears on the other', async () => {
    await syncTo(home, { kind: 'folder', path: pair.a });
    await syncTo(work, { kind: 'folder', path: pair.b });
    await home.app.invoke('add_word', { word: 'Hund', meaning: 'dog', topic: 'German' });
    await untilBothList([home, work], ['German: Hund = dog']);
    // The other computer's open words page shows the new topic without a reload.
    await waitForText(work.app.page, 'German');
  });

  test('an edit on one computer and a delete on the other both travel', async () => {
    await work.app.invoke('add_word', { word: 'Katze', meaning: 'cat', topic: 'German' });
    await untilBothList([home, work], ['German: Hund = dog', 'German: Katze = cat']);

    await home.app.invoke('update_word', { id: await wordId(home, 'Hund'), word: 'Hund', meaning: 'a dog' });
    await work.app.invoke('delete_word', { id: await wordId(work, 'Katze') });
    await untilBothList([home, work], ['German: Hund = a dog']);
  });

  test("the Sync card tells when it last synced and how many computers share the words", async () => {
    await click(home.app.page, 'link', 'Settings');
    await waitForText(home.app.page, '2 computers');
    await home.app.page.evaluate(() => [...document.querySelectorAll('h2')].find((heading) => heading.textContent === 'Sync').scrollIntoView());
    await saveScreenshot(home.app, 'sync');
  });

  test('with a passphrase, words travel and no byte of the shared folder holds one', async () => {
    const sealed = { a: path.join(pair.a, 'sealed'), b: path.join(pair.b, 'sealed') };
    mkdirSync(sealed.a);
    mkdirSync(sealed.b);
    await syncTo(home, { kind: 'folder', path: sealed.a }, { passphrase: 'four words no dictionary' });
    // The passphrase's salt travels in format.json; the second computer joins once it is there.
    await waitUntil(() => filesBelow(sealed.b).some((file) => file.endsWith('format.json')), {
      timeoutMs: 60_000,
      what: 'format.json to reach the other folder',
    });
    await assert.rejects(syncTo(work, { kind: 'folder', path: sealed.b }, { passphrase: 'a wrong guess' }), /wrong passphrase for this sync target/);
    await syncTo(work, { kind: 'folder', path: sealed.b }, { passphrase: 'four words no dictionary' });

    const canary = { word: 'Kanarienvogel', meaning: 'a small yellow songbird', topic: 'Vögel' };
    await home.app.invoke('add_word', canary);
    await untilBothList([home, work], ['German: Hund = a dog', 'Vögel: Kanarienvogel = a small yellow songbird']);

    // The scan finds a word where one is written plainly: in the first, unencrypted target.
    const plain = filesBelow(path.join(pair.b, 'LumaQuill')).flatMap(readableForms);
    assert.ok(plain.some((bytes) => bytes.includes(Buffer.from('Hund'))), 'the plain target shows no word');

    const files = [...filesBelow(sealed.a), ...filesBelow(sealed.b)];
    assert.ok(files.some((file) => file.includes(`${path.sep}devices${path.sep}`)), 'no change file was written');
    for (const file of files) {
      for (const bytes of readableForms(file)) {
        for (const text of [canary.word, canary.meaning, canary.topic, 'Kanarien', 'songbird']) {
          assert.equal(bytes.includes(Buffer.from(text)), false, `${file} holds "${text}"`);
        }
      }
    }
  });
});
