import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Word } from '../lib/bridge';
import { installFakeBridge } from '../test/fakeBridge';
import { TopicWordTable } from './TopicWordTable';

const manyWords: Word[] = Array.from({ length: 1000 }, (_, index) => ({
  id: index + 1,
  word: `word-${index + 1}`,
  meaning: `meaning ${index + 1}`,
  topic: 'bulk',
  times_shown: 0,
  last_shown: null,
  created_at: '2025-03-01 14:05:09',
}));

// jsdom has no IntersectionObserver: this one reports only when the test scrolls.
class ScrollShim {
  static live = new Set<ScrollShim>();
  private readonly targets: Element[] = [];

  constructor(private readonly callback: IntersectionObserverCallback) {
    ScrollShim.live.add(this);
  }

  observe(target: Element) {
    this.targets.push(target);
  }

  disconnect() {
    ScrollShim.live.delete(this);
  }

  // The observer is set up in an effect, which may run a moment after the rows appear.
  static async scrollToEnd() {
    await vi.waitFor(() => expect(ScrollShim.live.size).toBeGreaterThan(0));
    act(() => {
      for (const observer of [...ScrollShim.live]) {
        const entries = observer.targets.map((target) => ({ target, isIntersecting: true }));
        observer.callback(entries as unknown as IntersectionObserverEntry[], observer as unknown as IntersectionObserver);
      }
    });
  }
}

// Straight from the DOM: role queries over a thousand rows take seconds in jsdom.
const bodyRows = () => [...screen.getByRole<HTMLTableElement>('table').tBodies[0]!.rows];
const firstCells = () => bodyRows().map((row) => row.cells[0]?.textContent);

beforeEach(() => {
  vi.stubGlobal('IntersectionObserver', ScrollShim);
});

afterEach(() => {
  ScrollShim.live.clear();
  vi.unstubAllGlobals();
});

describe('TopicWordTable with a long list', () => {
  async function showMany() {
    const core = installFakeBridge({ get_words: () => manyWords, update_word: () => null });
    render(<TopicWordTable topicId={7} />);
    await screen.findByText('word-1');
    return core;
  }

  it('shows the first page of rows, adds the next as the user scrolls to the end, and starts again for a new sort', async () => {
    await showMany();
    expect(firstCells()).toEqual(manyWords.slice(0, 100).map((word) => word.word));
    expect(screen.getByRole('table')).toHaveAttribute('aria-rowcount', '1001');

    await ScrollShim.scrollToEnd();
    expect(firstCells()).toEqual(manyWords.slice(0, 200).map((word) => word.word));

    // By text: a role query weighs every row's buttons.
    await userEvent.click(screen.getByText('Meaning'));
    await vi.waitFor(() => expect(bodyRows()).toHaveLength(100));
  });

  it('keeps the rows shown so far when an edit fetches the same list again', async () => {
    const core = await showMany();
    await ScrollShim.scrollToEnd();

    const row = screen.getByText('word-150').closest('tr');
    await userEvent.click(within(row!).getByRole('button', { name: 'Edit word' }));
    await userEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Save' }));

    await vi.waitFor(() => expect(core.callsOf('get_words')).toHaveLength(2));
    expect(bodyRows()).toHaveLength(200);
  });
});
