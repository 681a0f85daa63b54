// Soak benchmark (not a test): the app left running with reminders every minute and a bridge call
// (get_topics) every second, figures of the whole process tree every five minutes (see
// figures.mjs). Target: anonymous memory after 30 minutes within 2 MiB of its value after 5.
//
//   node bench/soak/long_run.mjs [minutes]   (default 30; the app of build-test/ or LUMAQUILL_BUILD_DIR)
//
// The test build counts a reminder-interval minute as LUMAQUILL_REMINDER_MINUTE_MS (one second
// there), so the interval set here is a real minute in that build's units.
import { setTimeout as sleep } from 'node:timers/promises';

import { buildConfig } from '../../tests/e2e/support/build.mjs';
import { createWorld } from '../../tests/e2e/support/world.mjs';
import { report, treeFigures } from './figures.mjs';

const minutes = Number(process.argv[2] ?? 30);
const minuteMs = 60_000;
const intervalInBuildMinutes = Math.round(minuteMs / buildConfig.reminderMinuteMs);

const world = await createWorld({ keyring: false, accountServer: false });
try {
  const app = await world.launch();
  await app.invoke('add_word', { word: 'Hund', meaning: 'dog', topic: 'animals' });
  await app.invoke('toggle_topic', { topic: 'animals' });
  await app.invoke('update_settings', { intervalMinutes: intervalInBuildMinutes, isActive: true });

  const started = Date.now();
  const rows = [];
  let calls = 0;
  for (let minute = 5; minute <= minutes; minute += 5) {
    const checkpoint = started + minute * minuteMs;
    while (Date.now() < checkpoint) {
      await app.invoke('get_topics', {});
      calls += 1;
      await sleep(1_000);
    }
    rows.push({ at: `minute ${minute}`, figures: treeFigures(app.process.pid) });
    console.log(`minute ${minute}:`, rows[rows.length - 1].figures, `reminders ${world.notifications().length}`);
  }
  report(rows);
  console.log(`bridge calls ${calls}, reminders ${world.notifications().length}`);
} finally {
  await world.close();
}
