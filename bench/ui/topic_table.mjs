// Topic table benchmark (not a test), in the real app:
//   navigation   click on a topic card's link on "/" → its word table rendered (the first frame
//                after the table holds its first rows and declares all of them), for a topic of
//                100,000 words and, alternating with it in the same run, a topic of 10 words as the
//                page's own floor; beside them the bare `get_words` round trip of the large list
//                and of one `get_words_page` page from the page, the renderer's script/style/layout
//                time and the CPU time of all the app's processes
//   search       the core calls made while a 10-character search is typed at 80 ms per key, and
//                the last key → its rows, less the search's 300 ms debounce
//   sort         a click on a column header → the first row of the new order drawn
//   scroll       a jump to the end of the page → the list's last row drawn
// Targets: click → first rows, search after the debounce and sort each ≤ 150 ms, scroll ≤ 300 ms.
//
//   node bench/ui/topic_table.mjs [navigation runs]        (default 9; build in build-test/ or
//                                                            LUMAQUILL_BUILD_DIR)
//
// The words are written straight into the database file while the app is stopped: the app creates
// the file and both topics, then sqlite3 adds the bulk in one statement.
import { readFileSync, readdirSync } from 'node:fs';
import os from 'node:os';
import { setTimeout as sleep } from 'node:timers/promises';

import { appBinary } from '../../tests/e2e/support/build.mjs';
import { run } from '../../tests/e2e/support/processes.mjs';
import { createWorld } from '../../tests/e2e/support/world.mjs';

const navigationRuns = Number(process.argv[2] ?? 9);
const largeTopic = { name: 'Bench', words: 100_000 };
const smallTopic = { name: 'Small', words: 10 };
const searchText = 'word-01234';
const keyIntervalMs = 80;
const searchRuns = 3;
const sortRuns = 5;
const scrollRuns = 5;
const searchDebounceMs = 300;
const target = (label, value, limit) => `target ${label} <= ${limit} ms: ${value <= limit ? 'met' : 'NOT met'} (${value.toFixed(0)} ms)`;
const settleAfterTypingMs = 1_000;
// A large table can keep the page busy for many seconds on a loaded machine.
const pageWaitMs = 180_000;

const wordOf = (index) => `word-${String(index).padStart(5, '0')}`;
const meaningTail = ', about as long as a short definition';
const meaningOf = (index) => `meaning of entry ${index}${meaningTail}`;

async function seed(world) {
  const app = await world.launch();
  for (const topic of [largeTopic, smallTopic]) {
    const count = topic === largeTopic ? 1 : topic.words;
    for (let index = 1; index <= count; index += 1) {
      await app.invoke('add_word', { word: wordOf(index), meaning: meaningOf(index), topic: topic.name });
    }
  }
  const topics = await app.invoke('get_topics');
  await app.stop();

  const bulk = `
    WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < ${largeTopic.words})
    INSERT INTO words (word, meaning, topic)
    SELECT printf('word-%05d', i), printf('meaning of entry %d${meaningTail}', i), '${largeTopic.name}'
    FROM n;`;
  const written = await run('sqlite3', [world.databasePath, bulk], { timeoutMs: 60_000 });
  if (written.code !== 0) throw new Error(`sqlite3 failed: ${written.stderr}`);
  return Object.fromEntries(topics.map(({ id, topic }) => [topic, id]));
}

// The table draws only the rows in view and gives the whole list's size (its rows and the header
// row) in aria-rowcount: a table of `rows` rows is rendered once it declares them and draws a row
// whose words have come (a row still on its way is aria-busy).
const drawnRow = 'tbody tr[aria-rowindex]:not([aria-busy])';
const shownTable = (rows) => `table[aria-rowcount="${rows + 1}"] ${drawnRow}`;

// Runs in the page before the click: resolves with the click's time, the time the table showed
// its rows (`selector` from shownTable), and the end of the first frame after that.
function watchForTable(selector) {
  window.__benchTable = new Promise((resolve) => {
    let clickedAt = null;
    document.addEventListener('click', (event) => (clickedAt = event.timeStamp), { capture: true, once: true });
    const observer = new MutationObserver(() => {
      if (document.querySelector(selector) === null) return;
      observer.disconnect();
      const rowsAt = performance.now();
      // rAF runs just before the frame's layout and paint; the message arrives after them.
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve({ clickedAt, rowsAt, renderedAt: performance.now() });
        channel.port2.postMessage(null);
      });
    });
    observer.observe(document.body, { childList: true, subtree: true });
  });
}

