// A real Apache httpd with mod_dav_fs and basic auth on a free loopback port, serving /dav/ to
// one user, inside a world: it ends when the world closes. Apache refuses to run as root, so it
// runs as user 1000 of a user namespace of its own.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { waitUntil } from './processes.mjs';
import { freePort } from './world.mjs';

const modules = ['mpm_event', 'authz_core', 'authn_core', 'auth_basic', 'authn_file', 'authz_user', 'dav', 'dav_fs'];

// Gives { url, files, remove() }: the collection's URL, the folder it serves, and removal of it all.
export async function startApacheWebdav(world, { user, password }) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'lumaquill-e2e-webdav-'));
  const files = path.join(dir, 'www/dav');
  mkdirSync(files, { recursive: true });
  execFileSync('htpasswd', ['-ciB', path.join(dir, 'htpasswd'), user], { input: password, stdio: ['pipe', 'ignore', 'ignore'] });
  const port = await freePort();
  const config = [
    `ServerRoot ${dir}`,
    'ServerName 127.0.0.1',
    `Listen 127.0.0.1:${port}`,
    `PidFile ${dir}/httpd.pid`,
    `ErrorLog ${dir}/error.log`,
    'StartServers 1',
    ...modules.map((module) => `LoadModule ${module}_module /usr/lib/apache2/modules/mod_${module}.so`),
    `DocumentRoot ${dir}/www`,
    `DavLockDB ${dir}/davlock`,
    `<Directory ${dir}/www>\n  Require all denied\n</Directory>`,
    `<Directory ${files}>\n  Dav On\n  AuthType Basic\n  AuthName sync\n  AuthUserFile ${dir}/htpasswd\n  Require valid-user\n</Directory>`,
  ].join('\n');
  writeFileSync(path.join(dir, 'httpd.conf'), `${config}\n`);
  const httpd = world.spawn('unshare', [
    '--user',
    '--map-user=1000',
    '--map-group=1000',
    '--',
    '/usr/sbin/apache2',
    '-f',
    path.join(dir, 'httpd.conf'),
    '-DFOREGROUND',
  ]);
  const url = `http://127.0.0.1:${port}/dav/`;
  await waitUntil(
    async () => {
      if (!httpd.running) throw new Error(`Apache httpd ended\n${readFileSync(path.join(dir, 'error.log'), 'utf8')}`);
      return (await fetch(url, { method: 'OPTIONS' }).catch(() => null)) !== null;
    },
    { timeoutMs: 30_000, what: 'Apache httpd to answer' },
  );
  return { url, files, remove: () => rmSync(dir, { recursive: true, force: true }) };
}
