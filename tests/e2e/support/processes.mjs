// Child processes that the tests own: each runs in its own process group, so stopping it also ends
// whatever it started (Qt WebEngine's helper processes, a daemon's workers), and its output is kept.
import { spawn } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';

// Every group still running when this process ends is killed, so a crashed or interrupted test
// run leaves no display, bus or app behind.
const liveGroups = new Set();
process.on('exit', () => {
  for (const pid of liveGroups) signalGroup(pid, 'SIGKILL');
});
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.once(signal, () => process.exit(128 + (signal === 'SIGINT' ? 2 : 15)));
}

export class ChildProcess {
  constructor(command, args, { env, stdin = 'ignore', extraFds = [] } = {}) {
    this.command = command;
    this.stdout = '';
    this.stderr = '';
    this.child = spawn(command, args, {
      env,
      detached: true,
      stdio: [stdin, 'pipe', 'pipe', ...extraFds],
    });
    this.pid = this.child.pid;
    if (this.pid) liveGroups.add(this.pid);
    this.child.stdout.setEncoding('utf8').on('data', (chunk) => (this.stdout += chunk));
    this.child.stderr.setEncoding('utf8').on('data', (chunk) => (this.stderr += chunk));
    this.exited = new Promise((resolve) => {
      this.child.on('error', (error) => {
        this.stderr += `\n[spawn failed: ${error.message}]`;
        resolve({ code: null, signal: null, error });
      });
      this.child.on('exit', (code, signal) => resolve({ code, signal }));
    });
    this.exitStatus = undefined;
    this.exited.then((status) => (this.exitStatus = status));
  }

  get running() {
    return this.exitStatus === undefined;
  }

  // Resolves with { code, signal } once the process has ended; rejects after `timeoutMs`.
  async waitForExit(timeoutMs = 15_000) {
    const timer = deadline(timeoutMs);
    const result = await Promise.race([this.exited, timer]);
    if (result === 'timeout') {
      throw new Error(`${this.command} did not exit within ${timeoutMs} ms\n${this.output()}`);
    }
    return result;
  }

  // Waits until `predicate(stdout, stderr)` holds; rejects when the process ends first or on time-out.
  async waitForOutput(predicate, timeoutMs = 15_000) {
    const deadline = Date.now() + timeoutMs;
    while (!predicate(this.stdout, this.stderr)) {
      if (!this.running) {
        throw new Error(`${this.command} ended before the expected output\n${this.output()}`);
      }
      if (Date.now() > deadline) {
        throw new Error(`${this.command} did not print the expected output in time\n${this.output()}`);
      }
      await sleep(25);
    }
  }

  // Ends the whole process group: SIGTERM, then SIGKILL if it lingers.
  async stop(graceMs = 3_000) {
    if (this.running) {
      signalGroup(this.pid, 'SIGTERM');
      const result = await Promise.race([this.exited, deadline(graceMs)]);
      if (result === 'timeout') {
        signalGroup(this.pid, 'SIGKILL');
        await Promise.race([this.exited, deadline(graceMs)]);
      }
    }
    // Helpers of the group may outlive their leader (a renderer still shutting down).
    signalGroup(this.pid, 'SIGKILL');
    liveGroups.delete(this.pid);
    return this.exitStatus;
  }

  output() {
    return `--- ${this.command} stdout ---\n${this.stdout}\n--- ${this.command} stderr ---\n${this.stderr}`;
  }
}

// Resolves with 'timeout' after `ms`, without keeping the test runner alive once all else is done.
function deadline(ms) {
  return sleep(ms, 'timeout', { ref: false });
}

function signalGroup(pid, signal) {
  if (!pid) return;
  try {
    process.kill(-pid, signal);
  } catch {
    // The group is already gone.
  }
}

// Polls `probe` (which may be async) until it returns a truthy value; returns that value.
export async function waitUntil(probe, { timeoutMs = 15_000, intervalMs = 50, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ''}`);
    }
    await sleep(intervalMs);
  }
}

// Runs a short command to completion and returns { code, stdout, stderr }.
export function run(command, args, { env, timeoutMs = 15_000 } = {}) {
  return new Promise((resolve) => {
    const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.stdout.setEncoding('utf8').on('data', (chunk) => (stdout += chunk));
    child.stderr.setEncoding('utf8').on('data', (chunk) => (stderr += chunk));
    child.on('error', (error) => {
      clearTimeout(timer);
      resolve({ code: null, stdout, stderr: stderr + error.message });
    });
    child.on('close', (code) => {
      clearTimeout(timer);
      resolve({ code, stdout, stderr });
    });
  });
}