// The renderer's own busy time by kind (seconds), from the engine's performance metrics.
const busyKinds = { script: 'ScriptDuration', style: 'RecalcStyleDuration', layout: 'LayoutDuration', tasks: 'TaskDuration' };

async function busyTimes(page) {
  const metrics = await page.metrics();
  return Object.fromEntries(Object.entries(busyKinds).map(([kind, name]) => [kind, metrics[name]]));
}

async function heapMiB(page) {
  return (await page.metrics()).JSHeapUsedSize / 2 ** 20;
}

// CPU time of the app's whole process group (the app and its web engine helpers), in ms: unlike
// the wall times it hardly depends on how busy the rest of the machine is.
function groupCpuMs(groupId, ticksPerSecond) {
  let ticks = 0;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(fields[2]) === groupId) ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // ended meanwhile
    }
  }
  return (ticks * 1000) / ticksPerSecond;
}

// Clicks the topic's card link on "/" and measures until its table is rendered.
async function openTopic(app, topicId, rows) {
  const { page } = app;
  const cpuMs = () => groupCpuMs(app.process.pid, ticksPerSecond);
  const link = `a[href="/wordbook/${topicId}"]`;
  await page.waitForSelector(link, { timeout: pageWaitMs });
  await page.evaluate(watchForTable, shownTable(rows));
  const busyBefore = await busyTimes(page);
  const cpuBefore = cpuMs();
  await page.click(link);
  const { clickedAt, rowsAt, renderedAt } = await page.evaluate(() => window.__benchTable);
  const cpu = cpuMs() - cpuBefore;
  const busyAfter = await busyTimes(page);
  const busyMs = Object.fromEntries(Object.keys(busyKinds).map((kind) => [kind, (busyAfter[kind] - busyBefore[kind]) * 1000]));
  return { toRows: rowsAt - clickedAt, toRendered: renderedAt - clickedAt, busyMs, cpuMs: cpu };
}

// Controls are found by CSS and text, never by role: a query by role switches the engine's
// accessibility tree on for good, and every later table would pay for building it.
const backLink = '::-p-text(Back to Words page)';
const searchBox = 'input[aria-label="Search words"]';

async function navigate(app, topicId, rows) {
  const sample = await openTopic(app, topicId, rows);
  await app.page.click(backLink);
  return sample;
}

// The bare core round trip from the page: the whole large list, and one page of it as the table
// asks for it.
async function roundTripMs(page, command, params) {
  return page.evaluate(
    async (name, callParams) => {
      const start = performance.now();
      await window.lumaquill.invoke(name, { params: callParams });
      return performance.now() - start;
    },
    command,
    params,
  );
}

// Runs in the page: `act` (a click on a header, a scroll) → the first frame in which `selector`
// matches, in ms.
function timeUntilDrawn(selector, act) {
  return new Promise((resolve) => {
    const start = performance.now();
    const check = () => {
      if (document.querySelector(selector) !== null) resolve(performance.now() - start);
      else requestAnimationFrame(check);
    };
    if (act === 'end') window.scrollTo(0, document.documentElement.scrollHeight);
    else if (act === 'top') window.scrollTo(0, 0);
    else document.querySelector(act).click();
    requestAnimationFrame(check);
  });
}

// The word of the second row in the given order, from the core (both orders start with the same
// word, so the second row tells them apart).
async function secondWordIn(app, topicId, sortField) {
  const { words } = await app.invoke('get_words_page', {
    params: { topicId, sortField, sortDirection: 'asc', search: null, offset: 1, limit: 1 },
  });
  return words[0].word;
}

