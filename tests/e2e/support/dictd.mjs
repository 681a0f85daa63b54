// A real DICT server (dictd) on a free loopback port, serving small dictionaries made with
// dictfmt, inside a world: it ends when the world closes; remove() then deletes its files.
import { execFileSync } from 'node:child_process';
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import os from 'node:os';
import path from 'node:path';

import { waitUntil } from './processes.mjs';
import { freePort } from './world.mjs';

// Whether something on `port` greets as a DICT server does ("220 ...").
function greets(port) {
  return new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.setEncoding('utf8');
    socket.once('data', (text) => {
      socket.destroy();
      resolve(text.startsWith('220 '));
    });
    socket.once('error', () => resolve(false));
  });
}

// `dictionaries`: [{ name, title, entries: [[headword, definition], ...] }]. Gives the server as
// "host:port" and remove().
export async function startDictd(world, dictionaries) {
  // Started as root, dictd runs as its own user, which must read these files: not in the world's
  // private folder.
  const dir = mkdtempSync(path.join(os.tmpdir(), 'lumaquill-e2e-dictd-'));
  chmodSync(dir, 0o755);
  let config = 'global { listen_to 127.0.0.1 }\naccess { allow * }\n';
  for (const { name, title, entries } of dictionaries) {
    const base = path.join(dir, name);
    const source = entries.map(([headword, definition]) => `:${headword}:${definition}\n`).join('');
    execFileSync('dictfmt', ['-j', '--utf8', '--quiet', '-s', title, base], { input: source });
    config += `database ${name} { data "${base}.dict" index "${base}.index" }\n`;
  }
  writeFileSync(path.join(dir, 'dictd.conf'), config);
  chmodSync(path.join(dir, 'dictd.conf'), 0o644);

  const port = await freePort();
  const args = ['-c', path.join(dir, 'dictd.conf'), '-p', String(port), '-d', 'nodetach', '--locale', 'C.UTF-8'];
  const dictd = world.spawn('dictd', [...args, '--pid-file', path.join(dir, 'pid')]);
  await waitUntil(
    async () => {
      if (!dictd.running) throw new Error(`dictd ended\n${dictd.output()}`);
      return greets(port);
    },
    { what: 'dictd to answer' },
  );
  return { server: `127.0.0.1:${port}`, remove: () => rmSync(dir, { recursive: true, force: true }) };
}
