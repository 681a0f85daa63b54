// What the main window's first frame waits for (a benchmark aid, not a test): starts the app in an
// isolated world, loads its page again under the engine's tracing and prints, in ms after the
// navigation, the renderer's main-thread work, the files loaded, the image decodes and the
// compositor's steps up to the first contentful paint. A load again, not the cold start: the
// renderer process is warm, but the page's own work and what the frame waits for are the same.
//
//   LUMAQUILL_BUILD_DIR=build-bench node bench/startup/first_frame_trace.mjs [trace.json]
//
// The whole trace is written to trace.json (default: first-frame-trace.json in the temporary
// folder) for a closer look in a trace viewer.
import { readFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { createWorld } from '../../tests/e2e/support/world.mjs';

const output = process.argv[2] ?? path.join(os.tmpdir(), 'first-frame-trace.json');
const categories = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.frame',
  'blink.user_timing',
  'loading',
  'v8.execute',
  'v8',
  'blink',
  'toplevel',
];
// The steps that tell where the time went; others, main-thread steps under 0.3 ms and the marks
// of steps with a duration (a paint marks each layer) are left out.
const marks = new Set(['ResourceSendRequest', 'Commit', 'ActivateLayerTree', 'firstContentfulPaint']);
const shown = new Set([
  ...marks,
  'ParseHTML',
  'EvaluateScript',
  'v8.evaluateModule',
  'FunctionCall',
  'TimerFire',
  'UpdateLayoutTree',
  'Layout',
  'Paint',
  'Decode Image',
  'ImageDecodeTask',
]);

async function record() {
  const world = await createWorld({ accountServer: false });
  try {
    const app = await world.launch();
    await sleep(1_000);
    await app.page.tracing.start({ path: output, categories });
    await app.page.reload({ waitUntil: 'load' });
    await sleep(1_500);
    await app.page.tracing.stop();
  } finally {
    await world.close();
  }
}

function report(events) {
  const threads = new Map();
  for (const event of events) {
    if (event.ph === 'M' && event.name === 'thread_name') threads.set(`${event.pid}:${event.tid}`, event.args.name);
  }
  const paint = events.filter((event) => event.name === 'firstContentfulPaint').sort((a, b) => b.ts - a.ts)[0];
  if (!paint) throw new Error('the trace has no first contentful paint');
  const navigation = Math.max(...events.filter((event) => event.name === 'navigationStart' && event.ts <= paint.ts).map((event) => event.ts));
  const ms = (ts) => ((ts - navigation) / 1000).toFixed(1).padStart(7);
  const steps = events
    .filter((event) => event.pid === paint.pid && event.ts >= navigation && event.ts <= paint.ts && shown.has(event.name))
    .filter((event) => (event.dur === undefined ? marks.has(event.name) : event.dur >= 300 || threads.get(`${event.pid}:${event.tid}`) !== 'CrRendererMain'))
    .sort((a, b) => a.ts - b.ts);
  console.log(`     ms   took  thread                 step`);
  for (const event of steps) {
    const data = event.args?.data ?? event.args?.beginData ?? {};
    const took = event.dur === undefined ? '      ' : (event.dur / 1000).toFixed(1).padStart(6);
    const thread = (threads.get(`${event.pid}:${event.tid}`) ?? String(event.tid)).slice(0, 22).padEnd(22);
    console.log(`${ms(event.ts)} ${took}  ${thread} ${event.name} ${data.url ?? ''}`);
  }
}

await record();
report(JSON.parse(readFileSync(output, 'utf8')).traceEvents);
console.log(`trace: ${output}`);
