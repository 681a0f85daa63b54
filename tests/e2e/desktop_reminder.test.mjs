// A reminder as a user sees it: a real notification server (notification-daemon, as
// scripts/run.sh starts it) draws the word and its buttons on the display.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { run, waitUntil } from './support/processes.mjs';
import { saveScreenshot } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

test('a reminder appears on the display through notification-daemon', { timeout: 120_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false, notifications: false });
  t.after(() => world.close());
  const server = world.spawn('/usr/lib/notification-daemon/notification-daemon', []);
  await world.waitForBusName('org.freedesktop.Notifications', server);
  const app = await world.launch();

  await app.invoke('add_word', { word: 'der Hund', meaning: 'the dog', topic: 'German' });
  await app.invoke('toggle_topic', { topic: 'German' });
  // Review reminders offer "I knew it" and "I forgot", which the picture shows as buttons.
  await app.invoke('update_reminder_options', { mode: 'show', pick: 'due', quietHours: null });
  await app.invoke('update_settings', { intervalMinutes: 1, isActive: true });

  const popup = await waitUntil(
    async () => (await run('xdotool', ['search', '--onlyvisible', '--class', 'notification-daemon'], { env: world.env() })).stdout.trim(),
    { timeoutMs: 30_000, what: 'the notification on the display' },
  );
  assert.ok(popup);
  assert.doesNotMatch(app.process.stderr, /no notification server/);
  // The page shows the word that the commands above added behind its back.
  await app.page.reload();
  await app.page.waitForSelector('::-p-text(German)');
  await saveScreenshot(app, 'reminder', '(the whole screen)');
});
