// Reminder options in the real app: the Settings controls, "Show a word now", and recall style,
// balanced picking and quiet hours as the recording notification server receives them. The test
// build's minute lasts a second.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { waitUntil } from './support/processes.mjs';
import { query } from './support/sqlite.mjs';
import { byRole, click, saveScreenshot, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

// Sets a time field as the page sees a user's edit (the engine's own time picker is not typed into).
async function setTime(page, label, value) {
  const field = await page.waitForSelector(`::-p-aria([name=${JSON.stringify(label)}])`);
  await field.evaluate((input, time) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, time);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}

const checked = (page, role, name) => page.$eval(byRole(role, name), (input) => input.checked);
const timeValue = (page, label) => page.$eval(`::-p-aria([name=${JSON.stringify(label)}])`, (input) => input.value);

// A quiet window that holds the present local time, whatever the hour.
function windowAroundNow() {
  const hour = new Date().getHours();
  const at = (h) => `${String(h % 24).padStart(2, '0')}:00`;
  return { start: at(hour), end: at(hour + 2) };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('the Settings controls save the reminder options and show them again', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false });
  t.after(() => world.close());
  const app = await world.launch();
  const { page } = app;

  await click(page, 'link', 'Settings');
  await waitForText(page, 'Reminder style');
  assert.equal(await checked(page, 'radio', 'Show the meaning'), true);
  assert.equal(await checked(page, 'radio', 'Any word'), true);

  await click(page, 'radio', 'Ask me first — show the meaning when I click');
  await click(page, 'radio', "Words I've seen least");
  await click(page, 'switch', 'No reminders during quiet hours');
  await setTime(page, 'to', '06:45');
  await saveScreenshot(app, 'reminder-options');
  await click(page, 'button', 'Save Settings');
  await waitForText(page, 'Saved!');

  const saved = { mode: 'recall', pick: 'balanced', quiet_hours: { start: '22:00', end: '06:45' } };
  assert.deepEqual(await app.invoke('get_reminder_options'), saved);

  await page.reload();
  await click(page, 'link', 'Settings');
  await waitForText(page, 'Reminder style');
  await page.waitForFunction(() => document.querySelectorAll('input[type="time"]').length === 2);
  assert.equal(await checked(page, 'radio', 'Ask me first — show the meaning when I click'), true);
  assert.equal(await checked(page, 'radio', "Words I've seen least"), true);
  assert.equal(await timeValue(page, 'From'), '22:00');
  assert.equal(await timeValue(page, 'to'), '06:45');
});

test('"Show a word now" says when no topic is on, then shows a word while reminders are off', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false });
  t.after(() => world.close());
  const app = await world.launch();
  const { page } = app;

  await app.invoke('add_word', { word: 'perro', meaning: 'dog', topic: 'animals' });
  await page.reload();
  await click(page, 'button', 'Show a word now');
  await waitForText(page, 'No topic is switched on.');

  await click(page, 'switch', 'animals');
  await page.waitForFunction(() => document.querySelector('input[role="switch"]')?.checked === true);
  await click(page, 'button', 'Show a word now');
  await waitForText(page, 'Showing "perro".');
  const [shown] = await waitUntil(() => world.notifications().length > 0 && world.notifications(), {
    what: 'the notification',
  });
  assert.equal(shown.summary, 'perro');
  assert.equal(shown.body, 'dog\n[animals]');
  assert.deepEqual(await query(world.databasePath, 'SELECT times_shown FROM words'), [[1]]);
});

const recallCases = [
  {
    server: 'offers actions and the user takes "Show meaning"',
    world: { notificationActions: true, invokeAction: 'reveal' },
    expected: [
      { summary: 'Hund <i>', body: '[animals]', actions: ['reveal', 'Show meaning'] },
      { summary: 'Hund <i>', body: 'a dog &lt;b&gt;\n[animals]', actions: [] },
    ],
  },
  {
    server: 'offers actions and the user clicks the notification',
    world: { notificationActions: true, invokeAction: 'default' },
    expected: [
      { summary: 'Hund <i>', body: '[animals]', actions: ['reveal', 'Show meaning'] },
      { summary: 'Hund <i>', body: 'a dog &lt;b&gt;\n[animals]', actions: [] },
    ],
  },
  {
    server: 'has no actions',
    world: {},
    expected: [{ summary: 'Hund <i>', body: 'a dog &lt;b&gt;\n[animals]', actions: [] }],
  },
];

for (const { server, world: wanted, expected } of recallCases) {
  test(`a scheduled recall reminder when the notification server ${server}`, { timeout: 180_000 }, async (t) => {
    const world = await createWorld({ keyring: false, accountServer: false, ...wanted });
    t.after(() => world.close());
    const app = await world.launch();

    await app.invoke('add_word', { word: 'Hund <i>', meaning: 'a dog <b>', topic: 'animals' });
    await app.invoke('toggle_topic', { topic: 'animals' });
    await app.invoke('update_reminder_options', { mode: 'recall', pick: 'uniform', quietHours: null });
    await app.invoke('update_settings', { intervalMinutes: 1, isActive: true });

    const received = await waitUntil(() => world.notifications().length >= expected.length && world.notifications(), {
      timeoutMs: 30_000,
      what: 'the reminder',
    });
    await app.invoke('update_settings', { intervalMinutes: 1, isActive: false });
    const pick = ({ summary, body, actions }) => ({ summary, body, actions });
    assert.deepEqual(received.slice(0, expected.length).map(pick), expected);
  });
}

test('balanced picking shows every word once before any word twice', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false });
  t.after(() => world.close());
  const app = await world.launch();

  const words = ['eins', 'zwei', 'drei', 'vier'];
  for (const word of words) await app.invoke('add_word', { word, meaning: word, topic: 'numbers' });
  await app.invoke('toggle_topic', { topic: 'numbers' });
  await app.invoke('update_reminder_options', { mode: 'show', pick: 'balanced', quietHours: null });

  const shown = [];
  for (let round = 0; round < words.length; round += 1) shown.push((await app.invoke('show_word_now')).word);
  assert.deepEqual([...shown].sort(), [...words].sort());
  assert.deepEqual(await query(world.databasePath, 'SELECT DISTINCT times_shown FROM words'), [[1]]);
  await waitUntil(() => world.notifications().length === words.length, { what: 'four notifications' });
});

test('quiet hours hold scheduled reminders and let "Show a word now" through', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false });
  t.after(() => world.close());
  const app = await world.launch();

  await app.invoke('add_word', { word: 'perro', meaning: 'dog', topic: 'animals' });
  await app.invoke('toggle_topic', { topic: 'animals' });
  await app.invoke('update_reminder_options', { mode: 'show', pick: 'uniform', quietHours: windowAroundNow() });
  await app.invoke('update_settings', { intervalMinutes: 1, isActive: true });

  await sleep(4_000); // four reminder minutes, all inside the window
  assert.deepEqual(world.notifications(), []);
  assert.deepEqual(await query(world.databasePath, 'SELECT times_shown FROM words'), [[0]]);

  await app.invoke('show_word_now');
  await waitUntil(() => world.notifications().length === 1, { what: 'the word asked for' });

  // Quiet hours switched off: reminders come again, one interval after the save.
  await app.invoke('update_reminder_options', { mode: 'show', pick: 'uniform', quietHours: null });
  await waitUntil(() => world.notifications().length >= 2, { timeoutMs: 30_000, what: 'a scheduled reminder' });
});
