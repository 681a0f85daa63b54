// Bridge round-trip benchmark (not a test): `invoke('get_settings')` from the app's own page,
// timed inside the page, against two promise round trips that never leave the renderer, measured
// in the same run and interleaved so that drift hits all three alike:
//   message ping  a request and its answer over a MessageChannel (two task hops, like the bridge)
//   microtask     `await Promise.resolve()`, the cost of awaiting at all
//
//   node bench/bridge/round_trip.mjs [calls per kind]      (default 2000; build in build-test/ or
//                                                            LUMAQUILL_BUILD_DIR)
//
// The engine clamps performance.now() to 0.1 ms outside cross-origin isolation, so p50/p99 of
// single calls are multiples of it; the ratios use the mean of untimed batches, which is exact.
import os from 'node:os';

import { appBinary } from '../../tests/e2e/support/build.mjs';
import { createWorld } from '../../tests/e2e/support/world.mjs';

const callsPerKind = Number(process.argv[2] ?? 2000);
const warmUpCalls = 200;
const rounds = 5;

// Runs in the page. Per kind and round: one pass with each call timed, one untimed batch.
async function measureInPage({ callsPerRound, rounds: roundCount, warmUpCalls: warmUp }) {
  const channel = new MessageChannel();
  channel.port2.onmessage = () => channel.port2.postMessage(null);
  let answer = null;
  channel.port1.onmessage = () => answer();
  const kinds = {
    bridge: () => window.lumaquill.invoke('get_settings'),
    messagePing: () =>
      new Promise((resolve) => {
        answer = resolve;
        channel.port1.postMessage(null);
      }),
    microtask: () => Promise.resolve(),
  };

  const samples = {};
  const batchMs = {};
  for (const [kind, call] of Object.entries(kinds)) {
    samples[kind] = [];
    batchMs[kind] = 0;
    for (let index = 0; index < warmUp; index += 1) await call();
  }
  for (let round = 0; round < roundCount; round += 1) {
    for (const [kind, call] of Object.entries(kinds)) {
      for (let index = 0; index < callsPerRound; index += 1) {
        const start = performance.now();
        await call();
        samples[kind].push(performance.now() - start);
      }
      const start = performance.now();
      for (let index = 0; index < callsPerRound; index += 1) await call();
      batchMs[kind] += performance.now() - start;
    }
  }

  const percentile = (values, fraction) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1)];
  };
  const result = {};
  for (const kind of Object.keys(kinds)) {
    result[kind] = {
      p50: percentile(samples[kind], 0.5),
      p99: percentile(samples[kind], 0.99),
      max: Math.max(...samples[kind]),
      mean: batchMs[kind] / (callsPerRound * roundCount),
    };
  }
  return result;
}

const world = await createWorld({ keyring: false, accountServer: false, notifications: false });
try {
  const app = await world.launch();
  const figures = await app.page.evaluate(measureInPage, {
    callsPerRound: Math.ceil(callsPerKind / rounds),
    rounds,
    warmUpCalls,
  });
  await app.stop();

  const calls = Math.ceil(callsPerKind / rounds) * rounds;
  console.log(`app: ${appBinary}; load average ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
  console.log(`${calls} calls per kind after ${warmUpCalls} warm-up calls, in ${rounds} interleaved rounds; page timer step 0.1 ms\n`);
  console.log('round trip in the page      p50 ms   p99 ms   max ms  mean ms  bridge/this (means)');
  const labels = { bridge: "invoke('get_settings')", messagePing: 'message ping (floor)', microtask: 'microtask (floor)' };
  for (const [kind, label] of Object.entries(labels)) {
    const { p50, p99, max, mean } = figures[kind];
    const ratio = figures.bridge.mean / mean;
    console.log(
      `${label.padEnd(26)} ${p50.toFixed(2).padStart(7)} ${p99.toFixed(2).padStart(8)} ${max.toFixed(2).padStart(8)} ${mean.toFixed(4).padStart(8)} ${ratio.toFixed(1).padStart(10)}`,
    );
  }
  const met = figures.bridge.p50 <= 1;
  console.log(`\nbridge p50 ${figures.bridge.p50.toFixed(2)} ms: target p50 <= 1 ms ${met ? 'met' : 'NOT met'}`);
} finally {
  await world.close();
}
