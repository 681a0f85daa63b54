// Two real Syncthing daemons sharing one folder over loopback (tests/sync/syncthing/
// syncthing_pair.sh), for tests that run in a network namespace with only loopback.
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { repoRoot } from './build.mjs';
import { ChildProcess, run, waitUntil } from './processes.mjs';

// Whether this process's network has loopback alone (/proc/net follows the namespace): the only
// place where tests start network daemons.
export function inLoopbackOnlyNetwork() {
  const interfaces = readFileSync('/proc/net/dev', 'utf8').split('\n').slice(2).filter((line) => line.trim());
  return interfaces.length === 1 && interfaces[0].trim().startsWith('lo:');
}

// Whether the network is loopback alone and Syncthing is installed: what the pair needs.
export async function canRunSyncthing() {
  return inLoopbackOnlyNetwork() && (await run('sh', ['-c', 'command -v syncthing'])).code === 0;
}

// Starts the pair; gives the two shared folders ({ a, b }) and stop(), which ends both daemons
// and removes their files.
export async function startSyncthingPair() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'lumaquill-e2e-syncthing-'));
  const pair = new ChildProcess('sh', [path.join(repoRoot, 'tests/sync/syncthing/syncthing_pair.sh'), dir], {
    env: process.env,
  });
  try {
    await waitUntil(
      () => {
        if (!pair.running) throw new Error(`the Syncthing pair ended\n${pair.output()}`);
        return existsSync(path.join(dir, 'ready'));
      },
      { timeoutMs: 90_000, intervalMs: 100, what: 'both Syncthing daemons' },
    );
  } catch (error) {
    await pair.stop();
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }
  return {
    a: path.join(dir, 'a/folder'),
    b: path.join(dir, 'b/folder'),
    async stop() {
      await pair.stop(5_000);
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