// Sorting by meaning and back by word: each click until the rows of its order are drawn.
async function sortChanges(app, topicId) {
  const secondBy = { meaning: await secondWordIn(app, topicId, 'meaning'), word: await secondWordIn(app, topicId, 'word') };
  const samples = [];
  for (let index = 0; index < sortRuns; index += 1) {
    for (const [field, header] of [['meaning', 'th:nth-child(2) button'], ['word', 'th:nth-child(1) button']]) {
      const secondRow = `tbody tr[aria-rowindex="3"]:not([aria-busy]) td:first-child`;
      const selector = `${secondRow}[data-bench-row="${field}"]`;
      // The second row's first cell gets a mark once it shows the order's second word.
      await app.page.evaluate(
        (cellSelector, word, mark) => {
          const observer = new MutationObserver(() => {
            const cell = document.querySelector(cellSelector);
            if (cell?.textContent === word) {
              cell.dataset.benchRow = mark;
              observer.disconnect();
            }
          });
          observer.observe(document.body, { childList: true, subtree: true, characterData: true });
        },
        secondRow,
        secondBy[field],
        field,
      );
      samples.push(await app.page.evaluate(timeUntilDrawn, selector, header));
    }
  }
  return median(samples);
}

// Jumps to the end of the list and back: the end until its last row is drawn.
async function scrollsToEnd(page, rows) {
  const samples = [];
  for (let index = 0; index < scrollRuns; index += 1) {
    samples.push(await page.evaluate(timeUntilDrawn, `tr[aria-rowindex="${rows + 1}"]:not([aria-busy])`, 'end'));
    await page.evaluate(timeUntilDrawn, `tr[aria-rowindex="2"]:not([aria-busy])`, 'top');
  }
  return median(samples);
}

// window.lumaquill is frozen, so calls are counted one layer down: every invoke crosses the web
// channel's transport as a message whose arguments carry the command's name.
function countCoreCalls() {
  window.__benchCalls = [];
  if (window.__benchCounting) return;
  window.__benchCounting = true;
  const transport = qt.webChannelTransport;
  const send = transport.send;
  transport.send = function (message) {
    const args = JSON.parse(message).args;
    if (Array.isArray(args)) window.__benchCalls.push(...args.filter((arg) => arg === 'get_words' || arg === 'get_words_page'));
    return send.call(this, message);
  };
}

// Runs in the page: records each input event in the search box and when the table first holds
// `rows` rows after typing began.
function watchTyping(tableSelector, inputSelector) {
  window.__benchKeys = [];
  window.__benchFilteredAt = null;
  const input = document.querySelector(inputSelector);
  // One listener across the runs: the same box stays on the page, and a listener per run would
  // record each key once per run so far.
  input.removeEventListener('input', window.__benchKeyListener);
  window.__benchKeyListener = (event) => window.__benchKeys.push(event.timeStamp);
  input.addEventListener('input', window.__benchKeyListener);
  const observer = new MutationObserver(() => {
    if (document.querySelector(tableSelector) === null) return;
    observer.disconnect();
    window.__benchFilteredAt = performance.now();
  });
  observer.observe(document.body, { childList: true, subtree: true });
}

