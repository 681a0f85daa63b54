// What a user reads on the terminal: the app's own lines, not the web engine's start-up dump (unless
// asked for with --verbose), and one line when reminders cannot be shown for want of a
// notification server.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { test } from 'node:test';

import { buildConfig } from './support/build.mjs';
import { waitUntil } from './support/processes.mjs';
import { createWorld } from './support/world.mjs';

const engineDump = /qt\.webenginecontext/;
// Said by the engine on every start as root, whose sandbox the tests switch off.
const sandboxNotice = /Sandboxing disabled by user/;
const notice = /no notification server answered/g;

test('without a notification server, the first reminder says so once, and the engine keeps quiet', { timeout: 120_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false, notifications: false });
  t.after(() => world.close());
  const app = await world.launch();
  await app.invoke('add_word', { word: 'Hund', meaning: 'dog', topic: 'animals' });
  await app.invoke('toggle_topic', { topic: 'animals' });
  assert.doesNotMatch(app.process.stderr, notice, 'nothing is said before a reminder is due');

  await app.invoke('update_settings', { intervalMinutes: 1, isActive: true });
  await waitUntil(() => notice.test(app.process.stderr), { timeoutMs: 30_000, what: 'the notice' });
  await sleep(3_000); // three more reminders of a one-second minute
  const stderr = app.process.stderr;
  assert.equal(stderr.match(notice).length, 1, stderr);
  assert.match(stderr, /^LumaQuill: no notification server answered on the session bus .*start one \(for example dunst\) to see them$/m);
  assert.doesNotMatch(stderr, engineDump, stderr);
  assert.doesNotMatch(stderr, sandboxNotice, stderr);
});

test('--verbose keeps the engine\'s start-up output', { timeout: 120_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false });
  t.after(() => world.close());
  const app = await world.launch({ args: ['--verbose'] });
  await waitUntil(() => engineDump.test(app.process.stderr), { timeoutMs: 15_000, what: 'the engine\'s start-up output' });
});

// The engine refuses root with its sandbox on in a line of its own log that the quiet output keeps
// off the terminal; the start says so itself, ends non-zero and leaves no socket or lock behind.
// The engine's flag on the command line does not help: the quiet output's own engine flags make Qt
// pass over the command line's.
test('as root with the engine\'s sandbox on, a start says why it cannot run and leaves nothing behind', {
  timeout: 120_000,
  skip: process.getuid() !== 0 && 'only root meets the refusal',
}, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false, notifications: false });
  t.after(() => world.close());
  for (const args of [[], ['--webEngineArgs', '--no-sandbox']]) {
    const app = world.startApp({ args, env: { QTWEBENGINE_DISABLE_SANDBOX: undefined } });
    const { code } = await app.waitForExit(30_000);
    assert.notEqual(code, 0, args.join(' '));
    assert.match(app.stderr, /^LumaQuill cannot start: its web engine does not run as root with its sandbox on\. .*QTWEBENGINE_DISABLE_SANDBOX=1 lumaquill$/m, args.join(' '));
    assert.deepEqual(readdirSync(world.dirs.runtime).filter((name) => name.startsWith(buildConfig.appId)), []);
  }
});
