// What a soak compares between its checkpoints, over the app's whole process tree: anonymous memory
// (KiB, beside USS and PSS), open file descriptors, threads, and the processes below the program.
import { readFileSync, readdirSync } from 'node:fs';
import os from 'node:os';

import { treeMemory, treePids } from '../startup/memory.mjs';
import { leastSquaresSlope } from './trend.mjs';

function countOf(pid, read) {
  try {
    return read(pid);
  } catch {
    return 0; // ended meanwhile
  }
}

const descriptors = (pid) => readdirSync(`/proc/${pid}/fd`).length;
const threads = (pid) => Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^Threads:\s+(\d+)/m)[1]);

export function treeFigures(rootPid) {
  const pids = treePids(rootPid);
  const { total, byKind } = treeMemory(rootPid);
  return {
    anonymousKiB: total.anonymous,
    // Per process kind, to tell where a growth is.
    ...Object.fromEntries(Object.entries(byKind).map(([kind, memory]) => [`${kind}AnonymousKiB`, memory.anonymous])),
    ussKiB: total.uss,
    pssKiB: total.pss,
    descriptors: pids.reduce((sum, pid) => sum + countOf(pid, descriptors), 0),
    threads: pids.reduce((sum, pid) => sum + countOf(pid, threads), 0),
    children: pids.length - 1,
  };
}

// One line per checkpoint, then how the last compares with the first (percent for memory, the
// difference for the counts).
export function report(rows) {
  console.log(`load average ${os.loadavg().map((load) => load.toFixed(2)).join(' ')}`);
  console.table(Object.fromEntries(rows.map(({ at, figures }) => [at, figures])));
  const [first, last] = [rows[0], rows[rows.length - 1]];
  const change = Object.fromEntries(
    Object.keys(first.figures).map((key) => {
      const [before, after] = [first.figures[key], last.figures[key]];
      return [key, key.endsWith('KiB') ? `${(((after - before) / before) * 100).toFixed(1)} %` : after - before];
    }),
  );
  console.log(`${last.at} against ${first.at}:`, change);
}

// Per figure, the least-squares slope over the rows' `cycle`s, in KiB per cycle with its standard
// error, and what it makes over the cycles measured.
export function reportSlopes(rows, keys) {
  const first = rows[0].cycle;
  const last = rows[rows.length - 1].cycle;
  for (const key of keys) {
    const { slope, standardError, points } = leastSquaresSlope(rows.map(({ cycle, figures }) => [cycle, figures[key]]));
    const error = Number.isNaN(standardError) ? 'n/a (fewer than 3 points)' : `${standardError.toFixed(2)}`;
    console.log(
      `${key}: slope over cycles ${first}-${last} (${points} points) ${slope.toFixed(2)} KiB per cycle ` +
        `± ${error} (standard error), ${((slope * (last - first)) / 1024).toFixed(2)} MiB over those cycles; target ≤ 5 KiB per cycle`,
    );
  }
}
