// Backups in the real app: made at start and on demand, restored from the Settings page, and a
// damaged database replaced by its newest sound backup at start, with the user told.
import assert from 'node:assert/strict';
import { existsSync, openSync, readdirSync, readFileSync, writeSync, closeSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { run, waitUntil } from './support/processes.mjs';
import { query } from './support/sqlite.mjs';
import { click, saveScreenshot, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const backupsDir = (world) => path.join(world.dataDir, 'backups');
const backupFiles = (world) =>
  existsSync(backupsDir(world)) ? readdirSync(backupsDir(world)).filter((name) => name.endsWith('.db')) : [];

// Writes `count` words into the (stopped) app's database with the distribution's python sqlite3.
async function addWordsOffline(databasePath, count) {
  const script = `
import sqlite3, sys
connection = sqlite3.connect(sys.argv[1])
connection.execute("INSERT OR IGNORE INTO topics (topic) VALUES ('bulk')")
connection.executemany("INSERT INTO words (word, meaning, topic) VALUES (?, ?, 'bulk')",
                       (('word%d' % i, 'the meaning of word %d, long enough to fill pages' % i) for i in range(int(sys.argv[2]))))
connection.commit()
`;
  const result = await run('/usr/bin/python3', ['-c', script, databasePath, String(count)]);
  assert.equal(result.code, 0, result.stderr);
}

// Overwrites one leaf page of the words table with garbage, as a failing disk would.
async function damageWordsPage(databasePath) {
  const [[page]] = await query(
    databasePath,
    "SELECT pageno FROM dbstat WHERE name = 'words' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 3",
  );
  const [[pageSize]] = await query(databasePath, 'PRAGMA page_size');
  const file = openSync(databasePath, 'r+');
  writeSync(file, Buffer.alloc(pageSize, 0xa5), 0, pageSize, (page - 1) * pageSize);
  closeSync(file);
}

test('a backup made from the Settings page is restored through it', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false });
  t.after(() => world.close());
  const app = await world.launch();
  const { page } = app;

  await app.invoke('add_word', { word: 'first', meaning: 'premier', topic: 'French' });
  await click(page, 'link', 'Settings');
  await click(page, 'button', 'Back up now');
  await waitForText(page, 'Backup made');
  await waitForText(page, 'Last backup: ');
  await app.invoke('add_word', { word: 'second', meaning: 'deuxième', topic: 'French' });

  await click(page, 'button', 'Restore…');
  const list = await page.waitForSelector('[role="dialog"]');
  // Newest first: the copy just made, with its one word.
  const newest = await list.waitForSelector('button[aria-label^="Restore the backup of"]');
  await newest.click();
  const confirmation = await page.waitForSelector('::-p-text(will be replaced by the backup of)');
  assert.match(await confirmation.evaluate((node) => node.textContent), /\(1 word\)\. A backup of what you have now is made first\./);
  await saveScreenshot(app, 'restore-backup');
  await click(page, 'button', 'Restore');
  await waitForText(page, 'Restored the backup of');

  assert.deepEqual(
    (await app.invoke('get_words', { params: { topicId: 1, sortField: 'word', sortDirection: 'asc', search: null } })).map(
      (word) => word.word,
    ),
    ['first'],
  );
  // The two words that the restore replaced were backed up before it.
  const backups = await app.invoke('list_backups');
  assert.equal(backups[0].words, 2, JSON.stringify(backups));
  assert.deepEqual(backups.map((backup) => backup.file), backupFiles(world).sort().reverse());
});

test('a damaged database is replaced by its newest sound backup and the user is told', { timeout: 240_000 }, async (t) => {
  const world = await createWorld({ keyring: false });
  t.after(() => world.close());

  // A first start creates the database; 3,000 words go in while the app is stopped; the next
  // start finds no backup younger than a day (the first one is removed) and makes one.
  await (await world.launch()).stop();
  await addWordsOffline(world.databasePath, 3000);
  for (const name of backupFiles(world)) await run('rm', [path.join(backupsDir(world), name)]);
  const second = await world.launch();
  await waitUntil(async () => (await second.invoke('list_backups')).length === 1, { what: 'the start-up backup' });
  await second.stop();

  await damageWordsPage(world.databasePath);
  const damaged = readFileSync(world.databasePath);

  const app = await world.launch();
  await waitForText(app.page, 'Your word database was damaged, so LumaQuill restored the backup of');
  const notice = await app.page.$eval('::-p-text(Your word database was damaged)', (node) => node.textContent);
  const aside = readdirSync(world.dataDir).find((name) => name.startsWith('lumaquill.db.damaged-'));
  assert.ok(aside, readdirSync(world.dataDir).join(', '));
  assert.match(notice, /\(3000 words\)\. The damaged file was kept at /);
  assert.ok(notice.includes(path.join(world.dataDir, aside)), notice);
  await saveScreenshot(app, 'recovered-database');

  assert.deepEqual(readFileSync(path.join(world.dataDir, aside)), damaged);
  assert.deepEqual(await query(world.databasePath, 'SELECT count(*) FROM words'), [[3000]]);
  assert.deepEqual(await query(world.databasePath, 'PRAGMA integrity_check'), [['ok']]);
  // Told once: a later ask finds nothing.
  assert.equal(await app.invoke('take_recovery_notice'), null);
});

test('a damaged database without a usable backup stops start-up and is left unchanged', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false });
  t.after(() => world.close());
  await (await world.launch()).stop();
  await addWordsOffline(world.databasePath, 3000);
  for (const name of backupFiles(world)) await run('rm', [path.join(backupsDir(world), name)]);
  await damageWordsPage(world.databasePath);
  const damaged = readFileSync(world.databasePath);

  const failed = world.startApp();
  const { code } = await failed.waitForExit(60_000);

  assert.notEqual(code, 0, failed.output());
  assert.match(failed.stderr, new RegExp(`the database ${world.databasePath} is damaged \\(.*\\) and there is no usable backup`));
  assert.deepEqual(readFileSync(world.databasePath), damaged);
});
