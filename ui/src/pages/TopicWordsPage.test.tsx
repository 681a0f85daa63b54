import { act, fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Word } from '../lib/bridge';
import { deferred, failWith, wordPages } from '../test/fakeBridge';
import { renderApp } from '../test/renderApp';

const word = (id: number, text: string, meaning: string): Word => ({
  id,
  word: text,
  meaning,
  topic: 'greetings',
  times_shown: 0,
  last_shown: null,
  created_at: '2025-03-01 14:05:09',
});

const hello = word(1, 'hello', 'bonjour');
const bye = word(2, 'bye', 'au revoir');
const topics = () => [
  { id: 3, topic: 'animals', is_active: false },
  { id: 7, topic: 'greetings', is_active: true },
];

function renderTopic(handlers: Parameters<typeof renderApp>[1] = {}, path = '/wordbook/7') {
  return renderApp(path, { get_topics: topics, get_words_page: wordPages([hello, bye]), ...handlers });
}

const searchParams = (core: ReturnType<typeof renderApp>['core']) =>
  core.callsOf('get_words_page').map((call) => (call.args?.params as { search: string | null }).search);

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('TopicWordsPage', () => {
  it('shows the topic name, asks for its words by word ascending, and shows "Loading..." alone meanwhile', async () => {
    const rows = deferred<Word[]>();
    const { core } = renderTopic({ get_words_page: wordPages(rows.promise) });

    expect(await screen.findByRole('heading', { name: 'greetings' })).toBeInTheDocument();
    expect(screen.getByText('Loading...')).toBeInTheDocument();
    expect(screen.queryByText('No words in this topic yet.')).not.toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Back to Words page' })).toHaveAttribute('href', '/');

    rows.resolve([hello, bye]);
    // The table is there while loading too: wait for the rows themselves.
    await screen.findByText('hello');
    const table = screen.getByRole('table');
    const bodyRows = within(table).getAllByRole('row').slice(1);
    expect(bodyRows.map((row) => within(row).getAllByRole('cell')[0]?.textContent)).toEqual(['hello', 'bye']);
    expect(screen.queryByText('Loading...')).not.toBeInTheDocument();
    expect(core.callsOf('get_words_page').map((call) => call.args)).toEqual([
      { params: { topicId: 7, sortField: 'word', sortDirection: 'asc', search: null, offset: 0, limit: 100 } },
    ]);
  });

  it('shows an empty title and the empty text for a topic id that matches no topic', async () => {
    renderTopic({ get_words_page: wordPages([]) }, '/wordbook/99');

    expect(await screen.findByText('No words in this topic yet.')).toBeInTheDocument();
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('');
  });

  it('sends one search request 300 ms after the last key', async () => {
    const { core } = renderTopic();
    await screen.findByText('hello');
    // Synchronous input events: user-event's own pauses would wait on the faked clock.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const searchBox = screen.getByPlaceholderText('Search words...');

    fireEvent.change(searchBox, { target: { value: 'he' } });
    await act(() => vi.advanceTimersByTimeAsync(200));
    fireEvent.change(searchBox, { target: { value: 'hello' } });
    await act(() => vi.advanceTimersByTimeAsync(299));
    expect(searchParams(core)).toEqual([null]);

    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(searchParams(core)).toEqual([null, 'hello']);
  });

  it.each([
    { typed: '   ', sent: null, emptyText: 'No words in this topic yet.' },
    { typed: ' zz ', sent: 'zz', emptyText: 'No words match your search.' },
  ])('sends the search "$typed" as $sent and says "$emptyText" when nothing is found', async ({ typed, sent, emptyText }) => {
    const { core } = renderTopic();
    await screen.findByText('hello');
    core.answer('get_words_page', wordPages([]));

    await userEvent.type(screen.getByPlaceholderText('Search words...'), typed);

    expect(await screen.findByText(emptyText)).toBeInTheDocument();
    expect(searchParams(core)).toEqual([null, sent]);
  });

  it('flips the direction on the sorted column and sorts a newly chosen column ascending', async () => {
    const { core } = renderTopic();
    await screen.findByText('hello');
    const header = (name: string) => screen.getByRole('columnheader', { name });

    await userEvent.click(screen.getByRole('button', { name: 'Word' }));
    expect(header('Word')).toHaveAttribute('aria-sort', 'descending');
    await userEvent.click(screen.getByRole('button', { name: 'Meaning' }));
    expect(header('Meaning')).toHaveAttribute('aria-sort', 'ascending');
    expect(header('Word')).toHaveAttribute('aria-sort', 'none');
    await userEvent.click(screen.getByRole('button', { name: 'Word' }));

    expect(
      core.callsOf('get_words_page').map((call) => {
        const { sortField, sortDirection } = call.args?.params as { sortField: string; sortDirection: string };
        return `${sortField} ${sortDirection}`;
      }),
    ).toEqual(['word asc', 'word desc', 'meaning asc', 'word asc']);
  });

  it('empties the table when fetching the words fails', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderTopic({ get_words_page: () => failWith('no such table: words') });

    expect(await screen.findByText('No words in this topic yet.')).toBeInTheDocument();
    expect(consoleError).toHaveBeenCalledWith('Failed to fetch words:', 'no such table: words');
  });

  describe('editing', () => {
    async function openEditor(handlers: Parameters<typeof renderApp>[1] = {}) {
      const view = renderTopic(handlers);
      const row = (await screen.findByText('hello')).closest('tr');
      const editButton = within(row!).getByRole('button', { name: 'Edit word' });
      await userEvent.click(editButton);
      const dialog = screen.getByRole('dialog', { name: 'Edit Word' });
      return { ...view, dialog, editButton };
    }

    it('saves trimmed texts, closes the dialog and fetches the rows again', async () => {
      const { core, dialog } = await openEditor({ update_word: () => null });
      expect(within(dialog).getByLabelText('Word')).toHaveValue('hello');
      expect(within(dialog).getByLabelText('Meaning')).toHaveValue('bonjour');

      await userEvent.clear(within(dialog).getByLabelText('Meaning'));
      await userEvent.type(within(dialog).getByLabelText('Meaning'), '  salut ');
      await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }));

      expect(core.callsOf('update_word').map((call) => call.args)).toEqual([
        { id: 1, word: 'hello', meaning: 'salut' },
      ]);
      expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
      expect(core.callsOf('get_words_page')).toHaveLength(2);
    });

    it.each(['Word', 'Meaning'])('does nothing when the %s is blank', async (label) => {
      const { dialog } = await openEditor();

      await userEvent.clear(within(dialog).getByLabelText(label));
      await userEvent.type(within(dialog).getByLabelText(label), '   ');
      await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }));

      // No update_word reaches the fake core, and the dialog stays as it was.
      expect(dialog).toBeInTheDocument();
      expect(within(dialog).getByRole('button', { name: 'Save' })).toBeEnabled();
    });

    it('keeps the dialog and the typed text and shows a notice when saving fails', async () => {
      const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
      const { dialog } = await openEditor({ update_word: () => failWith('database is locked') });

      await userEvent.type(within(dialog).getByLabelText('Word'), '!');
      await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }));

      expect(await screen.findByText('Failed to update word')).toBeInTheDocument();
      expect(consoleError).toHaveBeenCalledWith('Failed to update word:', 'database is locked');
      expect(within(dialog).getByLabelText('Word')).toHaveValue('hello!');
      expect(within(dialog).getByRole('button', { name: 'Save' })).toBeEnabled();
    });

    it.each([
      { how: 'Cancel', close: (dialog: HTMLElement) => within(dialog).getByRole('button', { name: 'Cancel' }) },
      { how: 'the cross', close: (dialog: HTMLElement) => within(dialog).getByRole('button', { name: 'Close' }) },
      { how: 'the backdrop', close: () => screen.getByTestId('modal-backdrop') },
    ])('closes without saving by $how and gives the focus back to the row', async ({ close }) => {
      const { dialog, editButton } = await openEditor();

      await userEvent.click(close(dialog));

      expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
      expect(editButton).toHaveFocus();
    });
  });

  describe('deleting', () => {
    async function askToDelete(handlers: Parameters<typeof renderApp>[1] = {}) {
      const view = renderTopic(handlers);
      const row = (await screen.findByText('hello')).closest('tr');
      await userEvent.click(within(row!).getByRole('button', { name: 'Delete word' }));
      const dialog = screen.getByRole('dialog', { name: 'Delete word' });
      return { ...view, dialog };
    }

    it('asks with the word in quotes, then deletes it and fetches the rows again', async () => {
      const removal = deferred<null>();
      const { core, dialog } = await askToDelete({ delete_word: () => removal.promise });
      expect(within(dialog).getByText('Delete "hello"? This can\'t be undone.')).toBeInTheDocument();

      core.answer('get_words_page', wordPages([bye]));
      await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
      expect(within(dialog).getByRole('button', { name: 'Delete' })).toBeDisabled();
      expect(within(dialog).getByRole('button', { name: 'Cancel' })).toBeDisabled();
      removal.resolve(null);

      await vi.waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
      expect(core.callsOf('delete_word').map((call) => call.args)).toEqual([{ id: 1 }]);
      expect(await screen.findByText('bye')).toBeInTheDocument();
      expect(screen.queryByText('hello')).not.toBeInTheDocument();
    });

    it('keeps the confirmation open and shows a notice when deleting fails', async () => {
      const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
      const { dialog } = await askToDelete({ delete_word: () => failWith('database is locked') });

      await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));

      expect(await screen.findByText('Failed to delete word')).toBeInTheDocument();
      expect(consoleError).toHaveBeenCalledWith('Failed to delete word:', 'database is locked');
      expect(dialog).toBeInTheDocument();
      expect(within(dialog).getByRole('button', { name: 'Delete' })).toBeEnabled();
    });

    it('closes without deleting on Cancel', async () => {
      const { dialog } = await askToDelete();

      await userEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));

      expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    });
  });
});
