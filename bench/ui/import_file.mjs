// Import of a large word file in the real app (a benchmark, not a test): a CSV of 100,000 rows in
// 40 topics is chosen in the Words page's import dialog; timed are the reading (decode, parse,
// column guess and preview) from the file chooser's change to the enabled Import button, and the
// import from the click to the result notice (the rows over the web channel, then import_words).
// Each run starts from an empty list in a fresh app.
//
//   node bench/ui/import_file.mjs [runs]   (default 3; build in build-test/ or LUMAQUILL_BUILD_DIR)
import { writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { createWorld } from '../../tests/e2e/support/world.mjs';

const runs = Number(process.argv[2] ?? 3);
const rowCount = 100_000;
const importLabel = `Import ${rowCount.toLocaleString('en-US')} words`;

function wordFile() {
  const lines = ['word,meaning,topic'];
  for (let i = 0; i < rowCount; i += 1) {
    lines.push(`word ${i},"the meaning of word ${i}, in a few words",topic ${i % 40}`);
  }
  return `${lines.join('\r\n')}\r\n`;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const reading = [];
const importing = [];
for (let run = 0; run < runs; run += 1) {
  const world = await createWorld({ keyring: false, accountServer: false });
  try {
    const file = path.join(world.root, 'words.csv');
    writeFileSync(file, wordFile());
    const app = await world.launch();
    const { page } = app;
    await page.locator('::-p-text(Import…)').click();
    const input = await page.waitForSelector('input[type="file"]');
    await page.evaluate(() => {
      const chooser = document.querySelector('input[type="file"]');
      chooser.addEventListener('change', () => (window.__chosenAt = performance.now()), { once: true });
    });
    await input.uploadFile(file);
    await page.waitForFunction((label) => [...document.querySelectorAll('button')].some((b) => b.textContent === label && !b.disabled), { timeout: 120_000, polling: 'mutation' }, importLabel);
    reading.push(await page.evaluate(() => performance.now() - window.__chosenAt));

    const started = await page.evaluate((label) => {
      const button = [...document.querySelectorAll('button')].find((b) => b.textContent === label);
      const at = performance.now();
      button.click();
      return at;
    }, importLabel);
    await page.waitForFunction(() => document.body.innerText.includes('Added 100,000 words'), { timeout: 120_000, polling: 'mutation' });
    importing.push((await page.evaluate(() => performance.now())) - started);
    await app.stop();
  } finally {
    await world.close();
  }
}

console.log(`load average ${os.loadavg().map((load) => load.toFixed(2)).join(' ')}`);
console.log(`reading ${rowCount} rows: median ${median(reading).toFixed(0)} ms (${reading.map((ms) => ms.toFixed(0)).join(', ')})`);
console.log(`importing ${rowCount} rows: median ${median(importing).toFixed(0)} ms (${importing.map((ms) => ms.toFixed(0)).join(', ')})`);
