// Two computers' LumaQuills kept the same through a real WebDAV server (Apache httpd with
// mod_dav_fs): the password goes to each computer's credential store, words travel both ways with
// a passphrase, and a wrong password is refused with its text. Runs only in a network namespace
// with only loopback (as the test command runs it).
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { startApacheWebdav } from './support/apache_webdav.mjs';
import { filesBelow, readableForms, startComputer, syncTo, untilBothList } from './support/sync_computers.mjs';
import { inLoopbackOnlyNetwork } from './support/syncthing.mjs';

const skip = !(inLoopbackOnlyNetwork() && existsSync('/usr/sbin/apache2')) && 'needs Apache httpd and a network namespace with only loopback';
const account = { user: 'learner', password: 'correct horse battery' };
const passphrase = 'four words no dictionary';

describe('two computers through a WebDAV server', { skip, timeout: 300_000 }, () => {
  let server;
  let home;
  let work;
  before(async () => {
    home = await startComputer('home');
    work = await startComputer('work');
    server = await startApacheWebdav(home.world, account);
  });
  after(async () => {
    for (const computer of [home, work]) await computer?.world.close();
    server?.remove();
  });

  const target = () => ({ kind: 'webdav', url: server.url, user: account.user });

  test('a wrong password is refused with its text, and the options stay as they were', async () => {
    await assert.rejects(
      syncTo(work, target(), { password: 'Tr0ub4dor&3', passphrase }),
      /the WebDAV server refused the user name or password/,
    );
    assert.equal((await work.app.invoke('get_sync_options')).target, null);
  });

  test('words added on either computer reach the other, and none lies readable on the server', async () => {
    await syncTo(home, target(), { password: account.password, passphrase });
    await syncTo(work, target(), { password: account.password, passphrase });
    const options = await work.app.invoke('get_sync_options');
    assert.deepEqual(options.target, target());
    assert.equal(options.encrypted, true);
    assert.equal(JSON.stringify(options).includes(account.password), false);

    await home.app.invoke('add_word', { word: 'Kanarienvogel', meaning: 'a small yellow songbird', topic: 'Vögel' });
    await work.app.invoke('add_word', { word: 'Zaunkönig', meaning: 'a tiny brown wren', topic: 'Vögel' });
    await untilBothList([home, work], ['Vögel: Kanarienvogel = a small yellow songbird', 'Vögel: Zaunkönig = a tiny brown wren']);

    const files = filesBelow(server.files);
    assert.ok(files.some((file) => file.includes('/LumaQuill/devices/')), 'no change file was written');
    for (const file of files) {
      for (const bytes of readableForms(file)) {
        for (const text of ['Kanarien', 'songbird', 'Zaunk', 'wren', 'Vögel', account.password]) {
          assert.equal(bytes.includes(Buffer.from(text)), false, `${file} holds "${text}"`);
        }
      }
    }
  });
});
