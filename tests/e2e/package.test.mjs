// The Debian package: unpacked into a temporary root as dpkg would install it, its program starts,
// opens its window, answers a command and finds its icon in the installed theme. scripts/test.sh
// packs the test build first; without a package this file is skipped and says why.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { buildDir, repoRoot } from './support/build.mjs';
import { run, waitUntil } from './support/processes.mjs';
import { createWorld } from './support/world.mjs';

const packageDir = path.join(buildDir, 'package');
const deb = existsSync(packageDir) && readdirSync(packageDir).find((name) => /^lumaquill_.*\.deb$/.test(name));
const skip = deb ? false : `no package in ${packageDir}: run "cpack --config ${buildDir}/CPackConfig.cmake -B ${packageDir}" (scripts/test.sh does)`;

describe('the Debian package', { timeout: 180_000, skip }, () => {
  let world;
  let root;
  before(async () => {
    world = await createWorld({ keyring: false });
    root = path.join(world.root, 'installed');
    const unpacked = await run('dpkg-deb', ['-x', path.join(packageDir, deb), root]);
    assert.equal(unpacked.code, 0, unpacked.stderr);
  });
  after(() => world?.close());

  test('depends on the libraries the program links, with versions from their symbols', async () => {
    const depends = (await run('dpkg-deb', ['--field', path.join(packageDir, deb), 'Depends'])).stdout;
    for (const library of ['libqt6webenginecore6', 'libqt6widgets6', 'libsqlite3-0', 'libcurl4', 'libqt6keychain1']) {
      assert.match(depends, new RegExp(`(^|, )${library} \\(>= [^)]+\\)`), depends);
    }
    assert.match(depends, /qt6-qpa-plugins/);
  });

  test('the unpacked program opens its window, answers a command and shows the theme\'s icon', async () => {
    const app = await world.launch({
      binary: path.join(root, 'usr/bin/lumaquill'),
      env: { XDG_DATA_DIRS: `${path.join(root, 'usr/share')}:/usr/share` },
    });
    const window = await waitUntil(async () => (await app.windowsTitled('LumaQuill'))[0], { what: 'the main window' });
    assert.deepEqual(await app.invoke('get_settings'), { id: 1, interval_minutes: 60, is_active: false });

    const env = world.env();
    const wmClass = (await run('xprop', ['-id', window.id, 'WM_CLASS'], { env })).stdout;
    const entry = readFileSync(path.join(root, 'usr/share/applications/io.lumaquill.app.desktop'), 'utf8');
    const startupClass = entry.match(/^StartupWMClass=(.*)$/m)[1];
    assert.match(wmClass, new RegExp(`, "${startupClass}"$`, 'm'), 'StartupWMClass matches the window');
    // The compiled-in fallback is 32 px only; the installed theme also has the large sizes.
    const sizes = await run('/usr/bin/python3', [path.join(repoRoot, 'tests/support/x11/icon_sizes.py'), window.id], { env });
    assert.deepEqual(sizes.stdout.split('\n').filter(Boolean).sort(), ['128x128', '256x256', '32x32'], sizes.stderr);
  });
});
