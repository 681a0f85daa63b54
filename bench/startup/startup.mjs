// Start-up benchmark (not a test): LumaQuill against the engine's floor, a minimal QWebEngineView
// that loads a static page of the same size from a custom scheme, measured in the same run, in
// rotating order, each start in a fresh isolated world (the end-to-end harness's). A third kind,
// "page", is the same minimal view serving the front end's own files without the app's core: it
// tells how much of the app's time its page costs and how much its native side adds.
//
//   bash bench/startup/run.sh [runs]
//
// Per start:
//   navigation    process start → the main page's navigation start (native start-up until the
//                 engine begins to load the page)
//   first render  process start → the page's first contentful paint (the engine's own paint timing)
//   first invoke  process start → the answer to a command sent as soon as the debugger connects
//                 (an upper bound: it includes connecting over the DevTools protocol)
//   idle PSS      proportional set size of the whole process tree, 5 s after the first render
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { connectBrowser } from '../../tests/e2e/support/app.mjs';
import { buildDir, repoRoot } from '../../tests/e2e/support/build.mjs';
import { waitUntil } from '../../tests/e2e/support/processes.mjs';
import { createWorld, freePort } from '../../tests/e2e/support/world.mjs';

const runs = Number(process.argv[2] ?? 7);
const floorBinary = path.join(buildDir, 'bench', 'startup', 'lumaquill_web_view_floor');
const idleMs = 5_000;
const dist = path.join(repoRoot, 'ui', 'dist');
const kinds = ['app', 'floor', 'page'];

// The bytes the engine parses for the main page: the document, its script and its stylesheet.
function frontEndBytes() {
  return ['index.html', 'assets/app.js', 'assets/app.css']
    .map((file) => statSync(path.join(dist, file)).size)
    .reduce((sum, size) => sum + size, 0);
}

function childrenOf(pid) {
  const children = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === pid) children.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return children;
}

function treePssKiB(pid) {
  let total = 0;
  try {
    total = Number(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m)[1]);
  } catch {
    return 0;
  }
  return childrenOf(pid).reduce((sum, child) => sum + treePssKiB(child), total);
}

async function measure(kind, pageBytes) {
  const world = await createWorld({ accountServer: false });
  try {
    const port = await freePort();
    const env = { QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}` };
    const started = Date.now();
    const floorArgs = kind === 'page' ? ['--serve', dist] : [String(pageBytes)];
    const child =
      kind === 'app'
        ? world.startApp({ env })
        : world.spawn(floorBinary, floorArgs, { env: { QTWEBENGINE_DISABLE_SANDBOX: '1', ...env } });
    const browser = await connectBrowser(`http://127.0.0.1:${port}`, child);
    const scheme = kind === 'app' ? 'lumaquill:' : 'floor:';
    const page = await waitUntil(async () => (await browser.pages()).find((candidate) => candidate.url().startsWith(scheme)), {
      timeoutMs: 60_000,
      intervalMs: 10,
      what: 'the page',
    });
    const result = {};
    if (kind === 'app') {
      const answered = await page.evaluate(async () => {
        while (typeof window.lumaquill?.invoke !== 'function') await new Promise((resolve) => setTimeout(resolve, 1));
        await window.lumaquill.invoke('get_settings');
        return performance.timeOrigin + performance.now();
      });
      result.firstInvokeMs = answered - started;
    }
    const { navigation, paint } = await page.evaluate(async () => {
      const deadline = performance.now() + 30_000;
      while (performance.now() < deadline) {
        const [entry] = performance.getEntriesByName('first-contentful-paint');
        if (entry) return { navigation: performance.timeOrigin, paint: performance.timeOrigin + entry.startTime };
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
      throw new Error('no first contentful paint within 30 s');
    });
    result.navigationMs = navigation - started;
    result.firstRenderMs = paint - started;
    browser.disconnect();
    await sleep(idleMs);
    result.idlePssMiB = treePssKiB(child.pid) / 1024;
    return result;
  } finally {
    await world.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

if (!existsSync(floorBinary)) {
  console.error(`no floor program at ${floorBinary}: run bench/startup/run.sh`);
  process.exit(2);
}
const pageBytes = frontEndBytes();
console.log(`app: ${path.join(buildDir, 'src', 'lumaquill')}, floor page: ${pageBytes} bytes, ${runs} runs each`);
console.log(`load average at start: ${os.loadavg().map((load) => load.toFixed(2)).join(' ')} (on a busy machine the times are upper bounds)`);

const samples = { app: [], floor: [], page: [] };
for (let index = 0; index < runs; index += 1) {
  for (const kind of [...kinds.slice(index % kinds.length), ...kinds.slice(0, index % kinds.length)]) {
    try {
      const sample = await measure(kind, pageBytes);
      samples[kind].push(sample);
      console.log(`run ${index + 1} ${kind.padEnd(5)} ${JSON.stringify(sample, (key, value) => (typeof value === 'number' ? Math.round(value) : value))}`);
    } catch (error) {
      // A start that never painted is reported and left out of the medians.
      console.log(`run ${index + 1} ${kind.padEnd(5)} failed: ${error.message.split('\n')[0]}`);
    }
  }
}

const medianOf = (kind, key) => median(samples[kind].map((sample) => sample[key]));
const rows = [
  ['start → navigation (ms)', 'navigationMs'],
  ['start → first render (ms)', 'firstRenderMs'],
  ['idle PSS, process tree (MiB)', 'idlePssMiB'],
];
console.log(`load average at end: ${os.loadavg().map((load) => load.toFixed(2)).join(' ')}`);
const columns = ['app', 'floor', 'page', 'app/floor', 'app/page'];
console.log(`\n${'medians'.padEnd(30)} ${columns.map((column) => column.padStart(9)).join(' ')}`);
for (const [label, key] of rows) {
  const [app, floor, page] = kinds.map((kind) => medianOf(kind, key));
  const cells = [app, floor, page].map((value) => value.toFixed(0)).concat([(app / floor).toFixed(2), (app / page).toFixed(2)]);
  console.log(`${label.padEnd(30)} ${cells.map((cell) => cell.padStart(9)).join(' ')}`);
}
console.log(`${'start → first invoke answer (ms)'.padEnd(30)} ${medianOf('app', 'firstInvokeMs').toFixed(0).padStart(7)}`);
