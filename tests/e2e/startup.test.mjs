// Start-up of the real app: its window, its page, the command bridge and the database it creates.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { appOrigin } from './support/app.mjs';
import { query } from './support/sqlite.mjs';
import { waitUntil } from './support/processes.mjs';
import { createWorld } from './support/world.mjs';

describe('a first start on an empty data folder', { timeout: 120_000 }, () => {
  let world;
  let app;
  before(async () => {
    world = await createWorld();
    app = await world.launch();
  });
  after(() => world?.close());

  test('opens exactly one window, titled "LumaQuill", 800×600', async () => {
    const windows = await waitUntil(async () => {
      const shown = await app.windows();
      return shown.length > 0 && shown;
    }, { what: 'the main window' });
    assert.equal(windows.length, 1, JSON.stringify(windows));
    assert.deepEqual([windows[0].title, windows[0].width, windows[0].height], ['LumaQuill', 800, 600]);
  });

  test('shows the page at "/" of the app\'s own origin', async () => {
    assert.equal(app.page.url(), `${appOrigin}/`);
    assert.equal(await app.page.title(), 'LumaQuill');
    assert.deepEqual(await app.pageUrls(), [`${appOrigin}/`]);
  });

  test('rejects an unknown command with an error that names it', async () => {
    const outcome = await app.invokeOutcome('no_such_command');
    assert.equal(outcome.ok, false);
    assert.match(outcome.error, /no_such_command/);
  });

  test('creates the database with its tables and the default settings row', async () => {
    const tables = await query(world.databasePath, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    const syncTables = ['sync_fields', 'sync_outbox', 'sync_peers', 'sync_pushing', 'sync_reviews', 'sync_state', 'sync_topics', 'sync_words', 'sync_written'];
    assert.deepEqual(tables.flat(), ['options', 'settings', 'sqlite_sequence', ...syncTables, 'topic_languages', 'topics', 'word_memory', 'word_reviews', 'words']);
    assert.deepEqual(await query(world.databasePath, 'SELECT id, interval_minutes, is_active FROM settings'), [[1, 60, 0]]);
  });
});

test('a data file that is not a database stops start-up and is left as it was', { timeout: 90_000 }, async (t) => {
  const world = await createWorld({ keyring: false });
  t.after(() => world.close());
  mkdirSync(world.dataDir, { recursive: true });
  const notADatabase = Buffer.concat([Buffer.from('these are my notes, not a database\n'), Buffer.alloc(4096, 0xa5)]);
  writeFileSync(world.databasePath, notADatabase);

  const run = world.startApp();
  const { code } = await run.waitForExit(60_000);

  // The database opens while the window's page loads; its failure still ends the start as any
  // failed step does: this line, status 1, and the window gone with the process.
  assert.equal(code, 1, run.output());
  assert.match(run.stderr, /^error while running LumaQuill setup: file is not a database$/m);
  assert.deepEqual(readFileSync(world.databasePath), notADatabase);
});
