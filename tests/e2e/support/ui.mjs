// Acting on the app's pages as a user does: controls found by role and accessible name, text found
// as shown. Screenshots go to docs/screenshots when LUMAQUILL_SCREENSHOTS=1, else into the build.
import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { buildDir, screenshotDir } from './build.mjs';
import { waitUntil } from './processes.mjs';

const timeout = 15_000;

export function byRole(role, name) {
  return `::-p-aria([name=${JSON.stringify(name)}][role=${JSON.stringify(role)}])`;
}

export async function click(page, role, name) {
  await page.locator(byRole(role, name)).setTimeout(timeout).click();
}

// Replaces the field's text as a user does: select it all, then type over it (or delete it).
export async function fill(page, role, name, text) {
  const field = await page.waitForSelector(byRole(role, name), { timeout });
  await field.click({ count: 3 });
  if (text) {
    await field.type(text);
  } else {
    await page.keyboard.press('Backspace');
  }
}

export async function waitForText(page, text) {
  await page.waitForSelector(`::-p-text(${text})`, { timeout });
}

export async function waitForNoText(page, text) {
  await page.waitForFunction((wanted) => !document.body.innerText.includes(wanted), { timeout }, text);
}

// The `checked` state of the switch with this accessible name. A switch that a page update has
// just added can stay missing from aria queries for a long time, while the engine's whole
// accessibility tree, once read, already has it and brings the queries up to date: the wait reads
// it each time before it asks.
export async function switchState(page, name) {
  const toggle = await waitUntil(
    async () => {
      await page.accessibility.snapshot({ interestingOnly: false });
      return page.$(byRole('switch', name));
    },
    { timeoutMs: timeout, what: `the switch "${name}"` },
  );
  return toggle.evaluate((input) => input.checked);
}

export async function waitForPath(page, predicate) {
  return waitUntil(() => predicate(new URL(page.url()).pathname) && new URL(page.url()).pathname, {
    what: 'the route',
  });
}

// The table's drawn rows as [word, meaning] once they equal `expected` (the UI fetches after a
// debounce); the spacers that stand for rows out of view are not rows.
export async function waitForRows(page, expected) {
  let rows;
  try {
    await waitUntil(
      async () => {
        rows = await page.$$eval('tbody tr[aria-rowindex]', (trs) => trs.map((tr) => [tr.cells[0].textContent, tr.cells[1].textContent]));
        return JSON.stringify(rows) === JSON.stringify(expected);
      },
      { what: 'the table rows' },
    );
  } catch (error) {
    throw new Error(`${error.message}: expected ${JSON.stringify(expected)}, shown ${JSON.stringify(rows)}`);
  }
}

// Clicks the button with this label in the table row of `word`.
export async function clickInRow(page, word, label) {
  const button = await page.waitForFunction(
    (rowWord, buttonLabel) => {
      const row = [...document.querySelectorAll('tbody tr[aria-rowindex]')].find((tr) => tr.cells[0].textContent === rowWord);
      return row?.querySelector(`button[aria-label="${buttonLabel}"]`);
    },
    { timeout },
    word,
    label,
  );
  await button.click();
}

export async function saveScreenshot(app, name, windowTitle = 'LumaQuill') {
  const dir = process.env.LUMAQUILL_SCREENSHOTS === '1' ? screenshotDir : path.join(buildDir, 'e2e-screenshots');
  mkdirSync(dir, { recursive: true });
  const [window] = await app.windowsTitled(windowTitle);
  // Lets the last transition finish so the picture shows the settled page.
  await new Promise((resolve) => setTimeout(resolve, 400));
  await app.screenshot(path.join(dir, `${name}.png`), window?.id ?? 'root');
}
