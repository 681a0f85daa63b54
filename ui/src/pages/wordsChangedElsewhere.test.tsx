import { act, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { GradePreview, Memory, ReviewQueue, Word } from '../lib/bridge';
import type { FakeBridge, Handler } from '../test/fakeBridge';
import { wordPages } from '../test/fakeBridge';
import { emptyStats, renderApp } from '../test/renderApp';
import { wordRecord } from '../test/wordRecord';

const gato = wordRecord(1, 'gato', 'cat', 'animals');
const animals = { id: 7, topic: 'animals', is_active: true };

const memory: Memory = {
  word_id: gato.id,
  state: 'review',
  due: '2026-03-02T09:30:00Z',
  stability: 3,
  difficulty: 5,
  reps: 2,
  lapses: 0,
  last_review: '2026-03-01T09:30:00Z',
};
const preview: GradePreview = { again: memory, hard: memory, good: memory, easy: memory };
const queueOf = (word: Word | null): ReviewQueue => ({ word, due: word ? 1 : 0, new: 0, next_due: null });

// The answers come after a page's lazy chunk and several renders.
const slow = { timeout: 5000 };

interface PageCase {
  page: string;
  path: string;
  before: Record<string, Handler>;
  after: Record<string, Handler>;
  shows: () => Promise<HTMLElement>;
}

// What another computer sent arrives as one core event; each page shows it without a reload.
describe('Pages after words changed elsewhere', { timeout: 20_000 }, () => {
  it.each<PageCase>([
    {
      page: 'the topic list',
      path: '/',
      before: { get_topics: () => [] },
      after: { get_topics: () => [animals] },
      shows: () => screen.findByRole('link', { name: 'animals' }, slow),
    },
    {
      page: "a topic's words",
      path: `/wordbook/${animals.id}`,
      before: { get_topics: () => [animals], get_words_page: wordPages([]) },
      after: { get_words_page: wordPages([gato]) },
      shows: () => screen.findByText('gato', {}, slow),
    },
    {
      page: 'the statistics',
      path: '/stats',
      before: {},
      after: { get_stats: (args) => ({ ...emptyStats(Number(args?.days)), words: 1, new: 1 }) },
      shows: () => screen.findByText((_, element) => element?.textContent === 'Words1', { selector: 'div' }, slow),
    },
    {
      page: 'a review session with nothing left',
      path: '/review',
      before: { get_review_queue: () => queueOf(null) },
      after: { get_review_queue: () => queueOf(gato), preview_grades: () => preview },
      shows: () => screen.findByRole('heading', { level: 2, name: 'gato' }, slow),
    },
  ])('$page shows them', async ({ path, before, after, shows }) => {
    const { core } = renderApp(path, { get_settings: () => ({ interval_minutes: 60, is_active: false }), ...before });
    await settled(core);

    for (const [name, handler] of Object.entries(after)) {
      core.answer(name, handler);
    }
    act(() => core.emit('words-changed'));

    expect(await shows()).toBeInTheDocument();
  });
});

// Waits until the page listens for the event and has had its first answers.
async function settled(core: FakeBridge) {
  await vi.waitFor(() => expect(core.listenerCount('words-changed')).toBeGreaterThan(1));
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}
