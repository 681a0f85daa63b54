// The words and topic pages in the real app: one user's road from an empty list to an edited one.
// The steps build on each other, so they share one app.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { click, clickInRow, fill, saveScreenshot, switchState, waitForPath, waitForRows, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

// The contrast of an element's text against its own fill, as painted over what lies behind it
// (the nearest solid background of its ancestors), its opacity included.
function paintedContrast(element) {
  const parse = (colour) => {
    const [r, g, b, a = 1] = colour.match(/[\d.]+/g).map(Number);
    return { r, g, b, a };
  };
  const over = (top, bottom, alpha = top.a) => ({
    r: top.r * alpha + bottom.r * (1 - alpha),
    g: top.g * alpha + bottom.g * (1 - alpha),
    b: top.b * alpha + bottom.b * (1 - alpha),
    a: 1,
  });
  const luminance = ({ r, g, b }) => {
    const channel = (value) => (value / 255 <= 0.04045 ? value / 255 / 12.92 : ((value / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  };
  let behind = { r: 255, g: 255, b: 255, a: 1 };
  for (let node = element.parentElement; node; node = node.parentElement) {
    const background = parse(getComputedStyle(node).backgroundColor);
    if (background.a === 1) {
      behind = background;
      break;
    }
  }
  const style = getComputedStyle(element);
  const fill = over(parse(style.backgroundColor), behind);
  const text = over(parse(style.color), fill);
  const opacity = Number(style.opacity);
  const [lighter, darker] = [over(fill, behind, opacity), over(text, behind, opacity)].map(luminance).sort((x, y) => y - x);
  return (lighter + 0.05) / (darker + 0.05);
}

// The parts of the header whose boxes overlap another part or reach past the window's edge.
function crowdedHeaderParts() {
  const parts = [...document.querySelectorAll('nav img, nav label, nav li, nav button')];
  const boxes = parts.map((part) => part.getBoundingClientRect());
  const width = document.documentElement.clientWidth;
  return parts
    .filter((part, index) => {
      const box = boxes[index];
      const overlaps = boxes.some(
        (other, j) => j !== index && !parts[j].contains(part) && !part.contains(parts[j]) &&
          box.left < other.right && other.left < box.right && box.top < other.bottom && other.top < box.bottom,
      );
      return overlaps || box.left < 0 || box.right > width;
    })
    .map((part) => part.textContent || part.getAttribute('aria-label') || part.tagName);
}

describe('words and topics', { timeout: 240_000 }, () => {
  let world;
  let app;
  let page;
  before(async () => {
    world = await createWorld({ keyring: false });
    app = await world.launch();
    page = app.page;
  });
  after(() => world?.close());

  test('an empty list invites the first word', async () => {
    await waitForText(page, 'No topics yet. Add a word to create your first topic.');
  });

  test('the header fits the window, and its entries and a disabled button stay legible in every state', async () => {
    assert.deepEqual(await page.evaluate(crowdedHeaderParts), []);
    const lookUp = '::-p-aria([name="Look up"][role="button"])';
    const cases = [
      {
        what: 'the entry just left',
        selector: 'nav a[href="/stats"]',
        least: 4.5,
        act: async () => {
          await click(page, 'link', 'Statistics');
          await waitForPath(page, (pathname) => pathname === '/stats');
          await click(page, 'link', 'Words');
          await waitForPath(page, (pathname) => pathname === '/');
        },
      },
      { what: 'the entry just reached', selector: 'nav a[href="/"]', least: 4.5 },
      { what: 'a hovered entry', selector: 'nav a[href="/stats"]', least: 4.5, act: () => page.hover('nav a[href="/stats"]') },
      { what: 'Look up while there is no word', selector: lookUp, least: 3 },
    ];
    for (const { what, selector, least, act } of cases) {
      await act?.();
      const contrast = await page.$eval(selector, paintedContrast);
      assert.ok(contrast >= least, `${what}: contrast ${contrast.toFixed(2)}, at least ${least} expected`);
    }
    assert.equal(await page.$eval(lookUp, (button) => button.disabled), true);
    const disabledContrast = await page.$eval(lookUp, paintedContrast);
    await fill(page, 'textbox', 'Word', 'hello');
    await page.waitForFunction(() => [...document.querySelectorAll('button')].some((button) => button.textContent === 'Look up' && !button.disabled));
    assert.ok((await page.$eval(lookUp, paintedContrast)) > disabledContrast, 'Look up looks the same on and off');
    await fill(page, 'textbox', 'Word', '');
  });

  test('adding a word under a new topic shows its card switched off', async () => {
    await fill(page, 'textbox', 'Word', '  hello ');
    await fill(page, 'textbox', 'Meaning', 'bonjour');
    await fill(page, 'textbox', 'Topic', 'French');
    await click(page, 'button', 'Add Word');

    assert.equal(await switchState(page, 'French'), false);
    assert.equal(await page.$eval('::-p-aria([name="Word"][role="textbox"])', (input) => input.value), '');
    assert.equal(await page.$eval('::-p-aria([name="Topic"][role="textbox"])', (input) => input.value), 'French');
    assert.deepEqual(await app.invoke('get_topics'), [{ id: 1, topic: 'French', is_active: false }]);
  });

  test('the switch turns the topic on for reminders', async () => {
    for (const [word, meaning] of [['zebra', 'zèbre'], ['apple', 'pomme']]) {
      await fill(page, 'textbox', 'Word', word);
      await fill(page, 'textbox', 'Meaning', meaning);
      await click(page, 'button', 'Add Word');
      await page.waitForFunction(() => document.querySelector('input[aria-labelledby]')?.value === '');
    }
    await click(page, 'switch', 'French');
    await page.waitForFunction(() => document.querySelector('input[role="switch"]')?.checked === true);
    assert.deepEqual(await app.invoke('get_topics'), [{ id: 1, topic: 'French', is_active: true }]);
    await saveScreenshot(app, 'words');
  });

  test('the topic page lists its words, searches and sorts them', async () => {
    await click(page, 'link', 'French');
    await waitForPath(page, (pathname) => pathname === '/wordbook/1');
    await waitForText(page, 'French');
    await waitForRows(page, [['apple', 'pomme'], ['hello', 'bonjour'], ['zebra', 'zèbre']]);

    await fill(page, 'textbox', 'Search words', 'ze');
    await waitForRows(page, [['zebra', 'zèbre']]);
    await fill(page, 'textbox', 'Search words', 'no such word');
    await waitForText(page, 'No words match your search.');
    await fill(page, 'textbox', 'Search words', '');
    await waitForRows(page, [['apple', 'pomme'], ['hello', 'bonjour'], ['zebra', 'zèbre']]);

    await click(page, 'button', 'Word');
    await waitForRows(page, [['zebra', 'zèbre'], ['hello', 'bonjour'], ['apple', 'pomme']]);
    await click(page, 'button', 'Meaning');
    await waitForRows(page, [['hello', 'bonjour'], ['apple', 'pomme'], ['zebra', 'zèbre']]);
    await saveScreenshot(app, 'topic');
  });

  test('a word is edited in its dialog', async () => {
    await clickInRow(page, 'hello', 'Edit word');
    const dialog = await page.waitForSelector('[role="dialog"]');
    assert.equal(await dialog.$eval('h3', (heading) => heading.textContent), 'Edit Word');
    const meaning = await dialog.waitForSelector('::-p-aria([name="Meaning"][role="textbox"])');
    await meaning.click({ count: 3 });
    await meaning.type('  salut ');
    await saveScreenshot(app, 'edit-word');
    await click(page, 'button', 'Save');
    await waitForRows(page, [['apple', 'pomme'], ['hello', 'salut'], ['zebra', 'zèbre']]);
  });

  test('a word is deleted after confirmation', async () => {
    await clickInRow(page, 'zebra', 'Delete word');
    await waitForText(page, 'Delete "zebra"? This can\'t be undone.');
    await saveScreenshot(app, 'delete-word');
    await click(page, 'button', 'Delete');
    await waitForRows(page, [['apple', 'pomme'], ['hello', 'salut']]);
    const words = await app.invoke('get_words', { params: { topicId: 1, sortField: 'word', sortDirection: 'asc', search: null } });
    assert.deepEqual(words.map(({ word, meaning }) => [word, meaning]), [['apple', 'pomme'], ['hello', 'salut']]);
  });
});
