// Reminders that pick words by memory, graded from the notification itself, in the real app
// against the recording notification server; and grades that outlast a killed process. The test
// build's minute lasts a second.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { run, waitUntil } from './support/processes.mjs';
import { query } from './support/sqlite.mjs';
import { createWorld } from './support/world.mjs';

const gradeButtons = ['knew', 'I knew it', 'forgot', 'I forgot'];
const nowSeconds = () => Math.floor(Date.now() / 1000);
const toSeconds = (time) => Date.parse(time) / 1000;
const pick = ({ summary, body, actions }) => ({ summary, body, actions });

// One word, in a switched-on topic, and reminders by due order in `mode`; answers the word's id.
async function dueWord(app, mode) {
  await app.invoke('add_word', { word: 'Hund', meaning: 'a dog', topic: 'animals' });
  await app.invoke('toggle_topic', { topic: 'animals' });
  await app.invoke('update_reminder_options', { mode, pick: 'due', quietHours: null });
  const [[id]] = await query(app.world.databasePath, 'SELECT id FROM words');
  return id;
}

const gradedFromNotification = [
  {
    what: 'show style, "I knew it"',
    mode: 'show',
    invokeAction: 'knew',
    shown: [{ summary: 'Hund', body: 'a dog\n[animals]', actions: gradeButtons }],
    grade: 'good',
  },
  {
    what: 'recall style, "Show meaning" then "I forgot"',
    mode: 'recall',
    invokeAction: ['reveal', 'forgot'],
    shown: [
      { summary: 'Hund', body: '[animals]', actions: ['reveal', 'Show meaning'] },
      { summary: 'Hund', body: 'a dog\n[animals]', actions: gradeButtons },
    ],
    grade: 'again',
  },
];

for (const { what, mode, invokeAction, shown, grade } of gradedFromNotification) {
  test(`a due reminder graded from the notification: ${what}`, { timeout: 180_000 }, async (t) => {
    const world = await createWorld({ keyring: false, accountServer: false, notificationActions: true, invokeAction });
    t.after(() => world.close());
    const app = await world.launch();
    const id = await dueWord(app, mode);

    const before = nowSeconds();
    await app.invoke('show_word_now');
    const memory = await waitUntil(
      async () => {
        const now = await app.invoke('get_word_memory', { id });
        return now.state !== 'new' && now;
      },
      { timeoutMs: 30_000, what: 'the grade' },
    );
    assert.deepEqual(world.notifications().map(pick), shown);
    assert.deepEqual(await query(world.databasePath, 'SELECT grade FROM word_reviews'), [[grade]]);
    assert.equal(memory.state, 'learning');
    assert.equal(memory.reps, 1);
    // Graded at the click, not at the time the reminder was picked or later.
    const reviewed = toSeconds(memory.last_review);
    assert.ok(reviewed >= before && reviewed <= nowSeconds(), memory.last_review);
  });
}

test('a notification server without actions gets the reminders of today and grades nothing', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false });
  t.after(() => world.close());
  const app = await world.launch();
  const id = await dueWord(app, 'show');

  await app.invoke('show_word_now');
  await app.invoke('update_reminder_options', { mode: 'recall', pick: 'due', quietHours: null });
  await app.invoke('show_word_now');
  const received = await waitUntil(() => world.notifications().length >= 2 && world.notifications(), {
    what: 'both reminders',
  });
  const today = { summary: 'Hund', body: 'a dog\n[animals]', actions: [] };
  assert.deepEqual(received.map(pick), [today, today]);
  assert.equal((await app.invoke('get_word_memory', { id })).state, 'new');
});

// A start in the background makes no page: the grade goes from the notification server through
// the core alone.
test('a scheduled due reminder is graded while the app has no page', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false, notificationActions: true, invokeAction: 'knew' });
  t.after(() => world.close());
  const setup = await world.launch();
  await dueWord(setup, 'show');
  await setup.stop();
  const enable = await run('/usr/bin/python3', [
    '-c',
    'import sqlite3, sys\nc = sqlite3.connect(sys.argv[1])\nc.execute("UPDATE settings SET interval_minutes = 1, is_active = 1")\nc.commit()',
    world.databasePath,
  ]);
  assert.equal(enable.code, 0, enable.stderr);

  const app = await world.launch({ args: ['--background'], page: false });
  const grades = await waitUntil(
    async () => {
      const rows = await query(world.databasePath, 'SELECT grade FROM word_reviews');
      return rows.length > 0 && rows;
    },
    { timeoutMs: 30_000, what: 'a grade from the reminder' },
  );
  assert.equal(grades[0][0], 'good');
  assert.deepEqual(await app.pageUrls(), []);
});

test('a grade acknowledged before the app is killed is there after a restart', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false });
  t.after(() => world.close());
  const killed = await world.launch();
  await killed.invoke('add_word', { word: 'Hund', meaning: 'a dog', topic: 'animals' });
  const [[id]] = await query(world.databasePath, 'SELECT id FROM words');
  const graded = await killed.invoke('grade_word', { id, grade: 'easy', at: null });
  await killed.disconnect();
  killed.process.child.kill('SIGKILL');
  await killed.process.waitForExit();
  await killed.process.stop(); // its web engine helpers

  const next = await world.launch();
  assert.deepEqual(await next.invoke('get_word_memory', { id }), graded);
  assert.equal(graded.state, 'review');
});
