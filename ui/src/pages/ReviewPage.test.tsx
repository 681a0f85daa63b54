import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { GradePreview, Memory, ReviewQueue, Word } from '../lib/bridge';
import { failWith } from '../test/fakeBridge';
import { releaseAndReloadPage } from '../test/releasePage';
import { renderApp } from '../test/renderApp';

const word = (id: number, text: string, meaning: string): Word => ({
  id,
  word: text,
  meaning,
  topic: 'animals',
  times_shown: 0,
  last_shown: null,
  created_at: '2026-03-01 10:00:00',
});

const NOW = '2026-03-01T12:00:00Z';
const later = (seconds: number) => new Date(Date.parse(NOW) + seconds * 1000).toISOString().replace('.000', '');
const memory = (wordId: number, dueIn: number): Memory => ({
  word_id: wordId,
  state: 'learning',
  due: later(dueIn),
  stability: 1,
  difficulty: 5,
  reps: 1,
  lapses: 0,
  last_review: NOW,
});
const preview = (wordId: number): GradePreview => ({
  again: memory(wordId, 60),
  hard: memory(wordId, 600),
  good: memory(wordId, 2 * 86400),
  easy: memory(wordId, 21 * 86400),
});

/**
 * A core with `due` words due and `fresh` words never graded, in that order: a grade takes the
 * word out of the queue and undo puts it back at the front, as the due order would. The test
 * deletes words behind the session's back by adding their ids to `deleted`.
 */
function reviewCore(due: Word[], fresh: Word[] = [], newLimit = 20, deleted = new Set<number>()) {
  const waiting = { due: [...due], fresh: [...fresh] };
  const graded: { word: Word; wasNew: boolean }[] = [];
  const queue = (args: Record<string, unknown> | undefined): ReviewQueue => {
    const limit = Number(args?.newLimit);
    const living = waiting.due.filter((entry) => !deleted.has(entry.id));
    const livingFresh = waiting.fresh.filter((entry) => !deleted.has(entry.id));
    const head = living[0] ?? (limit > 0 ? livingFresh[0] : undefined) ?? null;
    return { word: head, due: living.length, new: livingFresh.length, next_due: '2026-03-02T09:30:00Z' };
  };
  // Each command about a word answers as the core does once the word was deleted.
  const ofLivingWord =
    (handler: (id: number) => unknown) =>
    (args: Record<string, unknown> | undefined): unknown => {
      const id = Number(args?.id);
      return deleted.has(id) ? failWith(`no word with id ${id}`) : handler(id);
    };
  return {
    get_review_options: () => ({ new_words_per_session: newLimit }),
    get_review_queue: queue,
    preview_grades: ofLivingWord(preview),
    grade_word: ofLivingWord((id) => {
      const dueIndex = waiting.due.findIndex((entry) => entry.id === id);
      const list = dueIndex >= 0 ? waiting.due : waiting.fresh;
      const [taken] = list.splice(list.findIndex((entry) => entry.id === id), 1);
      if (taken) {
        graded.push({ word: taken, wasNew: dueIndex < 0 });
      }
      return memory(id, 86400);
    }),
    undo_grade: ofLivingWord((id) => {
      const index = graded.map((entry) => entry.word.id).lastIndexOf(id);
      const [last] = index >= 0 ? graded.splice(index, 1) : [];
      if (last) {
        (last.wasNew ? waiting.fresh : waiting.due).unshift(last.word);
      }
      return memory(id, 0);
    }),
  };
}

const perro = word(1, 'perro', 'dog');
const gato = word(2, 'gato', 'cat');
const vaca = word(3, 'vaca', 'cow');

async function cardShows(text: string) {
  // The page's script loads on first visit.
  expect(await screen.findByRole('heading', { level: 2, name: text }, { timeout: 5000 })).toBeInTheDocument();
  // The focus follows the card in an effect, which a busy machine may run well after the paint.
  await waitFor(() => expect(screen.getByRole('button', { name: 'Show meaning' })).toHaveFocus(), { timeout: 5000 });
}

