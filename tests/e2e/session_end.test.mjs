// The end of a session: Ctrl+C in a terminal (SIGINT) and a logout (SIGTERM) end the app as Quit
// does, with status 0 and nothing of the single instance left behind.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildConfig } from './support/build.mjs';
import { createWorld } from './support/world.mjs';

for (const signal of ['SIGINT', 'SIGTERM']) {
  test(`${signal} ends the app with status 0 and frees its socket and lock`, { timeout: 120_000 }, async (t) => {
    const world = await createWorld({ keyring: false, accountServer: false });
    t.after(() => world.close());
    const app = await world.launch();
    const socket = path.join(world.dirs.runtime, `${buildConfig.appId}-${process.getuid()}`);
    assert.ok(existsSync(socket) && existsSync(`${socket}.lock`), 'the running instance holds both');

    await app.disconnect();
    app.process.child.kill(signal);
    const { code, signal: endedBy } = await app.process.waitForExit(15_000);

    assert.deepEqual({ code, endedBy }, { code: 0, endedBy: null }, app.process.output());
    assert.equal(existsSync(socket), false, 'socket left behind');
    assert.equal(existsSync(`${socket}.lock`), false, 'lock left behind');
  });
}
