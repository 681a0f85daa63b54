// Soak benchmark (not a test): 200 cycles of closing the main window to the tray until its page is
// released (the grace period cut short through LUMAQUILL_PAGE_RELEASE_GRACE_MS, as the start-up
// benchmark does) and opening it again from the tray item, each cycle with a command (add_word)
// and a page interaction (a topic's page opened, searched and left). Figures of the whole process
// tree every 10 cycles (see figures.mjs). Four checkpoints cannot tell a leak from the engine's
// own swings of a few MiB, so the verdict is the least-squares slope of anonymous memory over
// cycles 10 to the last, of the whole tree and of the browser process (the program) alone, with
// its standard error. Targets: both slopes at most 5 KiB per cycle (1 MiB over 200 cycles), and
// the same descriptors, threads and processes after the last cycle as after cycle 10.
//
//   node bench/soak/cycles.mjs [cycles]   (default 200; the app of build-test/ or LUMAQUILL_BUILD_DIR)
import { setTimeout as sleep } from 'node:timers/promises';

import { appOrigin } from '../../tests/e2e/support/app.mjs';
import { waitUntil } from '../../tests/e2e/support/processes.mjs';
import { requestClose, startTrayHost } from '../../tests/e2e/support/tray.mjs';
import { click, fill, waitForPath, waitForText } from '../../tests/e2e/support/ui.mjs';
import { createWorld } from '../../tests/e2e/support/world.mjs';
import { report, reportSlopes, treeFigures } from './figures.mjs';

const cycles = Number(process.argv[2] ?? 200);
const checkpointEvery = 10;
const isCheckpoint = (cycle) => cycle % checkpointEvery === 0 || cycle === cycles;
// Long enough for the engine to finish with the page it released before the figures are read.
const settleMs = 3_000;
const isMainPage = (url) => url.startsWith(`${appOrigin}/`) && !url.includes('about.html');

const world = await createWorld({ keyring: false, accountServer: false });
try {
  const tray = await startTrayHost(world);
  const app = await world.launch({ env: { LUMAQUILL_PAGE_RELEASE_GRACE_MS: '200' } });
  const item = await tray.itemOf(app.process.pid);
  await app.invoke('add_word', { word: 'word 0', meaning: 'meaning 0', topic: 'soak' });

  const rows = [];
  for (let cycle = 1; cycle <= cycles; cycle += 1) {
    const [window] = await waitUntil(async () => {
      const shown = await app.windowsTitled('LumaQuill');
      return shown.length > 0 && shown;
    }, { what: 'the main window on screen' });
    await requestClose(world, window.id);
    await waitUntil(async () => !(await app.pageUrls()).some(isMainPage), { what: 'the page to be released' });

    await item.activate();
    await app.attachMainPage();
    await app.invoke('add_word', { word: `word ${cycle}`, meaning: `meaning ${cycle}`, topic: 'soak' });
    await click(app.page, 'link', 'soak');
    await waitForPath(app.page, (pathname) => pathname.startsWith('/wordbook/'));
    await fill(app.page, 'textbox', 'Search words', `word ${cycle}`);
    await waitForText(app.page, `meaning ${cycle}`);
    await click(app.page, 'link', 'Back to Words page');
    await waitForPath(app.page, (pathname) => pathname === '/');

    if (isCheckpoint(cycle)) {
      // The renderer is new each cycle; a collection first makes its heap comparable between
      // checkpoints, not a matter of when its last collection happened to run.
      const session = await app.page.createCDPSession();
      await session.send('HeapProfiler.collectGarbage');
      await session.detach();
      await sleep(settleMs);
      rows.push({ at: `cycle ${cycle}`, cycle, figures: treeFigures(app.process.pid) });
      console.log(`cycle ${cycle}:`, rows[rows.length - 1].figures);
    }
  }
  report(rows);
  reportSlopes(rows, ['anonymousKiB', 'browserAnonymousKiB']);
} finally {
  await world.close();
}
