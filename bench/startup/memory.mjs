// Memory of a process tree from /proc, per process kind: the program itself ("browser") and each
// kind of web engine helper (zygote, renderer, gpu-process, utility). PSS moves with whatever else
// on the machine maps the engine's libraries, so USS (private clean + dirty) and anonymous memory
// are reported beside it; all in KiB.
import { readFileSync, readdirSync } from 'node:fs';

const fields = { pss: 'Pss', uss: ['Private_Clean', 'Private_Dirty'], anonymous: 'Anonymous' };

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

// The zygote rewrites its command line as one string, so the type is searched, not split out.
function kindOf(pid) {
  return readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([\w-]+)/)?.[1] ?? 'browser';
}

function rollup(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const value = (name) => Number(text.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))?.[1] ?? 0);
  return Object.fromEntries(
    Object.entries(fields).map(([key, names]) => [key, [names].flat().reduce((sum, name) => sum + value(name), 0)]),
  );
}

// The process ids of the tree: `rootPid` and every process below it.
export function treePids(rootPid) {
  const pids = [rootPid];
  for (let i = 0; i < pids.length; i += 1) pids.push(...childrenOf(pids[i]));
  return pids;
}

// { total: { pss, uss, anonymous }, byKind: { browser: {...}, renderer: {...}, ... }, count: { kind: n } }
export function treeMemory(rootPid) {
  const byKind = {};
  const count = {};
  const total = { pss: 0, uss: 0, anonymous: 0 };
  const visit = (pid) => {
    try {
      const kind = kindOf(pid);
      const memory = rollup(pid);
      byKind[kind] ??= { pss: 0, uss: 0, anonymous: 0 };
      count[kind] = (count[kind] ?? 0) + 1;
      for (const key of Object.keys(total)) {
        byKind[kind][key] += memory[key];
        total[key] += memory[key];
      }
    } catch {
      return; // ended meanwhile
    }
    for (const child of childrenOf(pid)) visit(child);
  };
  visit(rootPid);
  return { total, byKind, count };
}