async function typeSearch(page, filteredRows) {
  await page.click(searchBox);
  await page.evaluate(countCoreCalls);
  await page.evaluate(watchTyping, shownTable(filteredRows), searchBox);
  // Keys go out on the clock, as a user keeps typing whether or not the page keeps up; awaiting
  // each press would wait for the page to handle it.
  const start = Date.now();
  const presses = [...searchText].map((key, index) =>
    sleep(start + index * keyIntervalMs - Date.now()).then(() => page.keyboard.press(key)),
  );
  await Promise.all(presses);
  await page.waitForFunction(() => window.__benchFilteredAt !== null, { timeout: pageWaitMs });
  await sleep(settleAfterTypingMs);
  const { calls, keys, filteredAt } = await page.evaluate(() => ({
    calls: window.__benchCalls.length,
    keys: window.__benchKeys,
    filteredAt: window.__benchFilteredAt,
  }));

  await page.click(searchBox, { count: 3 });
  await page.keyboard.press('Backspace');
  await page.waitForSelector(shownTable(largeTopic.words), { timeout: pageWaitMs });
  const gaps = keys.slice(1).map((time, index) => time - keys[index]);
  return { calls, keyGapMs: median(gaps), lastKeyToRowsMs: filteredAt - keys.at(-1) };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const ticksPerSecond = Number((await run('getconf', ['CLK_TCK'])).stdout);
const world = await createWorld({ keyring: false, accountServer: false, notifications: false });
try {
  const topicIds = await seed(world);
  const app = await world.launch();
  const { page } = app;
  const large = topicIds[largeTopic.name];
  const small = topicIds[smallTopic.name];
  console.log(`app: ${appBinary}; load average ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
  console.log(`topics of ${largeTopic.words} and ${smallTopic.words} words, ${navigationRuns} navigations each, alternating\n`);

  const samples = { large: [], small: [], getWords: [], getWordsPage: [] };
  const largeParams = { topicId: large, sortField: 'word', sortDirection: 'asc', search: null };
  for (let index = 0; index < navigationRuns; index += 1) {
    const order = index % 2 ? ['small', 'large'] : ['large', 'small'];
    for (const kind of order) {
      const topic = kind === 'large' ? largeTopic : smallTopic;
      samples[kind].push(await navigate(app, topicIds[topic.name], topic.words));
    }
    samples.getWords.push(await roundTripMs(page, 'get_words', largeParams));
    samples.getWordsPage.push(await roundTripMs(page, 'get_words_page', { ...largeParams, offset: 50_000, limit: 100 }));
    const [last] = samples.large.slice(-1);
    console.log(
      `run ${index + 1}: ${largeTopic.words} words ${last.toRendered.toFixed(0)} ms, ${smallTopic.words} words ${samples.small.at(-1).toRendered.toFixed(0)} ms; page's JS heap ${(await heapMiB(page)).toFixed(0)} MiB`,
    );
  }

  const filteredRows = (await app.invoke('get_words', { params: { ...largeParams, search: searchText } })).length;
  await openTopic(app, large, largeTopic.words);
  const searches = [];
  for (let index = 0; index < searchRuns; index += 1) searches.push(await typeSearch(page, filteredRows));
  const sortMs = await sortChanges(app, large);
  const scrollMs = await scrollsToEnd(page, largeTopic.words);
  await app.stop();

  const renderedLarge = median(samples.large.map((sample) => sample.toRendered));
  const renderedSmall = median(samples.small.map((sample) => sample.toRendered));
  console.log('\nclick → table (medians)          rows in document   first frame after   app CPU time');
  for (const [label, kind] of [[`${largeTopic.words} words`, 'large'], [`${smallTopic.words} words (floor)`, 'small']]) {
    const [toRows, toRendered, cpu] = ['toRows', 'toRendered', 'cpuMs'].map((key) => median(samples[kind].map((sample) => sample[key])));
    console.log(`${label.padEnd(32)} ${toRows.toFixed(1).padStart(13)} ms ${toRendered.toFixed(1).padStart(14)} ms ${cpu.toFixed(0).padStart(11)} ms`);
  }
  const busy = Object.keys(busyKinds).map((kind) => `${kind} ${median(samples.large.map((sample) => sample.busyMs[kind])).toFixed(0)} ms`);
  console.log(`renderer busy during a ${largeTopic.words}-word navigation (medians): ${busy.join(', ')}`);
  const getWords = median(samples.getWords);
  console.log(`get_words round trip, ${largeTopic.words} words: ${getWords.toFixed(1)} ms (median)`);
  console.log(`get_words_page round trip, 100 rows from row 50,000: ${median(samples.getWordsPage).toFixed(1)} ms (median)`);
  console.log(`ratio ${largeTopic.words} / ${smallTopic.words} words: ${(renderedLarge / renderedSmall).toFixed(1)}`);
  const toRowsLarge = median(samples.large.map((sample) => sample.toRows));
  console.log(target('click → first rows', toRowsLarge, 150));
  console.log(target('click → first frame with them', renderedLarge, 150));

  console.log(`\ntyping "${searchText}" at ${keyIntervalMs} ms per key (${filteredRows} matching row)`);
  for (const [index, { calls, keyGapMs, lastKeyToRowsMs }] of searches.entries()) {
    console.log(
      `run ${index + 1}: ${calls} word list call(s); input events reached the page ${keyGapMs.toFixed(0)} ms apart (median); last key → filtered rows ${lastKeyToRowsMs.toFixed(0)} ms`,
    );
  }
  console.log(target('search, after the debounce', median(searches.map((search) => search.lastKeyToRowsMs)) - searchDebounceMs, 150));
  console.log(target('sort change → first row', sortMs, 150));
  console.log(target('jump to the end → last row', scrollMs, 300));
  console.log(`load average at the end ${os.loadavg()[0].toFixed(1)}`);
  const counts = searches.map(({ calls }) => calls);
  console.log(`target one call per search: ${counts.every((calls) => calls === 1) ? 'met' : 'NOT met'} (${counts.join(', ')})`);
} finally {
  await world.close();
}
