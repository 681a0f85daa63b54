import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import type { Word } from '../../lib/bridge';
import { releaseAndReloadPage } from '../../test/releasePage';
import { renderApp } from '../../test/renderApp';
import { wordRecord } from '../../test/wordRecord';

const cafe = wordRecord(1, 'Café', 'a small restaurant', 'french');
const cafetiere = wordRecord(2, 'cafetière', 'a coffee pot', 'kitchen');

const pageHandlers = {
  get_topics: () => [],
  get_words_page: () => ({ total: 0, words: [] }),
  get_settings: () => ({ interval_minutes: 60, is_active: false }),
};

const searchField = () => screen.getByRole('combobox', { name: 'Search all words' });

describe('WordSearch', () => {
  it.each([
    { path: '/', key: '/' },
    { path: '/settings', key: '{Control>}k{/Control}' },
    { path: '/wordbook/3', key: '{Control>}K{/Control}' },
  ])('is in the header of $path and $key puts the cursor in it', async ({ path, key }) => {
    renderApp(path, pageHandlers);
    const field = await screen.findByPlaceholderText('Search all words');
    expect(screen.getByRole('navigation')).toContainElement(field);

    await userEvent.keyboard(key);

    expect(field).toHaveFocus();
  });

  it('leaves a slash typed into another field where it is', async () => {
    renderApp('/', pageHandlers);
    const wordField = await screen.findByRole('textbox', { name: 'Word' });
    await userEvent.type(wordField, 'and/or');
    expect(wordField).toHaveValue('and/or');
    expect(searchField()).not.toHaveFocus();
  });

  it('leaves the keyboard to an open dialog', async () => {
    renderApp('/', { ...pageHandlers, search_words: () => [cafe] });
    await userEvent.type(await screen.findByPlaceholderText('Search all words'), 'caf');
    await screen.findByRole('option');
    await userEvent.keyboard('{Enter}');
    const meaning = within(await screen.findByRole('dialog')).getByRole('textbox', { name: 'Meaning' });
    await userEvent.click(meaning);

    await userEvent.keyboard('{Control>}k{/Control}/');

    expect(meaning).toHaveFocus();
    expect(meaning).toHaveValue('a small restaurant/');
  });

  it('asks once the typing pauses and shows each word with its topic and the matching part marked', async () => {
    const { core } = renderApp('/', { ...pageHandlers, search_words: () => [cafe, cafetiere] });
    await userEvent.type(await screen.findByPlaceholderText('Search all words'), 'CAFE');

    const options = await screen.findAllByRole('option');
    expect(core.callsOf('search_words').map((call) => call.args)).toEqual([{ query: 'CAFE', limit: null }]);
    expect(options.map((option) => option.textContent)).toEqual([
      'Caféfrencha small restaurant',
      'cafetièrekitchena coffee pot',
    ]);
    expect(within(options[0]!).getByText('Café').tagName).toBe('MARK');
    expect(within(options[1]!).getByText('cafe').tagName).toBe('MARK');
    expect(within(options[1]!).getByText('kitchen')).toBeInTheDocument();
  });

  it.each([
    { how: 'Enter', open: async () => userEvent.keyboard('{Enter}'), chosen: cafe },
    { how: 'arrow keys and Enter', open: async () => userEvent.keyboard('{ArrowDown}{Enter}'), chosen: cafetiere },
    { how: 'a click', open: async () => userEvent.click(screen.getAllByRole('option')[1]!), chosen: cafetiere },
  ])('opens the edit dialog of the word chosen with $how and searches again after a save', async ({ open, chosen }) => {
    const { core } = renderApp('/', { ...pageHandlers, search_words: () => [cafe, cafetiere], update_word: () => null });
    await userEvent.type(await screen.findByPlaceholderText('Search all words'), 'caf');
    await screen.findAllByRole('option');

    await open();

    const dialog = await screen.findByRole('dialog', { name: 'Edit Word' });
    expect(within(dialog).getByRole('textbox', { name: 'Word' })).toHaveValue(chosen.word);
    expect(within(dialog).getByRole('textbox', { name: 'Meaning' })).toHaveValue(chosen.meaning);

    await userEvent.type(within(dialog).getByRole('textbox', { name: 'Meaning' }), '!');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }));

    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(core.callsOf('update_word').map((call) => call.args)).toEqual([
      { id: chosen.id, word: chosen.word, meaning: `${chosen.meaning}!` },
    ]);
    await expect.poll(() => core.callsOf('search_words').length).toBe(2);
  });

  it('has the topic page behind it show the edit', async () => {
    const edited = { ...cafe, meaning: 'a small restaurant!' };
    let stored = [cafe];
    renderApp('/wordbook/3', {
      ...pageHandlers,
      get_topics: () => [{ id: 3, topic: 'french', is_active: false }],
      get_words_page: () => ({ total: stored.length, words: stored }),
      search_words: () => stored,
      update_word: () => {
        stored = [edited];
        return null;
      },
    });
    await screen.findByRole('cell', { name: 'a small restaurant' });
    await userEvent.type(searchField(), 'caf');
    await screen.findByRole('listbox', { name: 'Words found' });
    await userEvent.keyboard('{Enter}');
    const dialog = await screen.findByRole('dialog', { name: 'Edit Word' });
    await userEvent.type(within(dialog).getByRole('textbox', { name: 'Meaning' }), '!');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save' }));

    expect(await screen.findByRole('cell', { name: 'a small restaurant!' })).toBeInTheDocument();
  });

  it('says so when no word matches', async () => {
    renderApp('/', { ...pageHandlers, search_words: () => [] });
    await userEvent.type(await screen.findByPlaceholderText('Search all words'), ' xyz ');

    expect(await screen.findByText('No word matches "xyz"')).toBeInTheDocument();
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument();
  });

  it('takes no more than the 256 characters the core searches', async () => {
    const { core } = renderApp('/', { ...pageHandlers, search_words: () => [] });
    await userEvent.click(await screen.findByPlaceholderText('Search all words'));
    await userEvent.paste('ab '.repeat(100));

    expect(searchField()).toHaveValue('ab '.repeat(100).slice(0, 256));
    await screen.findByText(/^No word matches/);
    expect(core.callsOf('search_words').map((call) => call.args?.query)).toEqual(['ab '.repeat(100).slice(0, 256).trim()]);
  });

  it('clears with Esc and gives the focus back to where it was', async () => {
    renderApp('/', { ...pageHandlers, search_words: () => [cafe] });
    const wordField = await screen.findByRole('textbox', { name: 'Word' });
    await userEvent.click(wordField);
    await userEvent.keyboard('{Control>}k{/Control}');
    await userEvent.keyboard('caf');
    await screen.findByRole('option');

    await userEvent.keyboard('{Escape}');

    expect(searchField()).toHaveValue('');
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument();
    expect(wordField).toHaveFocus();
    expect(wordField).toHaveValue('');
  });

  it('shows only the answer to what the field holds now', async () => {
    let answer: (words: Word[]) => void = () => undefined;
    const { core } = renderApp('/', {
      ...pageHandlers,
      search_words: (args) =>
        args?.query === 'old' ? new Promise<Word[]>((resolve) => (answer = resolve)) : [cafetiere],
    });
    const field = await screen.findByPlaceholderText('Search all words');
    await userEvent.type(field, 'old');
    await expect.poll(() => core.callsOf('search_words').length).toBe(1);
    await userEvent.clear(field);
    await userEvent.type(field, 'new');
    await screen.findByRole('option', { name: /cafetière/ });

    answer([cafe]);

    await expect.poll(() => screen.getAllByRole('option').map((option) => option.textContent)).toEqual([
      'cafetièrekitchena coffee pot',
    ]);
  });

  it('keeps its query across a release of the page', async () => {
    renderApp('/settings', { ...pageHandlers, search_words: () => [cafe] });
    await userEvent.type(await screen.findByPlaceholderText('Search all words'), 'caf');
    await screen.findByRole('option');

    await releaseAndReloadPage();

    expect(await screen.findByPlaceholderText('Search all words')).toHaveValue('caf');
    await userEvent.click(searchField());
    expect(await screen.findByRole('option', { name: /Café/ })).toBeInTheDocument();
  });

  it('starts empty on the page the user moves to', async () => {
    renderApp('/', { ...pageHandlers, search_words: () => [cafe] });
    await userEvent.type(await screen.findByPlaceholderText('Search all words'), 'caf');
    await screen.findByRole('option');

    await userEvent.click(screen.getByRole('link', { name: 'Settings' }));

    await screen.findByRole('heading', { level: 1, name: 'Settings' });
    expect(searchField()).toHaveValue('');
    await userEvent.click(searchField());
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument();
  });

  it('opens the edit dialog with the focus in its Word field, and Esc closes it', async () => {
    renderApp('/', { ...pageHandlers, search_words: () => [cafe] });
    await userEvent.type(await screen.findByPlaceholderText('Search all words'), 'caf');
    await screen.findByRole('option');
    await userEvent.keyboard('{Enter}');
    const dialog = await screen.findByRole('dialog', { name: 'Edit Word' });

    expect(within(dialog).getByRole('textbox', { name: 'Word' })).toHaveFocus();
    await userEvent.keyboard('{Escape}');

    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(searchField()).toHaveFocus();
  });

  it('leaves the edit dialog open when Esc closes its list of definitions', async () => {
    renderApp('/', { ...pageHandlers, search_words: () => [cafe], lookup_word: () => [] });
    await userEvent.type(await screen.findByPlaceholderText('Search all words'), 'caf');
    await screen.findByRole('option');
    await userEvent.keyboard('{Enter}');
    const dialog = await screen.findByRole('dialog', { name: 'Edit Word' });
    await userEvent.click(within(dialog).getByRole('button', { name: 'Look up' }));
    const list = await within(dialog).findByRole('region', { name: 'Definitions' });

    within(list).getByRole('button', { name: 'Close' }).focus();
    await userEvent.keyboard('{Escape}');

    expect(within(dialog).queryByRole('region', { name: 'Definitions' })).not.toBeInTheDocument();
    expect(screen.getByRole('dialog', { name: 'Edit Word' })).toBeInTheDocument();
  });
});