describe('ReviewPage', () => {
  it('runs a whole session from the keyboard, labels each grade with its interval and ends caught up', async () => {
    const { core } = renderApp('/review', reviewCore([perro, gato]));
    await cardShows('perro');
    expect(screen.getByRole('heading', { level: 1, name: 'Review' })).toBeInTheDocument();
    expect(screen.queryByText('dog')).not.toBeInTheDocument();

    await userEvent.keyboard(' ');
    expect(screen.getByText('dog')).toBeInTheDocument();
    const grades = screen.getByRole('group', { name: 'How well did you remember it?' });
    await waitFor(() =>
      expect(
        within(grades)
          .getAllByRole('button')
          .map((button) => button.textContent),
      ).toEqual(['Again<1m', 'Hard<10m', 'Good2d', 'Easy3w']),
    );
    expect(screen.getByRole('button', { name: /^Good/ })).toHaveFocus();

    await userEvent.keyboard('3');
    await cardShows('gato');
    await userEvent.keyboard('{Enter}');
    await screen.findByText('cat');
    await userEvent.keyboard('1');

    const done = await screen.findByRole('heading', { name: 'All caught up' });
    await waitFor(() => expect(done).toHaveFocus());
    expect(screen.getByTestId('next-due')).toHaveTextContent(/^The next word falls due .+\.$/);
    expect(core.callsOf('grade_word').map((call) => call.args)).toEqual([
      { id: 1, grade: 'good', at: null },
      { id: 2, grade: 'again', at: null },
    ]);
  });

  it("says the card's word in its topic's language with S, before and after its meaning is shown", async () => {
    const { core } = renderApp('/review', {
      ...reviewCore([perro]),
      get_topic_languages: () => [{ topic: 'animals', language: 'es', guessed: false }],
      speak: () => null,
    });
    await cardShows('perro');
    expect(screen.getByRole('button', { name: 'Say "perro"' })).toHaveAttribute('aria-keyshortcuts', 'S');

    await userEvent.keyboard('s');
    await userEvent.keyboard(' ');
    await screen.findByText('dog');
    await userEvent.keyboard('{Shift>}S{/Shift}');

    await expect.poll(() => core.callsOf('speak').map((call) => call.args)).toEqual([
      { text: 'perro', language: 'es' },
      { text: 'perro', language: 'es' },
    ]);
    // Saying the word leaves the card where it was, the focus on its grade.
    expect(screen.getByRole('button', { name: /^Good/ })).toHaveFocus();
    expect(core.callsOf('grade_word')).toEqual([]);
  });

  it('takes back the last grades with Ctrl+Z and shows those words again', async () => {
    const { core } = renderApp('/review', reviewCore([perro, gato]));
    await cardShows('perro');
    await userEvent.keyboard(' ');
    await userEvent.keyboard('4');
    await cardShows('gato');

    await userEvent.keyboard('{Control>}z{/Control}');
    await cardShows('perro');
    expect(screen.queryByText('dog')).not.toBeInTheDocument();
    expect(core.callsOf('undo_grade').map((call) => call.args)).toEqual([{ id: 1 }]);

    // Nothing left to take back: the key does nothing more.
    await userEvent.keyboard('{Control>}z{/Control}');
    expect(core.callsOf('undo_grade')).toHaveLength(1);
    expect(screen.queryByRole('button', { name: 'Undo' })).not.toBeInTheDocument();
  });

  it('drops the words deleted during the session, says so once, and goes on', async () => {
    const deleted = new Set<number>();
    const { core } = renderApp('/review', reviewCore([perro, gato, vaca], [], 20, deleted));
    await cardShows('perro');
    await userEvent.keyboard(' 3');
    await cardShows('gato');
    await userEvent.keyboard(' 3');
    await cardShows('vaca');
    deleted.add(gato.id).add(vaca.id);

    // The card on screen was deleted: its grade is not stored, and the session goes on.
    await userEvent.keyboard(' 3');
    await screen.findByRole('heading', { name: 'All caught up' });
    expect(screen.getByText('"vaca" was deleted, so it leaves this session.')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();

    // Undo passes over the deleted word's grade to the last one that can be taken back.
    await userEvent.keyboard('{Control>}z{/Control}');
    await cardShows('perro');
    expect(screen.getByText('"gato" was deleted, so it leaves this session.')).toBeInTheDocument();
    expect(screen.queryByText(/"vaca" was deleted/)).not.toBeInTheDocument();
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    expect(core.callsOf('undo_grade').map((call) => call.args?.id)).toEqual([2, 1]);

    // Told once: the next step says nothing more about them.
    await userEvent.keyboard(' 3');
    await screen.findByRole('heading', { name: 'All caught up' });
    expect(screen.queryByText(/was deleted/)).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Undo' })).toBeInTheDocument();
  });

  describe('asks for the grade intervals again', () => {
    afterEach(() => {
      vi.useRealTimers();
    });

    it.each([
      { when: 'the card has been open a minute', happen: () => void vi.advanceTimersByTime(60 * 1000) },
      { when: 'the window comes back to the front', happen: () => void fireEvent.focus(window) },
    ])('when $when', async ({ happen }) => {
      vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
      // As the core answers at a later time: the due times moved on with the clock.
      let goodInDays = 2;
      renderApp('/review', {
        ...reviewCore([perro]),
        preview_grades: () => ({ ...preview(perro.id), good: memory(perro.id, goodInDays * 86400) }),
      });
      await cardShows('perro');
      await userEvent.keyboard(' ');
      const good = screen.getByRole('button', { name: /^Good/ });
      await waitFor(() => expect(good).toHaveTextContent('Good2d'));

      goodInDays = 3;
      act(happen);

      await waitFor(() => expect(good).toHaveTextContent('Good3d'));
    });
  });

  it('comes back after a release of the page where it was, with the grades that can be taken back', async () => {
    const { core } = renderApp('/review', reviewCore([perro, gato]));
    await cardShows('perro');
    await userEvent.keyboard(' 3');
    await cardShows('gato');
    await userEvent.keyboard(' ');
    await screen.findByText('cat');

    await releaseAndReloadPage();

    expect(await screen.findByRole('heading', { level: 2, name: 'gato' }, { timeout: 5000 })).toBeInTheDocument();
    expect(screen.getByText('cat')).toBeInTheDocument();
    await waitFor(() => expect(screen.getByRole('button', { name: /^Good/ })).toHaveTextContent('Good2d'));
    await userEvent.keyboard('{Control>}z{/Control}');
    await cardShows('perro');
    expect(core.callsOf('undo_grade').map((call) => call.args)).toEqual([{ id: 1 }]);
  });

  it('brings new words after the due ones, no more than the session limit, counting an undone one again', async () => {
    const { core } = renderApp('/review', reviewCore([perro], [gato, vaca], 1));
    await cardShows('perro');
    await userEvent.keyboard(' 3');
    await cardShows('gato');
    await userEvent.keyboard(' 3');
    await screen.findByRole('heading', { name: 'All caught up' });
    expect(screen.getByText(/This session's new words are done; 1 more wait/)).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Undo' }));
    await cardShows('gato');
    await userEvent.keyboard(' 3');
    await screen.findByRole('heading', { name: 'All caught up' });
    expect(core.callsOf('grade_word').map((call) => call.args?.id)).toEqual([1, 2, 2]);
  });

  it('widens the session to all topics and saves a new limit', async () => {
    const { core } = renderApp('/review', { ...reviewCore([perro]), update_review_options: () => null });
    await cardShows('perro');

    await userEvent.click(screen.getByRole('switch', { name: 'All topics' }));
    await waitFor(() =>
      expect(core.callsOf('get_review_queue').some((call) => call.args?.allTopics === true)).toBe(true),
    );

    const limit = screen.getByLabelText('New words per session');
    await userEvent.clear(limit);
    await userEvent.type(limit, 'many{Enter}');
    expect(screen.getByText('Enter a whole number from 0 to 1000.')).toBeInTheDocument();
    await userEvent.clear(limit);
    await userEvent.type(limit, '5{Enter}');
    await waitFor(() => expect(core.callsOf('update_review_options').map((call) => call.args)).toEqual([{ newWordsPerSession: 5 }]));
  });

  it('shows the number of due words on the navigation and counts again after a grade', async () => {
    renderApp('/review', reviewCore([perro, gato]));
    const entry = await screen.findByRole('link', { name: /^Review/ });
    await waitFor(() => expect(entry).toHaveTextContent('Review2 due'));
    await cardShows('perro');

    await userEvent.keyboard(' 3');
    await waitFor(() => expect(entry).toHaveTextContent('Review1 due'));
  });
});
