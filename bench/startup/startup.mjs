// Start-up benchmark (not a test): LumaQuill against the engine's floor, a minimal QWebEngineView
// that loads a static page of the same size from a custom scheme, measured in the same run, in
// rotating order, each start in a fresh isolated world (the end-to-end harness's). A third kind,
// "page", is the same minimal view serving the front end's own files without the app's core (and
// a stand-in bridge that answers every call empty): it tells how much of the app's time its page
// costs and how much its native side adds.
//
//   bash bench/startup/run.sh [runs] [extra starts] [words]
//
// `words` (default 1) is how many words the database holds, all in one topic: usable at 100,000
// words against usable at one tells what the database's check at start costs.
// Per start:
//   navigation    process start → the main page's navigation start (native start-up until the
//                 engine begins to load the page)
//   first render  process start → the page's first contentful paint (the engine's own paint timing)
//   usable        (app) process start → the first paint of a topic listed from get_topics (Element
//                 Timing of the words page's topic links; the database holds one topic)
//   first invoke  (app) process start → the answer to a command sent as soon as the debugger
//                 connects (an upper bound: it includes connecting over the DevTools protocol)
//   shown idle    PSS, USS and anonymous memory of the whole process tree 5 s after the first render
//   hidden idle   (app) the same after the window was closed to the tray and its page released
//                 (grace cut to 1 s here; the release itself is the same as after the 60 s default)
//   reopen        (app) the tray's Activate → the new page's first contentful paint
// Then `extra starts` (default 50) more starts of the app that only wait for the first paint: with
// the measured ones they give the count of starts that never painted within 30 s. Exits non-zero
// when any start failed or never painted.
import { cpSync, existsSync, mkdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { connectBrowser } from '../../tests/e2e/support/app.mjs';
import { buildDir } from '../../tests/e2e/support/build.mjs';
import { run, waitUntil } from '../../tests/e2e/support/processes.mjs';
import { requestClose, startTrayHost } from '../../tests/e2e/support/tray.mjs';
import { createWorld, freePort } from '../../tests/e2e/support/world.mjs';
import { treeMemory } from './memory.mjs';

const runs = Number(process.argv[2] ?? 7);
const extraStarts = Number(process.argv[3] ?? 50);
const words = Number(process.argv[4] ?? 1);
const floorBinary = path.join(buildDir, 'bench', 'startup', 'lumaquill_web_view_floor');
const idleMs = 5_000;
const releaseGraceMs = 1_000;
const paintTimeoutMs = 30_000;
// The front end as the measured build compiled it in (each build folder builds its own).
const dist = path.join(buildDir, 'src', 'shell', 'ui-dist');
const kinds = ['app', 'floor', 'page'];

// The bytes the engine parses for the main page: the document and the files it loads, whether
// its markup or its loader script names them.
function frontEndBytes() {
  const index = readFileSync(path.join(dist, 'index.html'), 'utf8');
  const loaded = new Set([...index.matchAll(/["']\/(assets\/[^"']+\.(?:js|css))["']/g)].map((match) => match[1]));
  return ['index.html', ...loaded].map((file) => statSync(path.join(dist, file)).size).reduce((sum, size) => sum + size, 0);
}

// `count` words in one topic, added as an import does, in parts of at most 10,000.
async function addWords(page, count) {
  for (let first = 0; first < count; first += 10_000) {
    const size = Math.min(10_000, count - first);
    const rows = Array.from({ length: size }, (_, index) => ({ word: `word ${first + index}`, meaning: `meaning ${first + index}`, topic: 'general' }));
    await page.evaluate((part) => window.lumaquill.invoke('import_words', { rows: part }), rows);
  }
}

// The app's data folder (the database with one topic of `words` words, and the backups folder),
// made once by the app itself and copied into each world.
async function makeSeedDatabase() {
  const world = await createWorld({ accountServer: false });
  try {
    const port = await freePort();
    const child = world.startApp({ env: { QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}` } });
    const browser = await connectBrowser(`http://127.0.0.1:${port}`, child);
    const page = await waitUntil(async () => (await browser.pages()).find((candidate) => candidate.url().startsWith('lumaquill:')), {
      timeoutMs: 60_000,
      what: 'the page',
    });
    await page.waitForFunction(() => typeof window.lumaquill?.invoke === 'function', { timeout: 60_000 });
    await addWords(page, words);
    browser.disconnect();
    await child.stop();
    const seed = path.join(os.tmpdir(), `lumaquill-bench-seed-${process.pid}`);
    mkdirSync(seed, { recursive: true });
    cpSync(world.dataDir, seed, { recursive: true });
    return seed;
  } finally {
    await world.close();
  }
}

// Start (`since`, epoch ms) → the first contentful paint of the app's or the floor's page.
async function firstPaint(browser, scheme, since) {
  const page = await waitUntil(async () => (await browser.pages()).find((candidate) => candidate.url().startsWith(scheme)), {
    timeoutMs: 60_000,
    intervalMs: 10,
    what: 'the page',
  });
  const { navigation, paint } = await page.evaluate(async (timeoutMs) => {
    const deadline = performance.now() + timeoutMs;
    while (performance.now() < deadline) {
      const [entry] = performance.getEntriesByName('first-contentful-paint');
      if (entry) return { navigation: performance.timeOrigin, paint: performance.timeOrigin + entry.startTime };
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    throw new Error(`no first contentful paint within ${timeoutMs / 1000} s`);
  }, paintTimeoutMs);
  return { page, navigationMs: navigation - since, firstRenderMs: paint - since };
}

// Epoch ms of the first paint of a topic link (Element Timing entries are kept for observers).
function topicPainted(page) {
  return page.evaluate(
    (timeoutMs) =>
      new Promise((resolve, reject) => {
        setTimeout(() => reject(new Error('no topic painted')), timeoutMs);
        new PerformanceObserver((list) => {
          const entry = list.getEntries().find((candidate) => candidate.identifier === 'topic');
          if (entry) resolve(performance.timeOrigin + (entry.renderTime || entry.loadTime));
        }).observe({ type: 'element', buffered: true });
      }),
    paintTimeoutMs,
  );
}

function startKind(world, kind, pageBytes, port, env = {}) {
  const debugEnv = { QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`, ...env };
  if (kind === 'app') return world.startApp({ env: debugEnv });
  const args = kind === 'page' ? ['--serve', dist] : [String(pageBytes)];
  return world.spawn(floorBinary, args, { env: { QTWEBENGINE_DISABLE_SANDBOX: '1', ...debugEnv } });
}

// The app's tray item Activate, as the desktop's tray sends it (dbus-send is quicker to start than
// the tests' python client, so the time is mostly the app's).
async function activateTrayItem(world, item) {
  const result = await run('dbus-send', ['--session', '--type=method_call', `--dest=${item.service}`, item.path, 'org.kde.StatusNotifierItem.Activate', 'int32:0', 'int32:0'], {
    env: world.env(),
  });
  if (result.code !== 0) throw new Error(`Activate failed: ${result.stderr}`);
}

async function measure(kind, pageBytes, seed) {
  const world = await createWorld({ accountServer: false });
  try {
    const tray = kind === 'app' ? await startTrayHost(world) : null;
    if (kind === 'app') {
      cpSync(seed, world.dataDir, { recursive: true });
    }
    const port = await freePort();
    const started = Date.now();
    const child = startKind(world, kind, pageBytes, port, { LUMAQUILL_PAGE_RELEASE_GRACE_MS: String(releaseGraceMs) });
    let browser = await connectBrowser(`http://127.0.0.1:${port}`, child);
    const scheme = kind === 'app' ? 'lumaquill:' : 'floor:';
    const result = {};
    if (kind === 'app') {
      const page = await waitUntil(async () => (await browser.pages()).find((candidate) => candidate.url().startsWith(scheme)), {
        timeoutMs: 60_000,
        intervalMs: 10,
        what: 'the page',
      });
      const usable = topicPainted(page);
      const answered = await page.evaluate(async () => {
        while (typeof window.lumaquill?.invoke !== 'function') await new Promise((resolve) => setTimeout(resolve, 1));
        await window.lumaquill.invoke('get_settings');
        return performance.timeOrigin + performance.now();
      });
      result.firstInvokeMs = answered - started;
      result.usableMs = (await usable) - started;
    }
    Object.assign(result, await firstPaint(browser, scheme, started));
    delete result.page;
    browser.disconnect();
    await sleep(idleMs);
    result.shown = treeMemory(child.pid);
    if (kind === 'app') {
      const item = await tray.itemOf(child.pid);
      const [window] = (await run('xdotool', ['search', '--onlyvisible', '--name', '^LumaQuill$'], { env: world.env() })).stdout.split('\n');
      await requestClose(world, window);
      await waitUntil(() => !treeMemory(child.pid).count.renderer, { timeoutMs: 30_000, what: 'the page to be released' });
      await sleep(idleMs);
      result.hidden = treeMemory(child.pid);
      browser = await connectBrowser(`http://127.0.0.1:${port}`, child);
      const reopened = Date.now();
      await activateTrayItem(world, item);
      // The old page is gone (no renderer is left), so the app's page found now is the new one.
      const { firstRenderMs } = await firstPaint(browser, scheme, reopened);
      result.reopenMs = firstRenderMs;
      browser.disconnect();
    }
    return result;
  } finally {
    await world.close();
  }
}

// A start that only waits for the first paint: true when it painted.
async function paints(kind, pageBytes) {
  const world = await createWorld({ accountServer: false, keyring: false, notifications: false });
  try {
    const port = await freePort();
    const child = startKind(world, kind, pageBytes, port);
    const browser = await connectBrowser(`http://127.0.0.1:${port}`, child);
    try {
      await firstPaint(browser, kind === 'app' ? 'lumaquill:' : 'floor:', Date.now());
      return true;
    } catch {
      return false;
    } finally {
      browser.disconnect();
    }
  } finally {
    await world.close();
  }
}

function median(values) {
  const sorted = values.filter((value) => Number.isFinite(value)).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const loadAverage = () => os.loadavg().map((load) => load.toFixed(2)).join(' ');
const mib = (kib) => kib / 1024;

if (!existsSync(floorBinary)) {
  console.error(`no floor program at ${floorBinary}: run bench/startup/run.sh`);
  process.exit(2);
}
const pageBytes = frontEndBytes();
console.log(`app: ${path.join(buildDir, 'src', 'lumaquill')}, floor page: ${pageBytes} bytes, ${runs} runs each, then ${extraStarts} paint-only starts of the app, ${words} words`);
console.log(`load average at start: ${loadAverage()} (on a busy machine the times are upper bounds)`);
const seed = await makeSeedDatabase();

const samples = { app: [], floor: [], page: [] };
const neverPainted = { app: 0, floor: 0, page: 0 };
const starts = { app: 0, floor: 0, page: 0 };
let failedRuns = 0;
const rotated = (index) => [...kinds.slice(index % kinds.length), ...kinds.slice(0, index % kinds.length)];
const brief = (key, value) => {
  if (typeof value === 'number') return Math.round(value);
  if (value && typeof value === 'object' && 'total' in value) {
    return Object.fromEntries(Object.entries(value.total).map(([name, kib]) => [name, Math.round(mib(kib))]));
  }
  return value;
};
for (let index = 0; index < runs; index += 1) {
  for (const kind of rotated(index)) {
    starts[kind] += 1;
    try {
      const sample = await measure(kind, pageBytes, seed);
      samples[kind].push(sample);
      console.log(`run ${index + 1} ${kind.padEnd(5)} ${JSON.stringify(sample, brief)}`);
    } catch (error) {
      // Reported, counted when it never painted, and left out of the medians.
      if (/no first contentful paint/.test(error.message)) neverPainted[kind] += 1;
      failedRuns += 1;
      console.log(`run ${index + 1} ${kind.padEnd(5)} failed: ${error.message.split('\n')[0]}`);
    }
  }
}
for (let index = 0; index < extraStarts; index += 1) {
  starts.app += 1;
  if (!(await paints('app', pageBytes))) neverPainted.app += 1;
}
console.log(`load average at end: ${loadAverage()}`);

const medianOf = (kind, read) => median(samples[kind].map(read));
const cell = (value, digits = 0) => (Number.isFinite(value) ? value.toFixed(digits) : '-').padStart(9);
const line = (label, values) => console.log(`${label.padEnd(40)} ${values.join(' ')}`);

console.log(`\n${'medians'.padEnd(40)} ${['app', 'floor', 'page', 'ratio'].map((column) => column.padStart(9)).join(' ')}  ratio of`);
const times = [
  ['start → navigation (ms)', (sample) => sample.navigationMs],
  ['start → first render (ms)', (sample) => sample.firstRenderMs],
];
for (const [label, read] of times) {
  const [app, floor, page] = kinds.map((kind) => medianOf(kind, read));
  line(label, [cell(app), cell(floor), cell(page), cell(app / floor, 2)].concat('  app/floor'));
}
const floorPaint = medianOf('floor', (sample) => sample.firstRenderMs);
const usable = medianOf('app', (sample) => sample.usableMs);
line('start → words page usable (ms)', [cell(usable), cell(NaN), cell(NaN), cell(usable / floorPaint, 2)].concat("  app/floor's first render"));
line('start → first invoke answer (ms)', [cell(medianOf('app', (sample) => sample.firstInvokeMs))]);
line('never painted within 30 s (starts)', [...kinds.map((kind) => cell(neverPainted[kind])), `   of ${starts.app}/${starts.floor}/${starts.page}`]);
const reopen = medianOf('app', (sample) => sample.reopenMs);
line('tray Activate → first render (ms)', [cell(reopen), cell(NaN), cell(NaN), cell(reopen / 400, 2)].concat('  app/400 ms target'));

console.log(`\nmemory, MiB (medians)${' '.repeat(19)} ${['app', 'floor', 'page', 'ratio'].map((column) => column.padStart(9)).join(' ')}  ratio of`);
for (const measureName of ['anonymous', 'uss', 'pss']) {
  const shown = kinds.map((kind) => medianOf(kind, (sample) => mib(sample.shown.total[measureName])));
  line(`shown idle, ${measureName}, process tree`, [...shown.map((value) => cell(value)), cell(shown[0] / shown[1], 2), '  app/floor']);
  const hidden = medianOf('app', (sample) => mib(sample.hidden.total[measureName]));
  line(`hidden idle, ${measureName}, process tree`, [cell(hidden), cell(NaN), cell(NaN), cell(hidden / shown[0], 2), '  hidden/shown']);
}
const kindsSeen = [...new Set(samples.app.flatMap((sample) => [...Object.keys(sample.shown.byKind), ...Object.keys(sample.hidden.byKind)]))].sort();
console.log(`\napp per process kind, MiB (medians)       anon shown  hidden     uss shown  hidden     pss shown  hidden`);
for (const processKind of kindsSeen) {
  const of = (state, name) => medianOf('app', (sample) => mib(sample[state].byKind[processKind]?.[name] ?? 0));
  const cells = ['anonymous', 'uss', 'pss'].flatMap((name) => [cell(of('shown', name)), cell(of('hidden', name), 0).slice(1)]);
  line(`  ${processKind}`, cells);
}

rmSync(seed, { recursive: true, force: true });
if (failedRuns > 0 || kinds.some((kind) => neverPainted[kind] > 0)) process.exitCode = 1;
