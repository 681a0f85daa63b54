// One running LumaQuill: its process, its pages over the DevTools protocol (Qt WebEngine's remote
// debugging port) and its windows as the X server sees them.
import puppeteer from 'puppeteer-core';

import { run, waitUntil } from './processes.mjs';

export const appOrigin = 'lumaquill://app';

export class InvokeError extends Error {
  constructor(command, error) {
    super(`${command} failed: ${error}`);
    this.command = command;
    this.error = error;
  }
}

// Connects puppeteer to a Qt WebEngine program's remote-debugging port once it listens.
export async function connectBrowser(browserURL, process, timeoutMs = 60_000) {
  await waitUntil(
    async () => {
      if (!process.running) throw new Error(`${process.command} ended\n${process.output()}`);
      const response = await fetch(`${browserURL}/json/version`);
      return response.ok;
    },
    { timeoutMs, intervalMs: 20, what: 'the remote-debugging port' },
  );
  return puppeteer.connect({ browserURL, defaultViewport: null });
}

export class App {
  constructor(world, process, debugPort) {
    this.world = world;
    this.process = process;
    this.browserURL = `http://127.0.0.1:${debugPort}`;
  }

  // Connects to the engine and, unless `page` is false (a start that shows no window makes no
  // page), to the main page.
  async connect({ timeoutMs = 60_000, page = true } = {}) {
    this.browser = await connectBrowser(this.browserURL, this.process, timeoutMs);
    if (page) await this.attachMainPage(timeoutMs);
  }

  // The main page, once it exists, its bridge is there and the script has taken over from the
  // prerendered frame (which never carries the root's `data-live`).
  async attachMainPage(timeoutMs = 60_000) {
    this.page = await this.waitForPage((url) => url.startsWith(`${appOrigin}/`) && !url.includes('about.html'), timeoutMs);
    await this.page.waitForFunction(
      () =>
        document.readyState === 'complete' &&
        typeof window.lumaquill?.invoke === 'function' &&
        document.getElementById('root')?.dataset.live === 'true',
      { timeout: timeoutMs },
    );
  }

  // The first page whose URL satisfies `predicate`, once it exists.
  async waitForPage(predicate, timeoutMs = 15_000) {
    return waitUntil(
      async () => {
        if (!this.process.running) throw new Error(`the app ended\n${this.process.output()}`);
        return (await this.browser.pages()).find((page) => predicate(page.url()));
      },
      { timeoutMs, what: 'the page' },
    );
  }

  async pageUrls() {
    return (await this.browser.pages()).map((page) => page.url());
  }

  // Calls a core command from the main page, as the UI does: { ok: true, value } or { ok: false, error }.
  async invokeOutcome(command, args) {
    return this.page.evaluate(
      async (name, commandArgs) => {
        try {
          return { ok: true, value: await window.lumaquill.invoke(name, commandArgs) };
        } catch (error) {
          return { ok: false, error: typeof error === 'string' ? error : String(error?.message ?? error) };
        }
      },
      command,
      args,
    );
  }

  // Calls a core command and returns its result; throws InvokeError with the core's error text.
  async invoke(command, args) {
    const outcome = await this.invokeOutcome(command, args);
    if (!outcome.ok) throw new InvokeError(command, outcome.error);
    return outcome.value;
  }

  // Starts recording the named core events in the main page; read them with recordedEvents().
  async recordEvents(names) {
    await this.page.evaluate(async (eventNames) => {
      window.__recordedEvents ??= [];
      for (const name of eventNames) {
        await window.lumaquill.listen(name, (payload) => window.__recordedEvents.push({ name, payload }));
      }
    }, names);
  }

  async recordedEvents() {
    return this.page.evaluate(() => window.__recordedEvents ?? []);
  }

  // Visible top-level windows, the screen's root excepted: [{ id, title, x, y, width, height }].
  async windows() {
    const env = this.world.env();
    const search = await run('xdotool', ['search', '--maxdepth', '1', '--onlyvisible', '--name', '.*'], { env });
    const root = Number((await run('xwininfo', ['-root'], { env })).stdout.match(/Window id: (0x[0-9a-f]+)/)[1]);
    const ids = search.stdout.split('\n').filter((id) => id && Number(id) !== root);
    const windows = [];
    for (const id of ids) {
      const info = await run('xwininfo', ['-id', id], { env });
      if (info.code !== 0) continue; // gone meanwhile
      const field = (label) => Number(info.stdout.match(new RegExp(`${label}:\\s+(-?\\d+)`))?.[1]);
      windows.push({
        id,
        title: info.stdout.match(/Window id: \S+ "(.*)"/)?.[1] ?? '',
        x: field('Absolute upper-left X'),
        y: field('Absolute upper-left Y'),
        width: field('Width'),
        height: field('Height'),
      });
    }
    return windows;
  }

  async windowsTitled(title) {
    return (await this.windows()).filter((window) => window.title === title);
  }

  // Saves a PNG of one window (by X id) or of the whole screen.
  async screenshot(file, windowId = 'root') {
    const shot = await run('import', ['-window', windowId, file], { env: this.world.env() });
    if (shot.code !== 0) throw new Error(`screenshot failed: ${shot.stderr}`);
  }

  // Ends the app (and its web engine helpers); resolves with its exit status.
  async stop() {
    await this.disconnect();
    return this.process.stop();
  }

  async disconnect() {
    if (this.browser) {
      this.browser.disconnect();
      this.browser = undefined;
    }
  }
}
