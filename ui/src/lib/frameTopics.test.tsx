import { renderToStaticMarkup } from 'react-dom/server';
import { MemoryRouter } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { TopicList } from '../components/words/TopicList';
import { renderFrameTopicList, renderMainFrame } from '../prerender';
import type { Topic } from './bridge';
import { fillFrameTopics, readHandedTopics } from './frameTopics';

const hostile = '</script><img src=x onerror="window.pwned=1">';
const topics: Topic[] = [
  { id: 3, topic: 'animals', is_active: true },
  { id: 7, topic: hostile, is_active: false },
  { id: 9, topic: 'line\u2028break & <b>', is_active: true },
];

// index.html as the build and the shell make it: the frame, the list's template, the handed topics.
function drawFrame(handed: string | null) {
  document.body.innerHTML =
    `<div id="root"><div data-frame>${renderMainFrame()}</div></div>` +
    `<template id="frame-topic-list">${renderFrameTopicList()}</template>`;
  if (handed !== null) {
    const data = document.createElement('script');
    data.type = 'application/json';
    data.id = 'frame-topics';
    data.textContent = handed;
    document.body.append(data);
  }
  fillFrameTopics(document, readHandedTopics(document));
  return document.querySelector('[data-frame]')!;
}

afterEach(() => {
  document.body.replaceChildren();
});

describe('the first frame with the handed topics', () => {
  it('draws them as the live topic list draws them, names as text only', () => {
    const frame = drawFrame(JSON.stringify(topics));

    const live = document.createElement('div');
    live.innerHTML = renderToStaticMarkup(
      <MemoryRouter>
        <TopicList topics={topics} counts={new Map()} onToggle={() => undefined} />
      </MemoryRouter>,
    );
    expect(frame.querySelector('[elementtiming="topic"]')?.closest('ul')?.outerHTML).toBe(live.innerHTML);
    expect(frame.textContent).not.toContain('Loading topics…');
    expect(frame.querySelector('main img')).toBeNull();
    expect([...frame.querySelectorAll('[elementtiming="topic"]')].map((link) => link.textContent)).toEqual(
      topics.map((topic) => topic.topic),
    );
    expect([...frame.querySelectorAll<HTMLInputElement>('[role="switch"]')].map((toggle) => toggle.checked)).toEqual([
      true,
      false,
      true,
    ]);
  });

  it.each([
    { case: 'no topics handed', handed: null },
    { case: 'an empty list', handed: '[]' },
    { case: 'text that is no JSON', handed: '[{"id":1,' },
    { case: 'an entry that is no topic', handed: '[{"id":1,"topic":"a","is_active":true},{"id":"2","topic":"b"}]' },
    { case: 'an object in place of the list', handed: '{"id":1,"topic":"a","is_active":true}' },
  ])('keeps the loading line for $case', ({ handed }) => {
    const frame = drawFrame(handed);

    expect(frame.textContent).toContain('Loading topics…');
    expect(frame.querySelector('[elementtiming="topic"]')).toBeNull();
  });
});
