import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Word } from '../../lib/bridge';
import { installFakeBridge, wordPages } from '../../test/fakeBridge';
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

// Straight from the DOM: role queries over many rows take seconds in jsdom.
const drawnRows = () => [...screen.getByRole<HTMLTableElement>('table').tBodies[0]!.rows].filter((row) => row.cells.length > 0);
const firstCells = () => drawnRows().map((row) => row.cells[0]?.textContent);
const pagesAsked = (core: ReturnType<typeof installFakeBridge>) =>
  core.callsOf('get_words_page').map((call) => {
    const { offset, limit, sortField } = call.args?.params as { offset: number; limit: number; sortField: string };
    return `${sortField} ${offset}+${limit}`;
  });

// jsdom lays nothing out: the window scrolls where the test says, and the rows keep their
// estimated height.
function scrollWindowTo(top: number) {
  act(() => {
    window.scrollY = top;
    window.dispatchEvent(new Event('scroll'));
  });
}

afterEach(() => {
  scrollWindowTo(0);
  vi.restoreAllMocks();
});

// Many rows are slow to render in jsdom, more so on a busy machine.
describe('TopicWordTable with a long list', { timeout: 30_000 }, () => {
  async function showMany() {
    vi.spyOn(window, 'scrollTo').mockImplementation(() => scrollWindowTo(0));
    const core = installFakeBridge({ get_words_page: wordPages(manyWords), update_word: () => null });
    render(<TopicWordTable topicId={7} />);
    await screen.findByText('word-1');
    return core;
  }

  it('draws only the rows in view, fetches the pages the user scrolls to, and starts again for a new sort', async () => {
    const core = await showMany();
    expect(screen.getByRole('table')).toHaveAttribute('aria-rowcount', '1001');
    expect(firstCells()[0]).toBe('word-1');
    expect(drawnRows().length).toBeLessThan(100);
    expect(pagesAsked(core)).toEqual(['word 0+100']);

    // To the end of the list: only the last page is read, and its last rows are drawn.
    scrollWindowTo(1000 * 53);
    expect(await screen.findByText('word-1000')).toBeInTheDocument();
    expect(pagesAsked(core)).toEqual(['word 0+100', 'word 900+100']);
    expect(screen.queryByText('word-1')).not.toBeInTheDocument();

    // By text: a role query weighs every row's buttons.
    await userEvent.click(screen.getByText('Meaning'));
    await vi.waitFor(() => expect(firstCells()[0]).toBe('word-1'));
    expect(pagesAsked(core).at(-1)).toBe('meaning 0+100');
  });

  it('asks once for each search the typing settles on', async () => {
    // Answers come in a later task, as the shell's do, so the list is drawn again while one is on its way.
    const core = installFakeBridge({
      get_words_page: (args) => {
        const { search } = args?.params as { search: string | null };
        const answer = wordPages(manyWords.filter((word) => word.word.endsWith(search ?? '')))(args);
        return new Promise((resolve) => setTimeout(() => resolve(answer), 50));
      },
    });
    render(<TopicWordTable topicId={7} />);
    await screen.findByText('word-1', {}, { timeout: 5000 });
    await userEvent.type(screen.getByPlaceholderText('Search words...'), '-500');
    expect(await screen.findByText('word-500', {}, { timeout: 5000 })).toBeInTheDocument();
    await vi.waitFor(() => expect(drawnRows()).toHaveLength(1));

    const searches = core.callsOf('get_words_page').map((call) => (call.args?.params as { search: string | null }).search);
    expect(searches).toEqual([null, '-500']);
  });

  it('keeps the rows in view while an edit reads them again', async () => {
    const core = await showMany();
    scrollWindowTo(140 * 53);
    const row = (await screen.findByText('word-150')).closest('tr');
    const shownBefore = firstCells();

    await userEvent.click(within(row!).getByRole('button', { name: 'Edit word' }));
    await userEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Save' }));

    await vi.waitFor(() => expect(pagesAsked(core)).toEqual(['word 0+100', 'word 100+100', 'word 100+100']));
    expect(firstCells()).toEqual(shownBefore);
  });
});
