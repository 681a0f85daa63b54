// The window's first frame, drawn before the page's script has run, shows the user's topics as the
// shell handed them over with the page, and takes typing and clicks that the live page then keeps. The test holds the page's script back: a script of its own, run as
// each new document starts, turns the page's loader (the inline script that loads the stylesheet
// and the script after the first paint) inert as the parser meets it, and the test starts it
// again when it chooses, mid-typing. The frame is so what the typing starts in, whatever the
// machine's load.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { byRole } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const timeout = 60_000;
const field = (placeholder) => `input[placeholder="${placeholder}"]`;

describe('the first frame', { timeout: 240_000 }, () => {
  let world;
  let app;
  let page;
  before(async () => {
    world = await createWorld({ keyring: false });
    app = await world.launch();
    page = app.page;
  });
  after(() => world?.close());

  // Loads the page again with its script held back; resolves once the frame is drawn, with the
  // function that lets the script run.
  async function reloadWithScriptHeld() {
    const { identifier } = await page.evaluateOnNewDocument(() => {
      new MutationObserver((mutations, observer) => {
        for (const node of mutations.flatMap((mutation) => [...mutation.addedNodes])) {
          if (node.nodeName === 'SCRIPT' && node.text.includes('/assets/app.js')) {
            node.type = 'text/held';
            window.heldScript = node;
            observer.disconnect();
          }
        }
      }).observe(document, { childList: true, subtree: true });
    });
    await page.evaluate(() => setTimeout(() => location.reload(), 0));
    await page.waitForFunction(
      (frameField) => window.heldScript && document.querySelector(frameField),
      { timeout, polling: 'mutation' },
      `[data-frame] ${field('e.g. hello')}`,
    );
    await page.removeScriptToEvaluateOnNewDocument(identifier);
    assert.equal(await page.evaluate(() => document.getElementById('root').dataset.live), undefined);
    return () =>
      page.evaluate(() => {
        const script = document.createElement('script');
        script.text = window.heldScript.text;
        window.heldScript.replaceWith(script);
      });
  }

  const waitForLivePage = () =>
    page.waitForFunction(() => document.getElementById('root')?.dataset.live === 'true', { timeout });

  test('a word typed into the frame and added there is added once the page is live', async () => {
    const releaseScript = await reloadWithScriptHeld();
    await page.type(field('e.g. hello'), 'serendipity');
    await page.type(field('e.g. bonjour'), 'a happy chance');
    await page.click('[data-frame] button[type="submit"]');
    await releaseScript();

    await waitForLivePage();
    await page.waitForSelector(byRole('link', 'general'), { timeout });
    const words = await app.invoke('get_words', {
      params: { topicId: 1, sortField: 'word', sortDirection: 'asc', search: null },
    });
    assert.deepEqual(
      words.map(({ word, meaning }) => [word, meaning]),
      [['serendipity', 'a happy chance']],
    );
    assert.equal(await page.$eval(field('e.g. hello'), (input) => input.value), '');
  });

  test('typing goes on across the page taking over, without losing a character or the caret', async () => {
    const releaseScript = await reloadWithScriptHeld();
    await page.type(field('e.g. hello'), 'the quick brown');
    await releaseScript();
    // No wait: these keys land in the frame or in the live page, wherever the take-over is.
    await page.keyboard.type(' fox jumps over the lazy dog', { delay: 10 });

    await waitForLivePage();
    assert.equal(await page.$eval(field('e.g. hello'), (input) => input.value), 'the quick brown fox jumps over the lazy dog');
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('placeholder')), 'e.g. hello');
  });

  test('the frame shows the stored topics as text, and a switch and a link clicked there land once', async () => {
    const hostile = '</script><img src=x onerror="window.pwned=1">';
    await app.invoke('add_word', { word: 'cat', meaning: 'chat', topic: 'animals' });
    await app.invoke('add_word', { word: 'x', meaning: 'y', topic: hostile });
    const stored = await app.invoke('get_topics');
    const animals = stored.find((topic) => topic.topic === 'animals');
    const frameTopics = () =>
      page.$$eval('[data-frame] [elementtiming="topic"]', (links) =>
        links.map((link) => {
          const card = link.closest('li');
          return [link.textContent, link.getAttribute('href'), card.querySelector('[role="switch"]').checked];
        }),
      );

    const releaseScript = await reloadWithScriptHeld();
    assert.deepEqual(
      await frameTopics(),
      stored.map((topic) => [topic.topic, `/wordbook/${topic.id}`, topic.is_active]),
    );
    assert.equal(await page.evaluate(() => document.querySelector('main img') === null && !window.pwned), true);
    // Held back, not applied: the switch flips when the live page switches the topic.
    await page.click(`[data-frame] [role="switch"][aria-label="animals"]`);
    assert.equal(await page.$eval(`[data-frame] [role="switch"][aria-label="animals"]`, (toggle) => toggle.checked), false);
    await page.click(`[data-frame] a[href="/wordbook/${animals.id}"]`);
    await releaseScript();

    await waitForLivePage();
    await page.waitForFunction((wanted) => location.pathname === wanted, { timeout }, `/wordbook/${animals.id}`);
    const after = await app.invoke('get_topics');
    assert.equal(after.find((topic) => topic.topic === 'animals').is_active, true);

    // Loaded again, the frame shows the topics as they are stored now.
    await page.evaluate(() => history.replaceState(null, '', '/'));
    await reloadWithScriptHeld();
    assert.deepEqual(
      await frameTopics(),
      after.map((topic) => [topic.topic, `/wordbook/${topic.id}`, topic.is_active]),
    );
  });
});
