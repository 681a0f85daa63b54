// Computers for sync tests: each a world of its own with its LumaQuill, and what two of them are
// compared by.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { inflateSync } from 'node:zlib';

import { waitUntil } from './processes.mjs';
import { createWorld } from './world.mjs';

// One computer: a world of its own (display, bus, keyring, data home, runtime folder) and its app.
export async function startComputer(name) {
  const world = await createWorld({ accountServer: false });
  const app = await world.launch();
  return { name, world, app };
}

export function syncTo(computer, target, { password = null, passphrase = null } = {}) {
  return computer.app.invoke('update_sync_options', {
    options: { target, deviceName: computer.name, intervalMinutes: 5, password, passphrase },
  });
}

// Every word of every topic as "topic: word = meaning", sorted.
export async function wordsOf(computer) {
  const lines = [];
  for (const topic of await computer.app.invoke('get_topics')) {
    const params = { topicId: topic.id, sortField: 'word', sortDirection: 'asc', search: null };
    for (const word of await computer.app.invoke('get_words', { params })) {
      lines.push(`${topic.topic}: ${word.word} = ${word.meaning}`);
    }
  }
  return lines.sort();
}

export async function wordId(computer, text) {
  for (const topic of await computer.app.invoke('get_topics')) {
    const params = { topicId: topic.id, sortField: 'word', sortDirection: 'asc', search: null };
    const found = (await computer.app.invoke('get_words', { params })).find((word) => word.word === text);
    if (found) return found.id;
  }
  throw new Error(`${computer.name} has no word ${text}`);
}

// Every file below `dir`, at any depth.
export function filesBelow(dir) {
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.join(entry.path ?? entry.parentPath, entry.name));
}

// A file's bytes as they lie, and inflated too where a change file's body is plainly compressed
// (after its first line, Qt's four-byte length and a zlib stream): a word may hide in either.
export function readableForms(file) {
  const bytes = readFileSync(file);
  const body = bytes.subarray(bytes.indexOf(10) + 1 + 4);
  try {
    return [bytes, inflateSync(body)];
  } catch {
    return [bytes];
  }
}

// Syncs the computers, again and again while the files travel, until each lists exactly
// `expected`.
export async function untilBothList(computers, expected) {
  let seen;
  try {
    await waitUntil(
      async () => {
        for (const computer of computers) await computer.app.invoke('sync_now');
        seen = await Promise.all(computers.map(wordsOf));
        return seen.every((words) => JSON.stringify(words) === JSON.stringify(expected));
      },
      { timeoutMs: 90_000, intervalMs: 500, what: 'the computers to list the same words' },
    );
  } catch (error) {
    assert.deepEqual(seen, computers.map(() => expected), error.message);
  }
}
