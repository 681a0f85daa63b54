// `lumaquill --help`, `--version` and a command line it does not understand are answered by the
// start itself, on the terminal: without a display, and without reaching a running instance.
import assert from 'node:assert/strict';
import os from 'node:os';
import { test } from 'node:test';

import { appBinary } from './support/build.mjs';
import { run } from './support/processes.mjs';
import { createWorld } from './support/world.mjs';

const usage = 'Usage: lumaquill [--background] [--verbose] [--add-word [TEXT]] [--help] [--version]';

// Each command line, and what the start answers with: exit status, stdout, stderr.
const answers = [
  { args: ['--help'], code: 0, stdout: new RegExp(`^${escape(usage)}\n[^]*\n  --add-word \\[TEXT\\]  `), stderr: /^$/ },
  { args: ['--background', '-h'], code: 0, stdout: new RegExp(`^${escape(usage)}\n`), stderr: /^$/ },
  { args: ['--version'], code: 0, stdout: /^LumaQuill \d+\.\d+\.\d+\n$/, stderr: /^$/ },
  { args: ['--add-word', 'lucid', '--bogus'], code: 2, stdout: /^$/, stderr: new RegExp(`^lumaquill: unknown option --bogus\n${escape(usage)}\n$`) },
];

function escape(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

async function assertAnswers(start) {
  for (const { args, code, stdout, stderr } of answers) {
    const result = await start(args);
    const shown = `lumaquill ${args.join(' ')}\n${result.stdout}${result.stderr}`;
    assert.equal(result.code, code, shown);
    assert.match(result.stdout, stdout, shown);
    assert.match(result.stderr, stderr, shown);
  }
}

test('without a display or a bus, the start answers on the terminal', { timeout: 60_000 }, async () => {
  const env = { PATH: process.env.PATH, HOME: os.tmpdir(), LANG: 'C.UTF-8' };
  await assertAnswers((args) => run(appBinary, args, { env }));
});

test('while an instance runs, the start answers itself and hands nothing over', { timeout: 120_000 }, async (t) => {
  const world = await createWorld({ keyring: false, accountServer: false, notifications: false });
  t.after(() => world.close());
  const app = await world.launch({ args: ['--background'], page: false });
  await assertAnswers(async (args) => {
    const later = world.startApp({ args });
    const { code } = await later.waitForExit(30_000);
    return { code, stdout: later.stdout, stderr: later.stderr };
  });
  // A hand-over of any of them would have shown the window that --background kept hidden.
  assert.deepEqual(await app.pageUrls(), []);
  assert.ok(app.process.running);
});
