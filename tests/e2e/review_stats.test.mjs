// Reviewing in the app and the statistics page, in the real app: an empty list's statistics, then
// a keyboard-only review session with undo, then the statistics it leaves. The steps build on
// each other, so they share one app.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { seriousViolations } from './support/axe.mjs';
import { waitUntil } from './support/processes.mjs';
import { byRole, click, saveScreenshot, waitForPath, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const timeout = 15_000;

const utc = (millis) => new Date(millis).toISOString().replace(/\.\d{3}Z$/, 'Z');

// The accessible name of a chart's picture, by the chart's title.
async function chartSummary(page, title) {
  const figure = await page.waitForSelector(byRole('figure', title), { timeout });
  return figure.$eval('svg[role="img"]', (svg) => svg.getAttribute('aria-label'));
}

// The figures at the top of the statistics page, by label.
async function figures(page) {
  return page.$$eval('dl dt', (labels) =>
    Object.fromEntries(labels.map((label) => [label.textContent, label.nextElementSibling.textContent])),
  );
}

// The navigation's Review entry as its text reads, the due count included ("Review2 due").
async function waitForBadge(page, text) {
  let shown;
  try {
    await waitUntil(
      async () => (shown = await page.$eval('nav a[href="/review"]', (link) => link.textContent.trim())) === text,
      { what: `the Review entry to read ${text}` },
    );
  } catch (error) {
    throw new Error(`${error.message}; it reads ${JSON.stringify(shown)}`);
  }
}

// The review card's word once it is shown with the keyboard's focus on "Show meaning".
async function waitForCard(page) {
  await page.waitForFunction(
    () => document.activeElement?.textContent === 'Show meaning' && document.querySelector('#review-word'),
    { timeout },
  );
  return page.$eval('#review-word', (heading) => heading.textContent);
}

// Neither wider than the window nor scrolling on below the page's content (text hidden for
// screen readers takes no room).
async function pageFitsItsWindow(page) {
  return page.evaluate(() => {
    const { scrollWidth, clientWidth, scrollHeight, clientHeight } = document.documentElement;
    const main = document.querySelector('main');
    const contentEnd = main.lastElementChild.getBoundingClientRect().bottom + window.scrollY + parseFloat(getComputedStyle(main).paddingBottom);
    return scrollWidth <= clientWidth && scrollHeight <= Math.max(clientHeight, Math.ceil(contentEnd) + 1);
  });
}

describe('review and statistics', { timeout: 300_000 }, () => {
  let world;
  let app;
  let page;
  before(async () => {
    world = await createWorld({ keyring: false });
    app = await world.launch();
    page = app.page;
  });
  after(() => world?.close());

  test('the statistics of an empty list draw their charts, accessibly, within the window', async () => {
    await click(page, 'link', 'Statistics');
    await waitForPath(page, (pathname) => pathname === '/stats');
    assert.equal(await chartSummary(page, 'Reviews per day, last 12 weeks'), 'No reviews in the last 12 weeks.');
    assert.equal(await chartSummary(page, 'Due in the next 14 days'), 'No reviews due in the next 14 days.');
    assert.equal(await chartSummary(page, 'Words per topic'), 'No topics yet.');
    assert.deepEqual(await figures(page), {
      Words: '0',
      Learned: '0',
      'Due now': '0',
      'Reviews today': '0',
      'Retention, 30 days': '–',
    });
    assert.deepEqual(await seriousViolations(page), []);
    assert.equal(await pageFitsItsWindow(page), true);
  });

  test('a keyboard-only session grades the due words, then the new one, undoes and ends caught up', async () => {
    for (const [word, meaning] of [['perro', 'dog'], ['gato', 'cat'], ['vaca', 'cow']]) {
      await app.invoke('add_word', { word, meaning, topic: 'Spanish' });
    }
    await app.invoke('add_word', { word: 'Hund', meaning: 'dog', topic: 'German' });
    await app.invoke('toggle_topic', { topic: 'Spanish' });
    // Forgotten one and two minutes ago: the first step (a minute) has passed for both, and gato,
    // longer overdue, comes first.
    await app.invoke('grade_word', { id: 1, grade: 'again', at: utc(Date.now() - 60_000) });
    await app.invoke('grade_word', { id: 2, grade: 'again', at: utc(Date.now() - 120_000) });
    await app.invoke('grade_word', { id: 4, grade: 'again', at: utc(Date.now() - 120_000) });

    // Graded behind the page's back: a new page counts afresh.
    await page.reload();
    await app.attachMainPage();
    await waitForBadge(page, 'Review2 due');
    await page.click('nav a[href="/review"]');
    await waitForPath(page, (pathname) => pathname === '/review');

    assert.equal(await waitForCard(page), 'gato');
    await page.keyboard.press('Space');
    await waitForText(page, 'cat');
    const labels = await page.$$eval('[data-testid^="interval-"]', (spans) => spans.map((span) => span.textContent));
    assert.equal(labels.length, 4);
    for (const label of labels) assert.match(label, /^(<\d+m|\d+(h|d|w|mo)|\d+(\.\d)?y)$/);
    assert.deepEqual(await seriousViolations(page), []);
    await saveScreenshot(app, 'review');
    await page.keyboard.press('3');

    assert.equal(await waitForCard(page), 'perro');
    await waitForBadge(page, 'Review1 due');
    await page.keyboard.press('Enter');
    await waitForText(page, 'dog');
    await page.keyboard.press('3');

    assert.equal(await waitForCard(page), 'vaca');
    await page.keyboard.press('Space');
    await page.keyboard.press('1');
    await waitForText(page, 'All caught up');
    await waitForText(page, 'The next word falls due');
    await waitForBadge(page, 'Review');

    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    assert.equal(await waitForCard(page), 'vaca');
    assert.equal((await app.invoke('get_word_memory', { id: 3 })).state, 'new');
    await page.keyboard.press('Space');
    await page.keyboard.press('4');
    await waitForText(page, 'All caught up');
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'All caught up');
    assert.deepEqual(await seriousViolations(page), []);

    const words = await app.invoke('get_words', {
      params: { topicId: 1, sortField: 'word', sortDirection: 'asc', search: null },
    });
    assert.deepEqual(
      words.map((word) => [word.word, word.times_shown, word.last_shown]),
      [['gato', 0, null], ['perro', 0, null], ['vaca', 0, null]],
    );
    assert.equal((await app.invoke('get_word_memory', { id: 3 })).reps, 1);
    assert.equal((await app.invoke('get_word_memory', { id: 4 })).reps, 1, 'a topic switched off is left out');
  });

  test('the statistics show the session', async () => {
    await click(page, 'link', 'Statistics');
    await waitForPath(page, (pathname) => pathname === '/stats');
    await page.waitForSelector(byRole('figure', 'Words per topic'), { timeout });
    const shown = await figures(page);
    assert.equal(shown.Words, '4');
    assert.equal(shown['Due now'], '1');
    assert.match(await chartSummary(page, 'Reviews per day, last 12 weeks'), /^6 reviews in the last 12 weeks, 3 of them forgotten;/);
    assert.match(await chartSummary(page, 'Due in the next 14 days'), /^\d+ reviews due in the next 14 days, \d+ of them today\.$/);
    assert.equal(
      await chartSummary(page, 'Words per topic'),
      '2 topics with 4 words: 0 new, 4 learning, 0 learned.',
    );
    assert.deepEqual(await seriousViolations(page), []);
    assert.equal(await pageFitsItsWindow(page), true);
    await saveScreenshot(app, 'stats');
  });

  test('the words page counts each topic and has one toolbar row and a level-one heading', async () => {
    await click(page, 'link', 'Words');
    await waitForPath(page, (pathname) => pathname === '/');
    await waitForText(page, '3 words · 0 due');
    await waitForText(page, '1 word · 1 due');
    assert.equal(await page.$eval('h1', (h1) => h1.textContent), 'Words');
    const oneRow = await page.evaluate(() => {
      const rows = ['Show a word now', 'Import…', 'Export…'].map(
        (name) => [...document.querySelectorAll('button')].find((button) => button.textContent === name)?.parentElement,
      );
      return rows[0] !== undefined && rows.every((row) => row === rows[0]);
    });
    assert.equal(oneRow, true);
    assert.deepEqual(await seriousViolations(page), []);
  });
});
