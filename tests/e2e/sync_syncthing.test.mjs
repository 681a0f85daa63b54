// Two computers' LumaQuills kept the same through a folder that two real Syncthing daemons keep in
// step: words added, edited and deleted on either side travel to the other, and with a passphrase
// nothing of a word reaches the shared folder. Runs only in a network namespace with only
// loopback (as the test command runs it), where neither daemon can reach beyond the machine.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { inflateSync } from 'node:zlib';

import { waitUntil } from './support/processes.mjs';
import { canRunSyncthing, startSyncthingPair } from './support/syncthing.mjs';
import { createWorld } from './support/world.mjs';

const skip = !(await canRunSyncthing()) && 'needs syncthing and a network namespace with only loopback';

// One computer: a world of its own (display, bus, keyring, data home, runtime folder) and its app.
async function startComputer(name) {
  const world = await createWorld({ accountServer: false });
  const app = await world.launch();
  return { name, world, app };
}

function syncTo(computer, folder, passphrase = null) {
  return computer.app.invoke('update_sync_options', {
    options: { target: { kind: 'folder', path: folder }, deviceName: computer.name, intervalMinutes: 5, password: null, passphrase },
  });
}

// Every word of every topic as "topic: word = meaning", sorted.
async function wordsOf(computer) {
  const lines = [];
  for (const topic of await computer.app.invoke('get_topics')) {
    const params = { topicId: topic.id, sortField: 'word', sortDirection: 'asc', search: null };
    for (const word of await computer.app.invoke('get_words', { params })) {
      lines.push(`${topic.topic}: ${word.word} = ${word.meaning}`);
    }
  }
  return lines.sort();
}

async function wordId(computer, text) {
  for (const topic of await computer.app.invoke('get_topics')) {
    const params = { topicId: topic.id, sortField: 'word', sortDirection: 'asc', search: null };
    const found = (await computer.app.invoke('get_words', { params })).find((word) => word.word === text);
    if (found) return found.id;
  }
  throw new Error(`${computer.name} has no word ${text}`);
}

// Every file below `dir`, at any depth.
function filesBelow(dir) {
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.join(entry.path ?? entry.parentPath, entry.name));
}

// A file's bytes as they lie, and inflated too where a change file's body is plainly compressed
// (after its first line, Qt's four-byte length and a zlib stream): a word may hide in either.
function readableForms(file) {
  const bytes = readFileSync(file);
  const body = bytes.subarray(bytes.indexOf(10) + 1 + 4);
  try {
    return [bytes, inflateSync(body)];
  } catch {
    return [bytes];
  }
}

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

  // Syncs both computers, again and again while Syncthing carries the files across, until each
  // lists exactly `expected`.
  async function untilBothList(expected) {
    let seen;
    try {
      await waitUntil(
        async () => {
          for (const computer of [home, work]) await computer.app.invoke('sync_now');
          seen = { home: await wordsOf(home), work: await wordsOf(work) };
          return JSON.stringify(seen.home) === JSON.stringify(expected) && JSON.stringify(seen.work) === JSON.stringify(expected);
        },
        { timeoutMs: 90_000, intervalMs: 500, what: 'both computers to list the same words' },
      );
    } catch (error) {
      assert.deepEqual(seen, { home: expected, work: expected }, error.message);
    }
  }

  test('a word added on one computer appears on the other', async () => {
    await syncTo(home, pair.a);
    await syncTo(work, pair.b);
    await home.app.invoke('add_word', { word: 'Hund', meaning: 'dog', topic: 'German' });
    await untilBothList(['German: Hund = dog']);
  });

  test('an edit on one computer and a delete on the other both travel', async () => {
    await work.app.invoke('add_word', { word: 'Katze', meaning: 'cat', topic: 'German' });
    await untilBothList(['German: Hund = dog', 'German: Katze = cat']);

    await home.app.invoke('update_word', { id: await wordId(home, 'Hund'), word: 'Hund', meaning: 'a dog' });
    await work.app.invoke('delete_word', { id: await wordId(work, 'Katze') });
    await untilBothList(['German: Hund = a dog']);
  });

  test('with a passphrase, words travel and no byte of the shared folder holds one', async () => {
    const sealed = { a: path.join(pair.a, 'sealed'), b: path.join(pair.b, 'sealed') };
    mkdirSync(sealed.a);
    mkdirSync(sealed.b);
    await syncTo(home, sealed.a, 'four words no dictionary');
    // The passphrase's salt travels in format.json; the second computer joins once it is there.
    await waitUntil(() => filesBelow(sealed.b).some((file) => file.endsWith('format.json')), {
      timeoutMs: 60_000,
      what: 'format.json to reach the other folder',
    });
    await assert.rejects(syncTo(work, sealed.b, 'a wrong guess'), /wrong passphrase for this sync target/);
    await syncTo(work, sealed.b, 'four words no dictionary');

    const canary = { word: 'Kanarienvogel', meaning: 'a small yellow songbird', topic: 'Vögel' };
    await home.app.invoke('add_word', canary);
    await untilBothList(['German: Hund = a dog', 'Vögel: Kanarienvogel = a small yellow songbird']);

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
