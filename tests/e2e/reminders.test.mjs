// Reminders reach the desktop's notification server: the test build's minute lasts a second, and a
// recording notification server on the world's bus keeps what it was sent.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { waitUntil } from './support/processes.mjs';
import { query } from './support/sqlite.mjs';
import { createWorld } from './support/world.mjs';

const cases = [
  { server: 'advertises body markup', bodyMarkup: true, body: 'a dog &lt;b&gt;&amp; its bark\nsecond line\n[animals]' },
  { server: 'takes plain text only', bodyMarkup: false, body: 'a dog <b>& its bark\nsecond line\n[animals]' },
];

for (const { server, bodyMarkup, body } of cases) {
  test(`switching reminders on shows the word, exactly as stored, when the server ${server}`, { timeout: 120_000 }, async (t) => {
    const world = await createWorld({ keyring: false, accountServer: false, bodyMarkup });
    t.after(() => world.close());
    const app = await world.launch();

    await app.invoke('add_word', { word: 'Hund <i>', meaning: 'a dog <b>& its bark\nsecond line', topic: 'animals' });
    await app.invoke('add_word', { word: 'never shown', meaning: 'its topic stays off', topic: 'other' });
    await app.invoke('toggle_topic', { topic: 'animals' });
    assert.deepEqual(world.notifications(), [], 'reminders are off in a new database');
    await app.invoke('update_settings', { intervalMinutes: 1, isActive: true });

    // Two, to see the reminder come back every interval, and only ever from the topic that is on.
    const shown = await waitUntil(() => world.notifications().length >= 2 && world.notifications(), {
      timeoutMs: 30_000,
      what: 'two notifications',
    });
    for (const notification of shown) {
      assert.equal(notification.app_name, 'LumaQuill');
      assert.equal(notification.summary, 'Hund <i>');
      assert.equal(notification.body, body);
    }

    const [[timesShown, lastShown]] = await query(world.databasePath, "SELECT times_shown, last_shown FROM words WHERE word = 'Hund <i>'");
    assert.ok(timesShown >= 2);
    assert.match(lastShown, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
  });
}
