// The account session and the update check against the fake account server, with a real
// Secret Service (gnome-keyring) holding the tokens.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildConfig } from './support/build.mjs';
import { run, waitUntil } from './support/processes.mjs';
import { createWorld } from './support/world.mjs';

const signedInUser = { id: '7', email: 'ada@example.com', role: 'user', isEmailVerified: true };

// The server's record of that user: its id is a number, which the app turns into text.
function answerMeWithTheUser(server) {
  return server.script({ method: 'GET', path: '/users/me', data: { user: { ...signedInUser, id: 7 } } });
}

async function keyringSecret(world, account) {
  const lookup = await run('secret-tool', ['lookup', 'server', buildConfig.appId, 'user', account], { env: world.env() });
  return lookup.code === 0 ? lookup.stdout : null;
}

function waitForUser(app, expected) {
  return waitUntil(async () => JSON.stringify(await app.invoke('get_user_data')) === JSON.stringify(expected), {
    timeoutMs: 20_000,
    what: `get_user_data to be ${JSON.stringify(expected)}`,
  });
}

test('a sign-in is kept in the Secret Service and restored at the next start', { timeout: 120_000 }, async (t) => {
  const world = await createWorld();
  t.after(() => world.close());
  await answerMeWithTheUser(world.accountServer);

  let app = await world.launch();
  await waitUntil(async () => (await world.accountServer.requests()).some((request) => request.path.endsWith('/app-configs')), {
    what: 'the start-up update check',
  });
  assert.equal(await app.invoke('get_user_data'), null);

  assert.deepEqual(await app.invoke('login', { email: 'ada@example.com', password: ' pass word ' }), signedInUser);
  assert.deepEqual(await app.invoke('get_user_data'), signedInUser);
  const signIn = (await world.accountServer.requests()).find((request) => request.path === '/api/v1/users/sign-in');
  assert.equal(signIn.method, 'POST');
  assert.equal(signIn.body, '{"email":"ada@example.com","password":" pass word "}');
  assert.equal(await keyringSecret(world, 'access_token'), 'access-1');
  assert.equal(await keyringSecret(world, 'refresh_token'), 'refresh-1');

  await app.stop();
  await world.accountServer.reset();
  await answerMeWithTheUser(world.accountServer);
  app = await world.launch();
  await waitForUser(app, signedInUser);
  const restore = (await world.accountServer.requests()).filter((request) => request.path === '/api/v1/users/me');
  assert.equal(restore.length, 1);
  assert.equal(restore[0].headers.find(([name]) => name.toLowerCase() === 'authorization')?.[1], 'Bearer access-1');

  assert.equal(await app.invoke('logout'), null);
  assert.equal(await app.invoke('get_user_data'), null);
  assert.equal(await keyringSecret(world, 'access_token'), null);
  assert.equal(await keyringSecret(world, 'refresh_token'), null);
});

test('a newer version on the server is announced by event and kept as the pending update', { timeout: 120_000 }, async (t) => {
  const world = await createWorld({ keyring: false });
  t.after(() => world.close());
  // Held back a little, so the page listens before the answer comes.
  await world.accountServer.script({ method: 'GET', path: '/app-configs', data: { latestVersion: ' 0.4.4 ', showNotification: true }, delayMs: 8_000 });

  const app = await world.launch();
  await app.recordEvents(['update-available']);
  const events = await waitUntil(async () => {
    const recorded = await app.recordedEvents();
    return recorded.length > 0 && recorded;
  }, { timeoutMs: 30_000, what: 'the update-available event' });

  const pending = { latestVersion: ' 0.4.4 ', showNotification: true };
  assert.deepEqual(events, [{ name: 'update-available', payload: pending }]);
  assert.deepEqual(await app.invoke('get_pending_update'), pending);
});

test('token values never appear in the app\'s output, data folder or database', { timeout: 150_000 }, async (t) => {
  const world = await createWorld();
  t.after(() => world.close());
  const tokens = { access: 'canary-access-5f0c2e', refresh: 'canary-refresh-9b17d4', refreshed: 'canary-refreshed-31ae80' };
  const server = world.accountServer;
  await server.script({ method: 'POST', path: '/users/sign-in', data: { accessToken: tokens.access, refreshToken: tokens.refresh } });
  await server.script({ method: 'POST', path: '/users/refresh-token', data: { accessToken: tokens.refreshed } });
  await answerMeWithTheUser(server);

  // Run 1: sign in. Run 2: the stored access token is turned down once, so the restore refreshes it.
  const first = await world.launch();
  await first.invoke('login', { email: 'ada@example.com', password: 'secret' });
  await first.invoke('add_word', { word: 'canary', meaning: 'a bird', topic: 'birds' });
  await first.stop();
  await server.script({ method: 'GET', path: '/users/me', status: 401, body: '{"message":"expired"}', once: true });
  const second = await world.launch();
  await waitForUser(second, signedInUser);
  assert.equal(await keyringSecret(world, 'access_token'), tokens.refreshed, 'the refreshed token went to the Secret Service');
  await second.invoke('logout');
  await second.stop();

  const haystacks = [
    ['output of the first run', first.process.stdout + first.process.stderr],
    ['output of the second run', second.process.stdout + second.process.stderr],
    ...filesUnder(world.dataDir).map((file) => [file, readFileSync(file, 'latin1')]),
  ];
  assert.ok(haystacks.some(([name]) => name.endsWith('lumaquill.db')), 'the database was searched');
  for (const [name, text] of haystacks) {
    for (const token of Object.values(tokens)) {
      assert.ok(!text.includes(token), `${token} found in ${name}`);
    }
  }
});

function filesUnder(dir) {
  return readdirSync(dir).flatMap((entry) => {
    const file = path.join(dir, entry);
    return statSync(file).isDirectory() ? filesUnder(file) : [file];
  });
}
