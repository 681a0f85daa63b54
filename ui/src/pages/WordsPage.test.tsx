import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Topic } from '../lib/bridge';
import { deferred, failWith } from '../test/fakeBridge';
import { emptyStats, renderApp } from '../test/renderApp';

const topic = (id: number, name: string, isActive = false): Topic => ({ id, topic: name, is_active: isActive });

async function typeInto(label: string, text: string) {
  const input = screen.getByLabelText(label);
  await userEvent.clear(input);
  if (text) {
    await userEvent.type(input, text);
  }
}

async function addWord(word: string, meaning: string, topicText?: string) {
  await typeInto('Word', word);
  await typeInto('Meaning', meaning);
  if (topicText !== undefined) {
    await typeInto('Topic', topicText);
  }
  await userEvent.click(screen.getByRole('button', { name: 'Add Word' }));
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('WordsPage', () => {
  it('starts with the topic "general" and says so when there are no topics yet', async () => {
    renderApp('/', { get_topics: () => [] });
    expect(await screen.findByText('No topics yet. Add a word to create your first topic.')).toBeInTheDocument();
    expect(screen.getByLabelText('Topic')).toHaveValue('general');
    expect(screen.getByLabelText('Word')).toBeRequired();
    expect(screen.getByLabelText('Meaning')).toBeRequired();
  });

  it('shows a neutral loading state, not an empty list, until the core has answered', async () => {
    const topics = deferred<Topic[]>();
    renderApp('/', { get_topics: () => topics.promise });
    expect(await screen.findByText('Loading topics…')).toBeInTheDocument();
    expect(screen.queryByText(/No topics yet/)).not.toBeInTheDocument();

    topics.resolve([]);

    expect(await screen.findByText('No topics yet. Add a word to create your first topic.')).toBeInTheDocument();
    expect(screen.queryByText('Loading topics…')).not.toBeInTheDocument();
  });

  it('starts from the topics handed with the page, once, and still asks the core for them', async () => {
    const handed = document.createElement('script');
    handed.type = 'application/json';
    handed.id = 'frame-topics';
    handed.textContent = JSON.stringify([topic(3, 'animals', true)]);
    document.body.append(handed);
    const answer = deferred<Topic[]>();
    const { core } = renderApp('/', { get_topics: () => answer.promise });

    // The first render already, before the core has answered.
    expect(screen.getByRole('switch', { name: 'animals' })).toBeChecked();
    expect(screen.queryByText('Loading topics…')).not.toBeInTheDocument();
    expect(document.getElementById('frame-topics')).toBeNull();
    expect(core.callsOf('get_topics')).toHaveLength(1);

    // A word added between the page's serving and its start shows up.
    answer.resolve([topic(3, 'animals', true), topic(5, 'birds')]);
    expect(await screen.findByRole('link', { name: 'birds' })).toHaveAttribute('href', '/wordbook/5');
  });

  it.each([
    { typedTopic: '  animals ', sentTopic: 'animals' },
    { typedTopic: '', sentTopic: 'general' },
    { typedTopic: '   ', sentTopic: 'general' },
  ])('sends trimmed texts with topic "$sentTopic" for "$typedTopic"', async ({ typedTopic, sentTopic }) => {
    const { core } = renderApp('/', { get_topics: () => [], add_word: () => null });
    await screen.findByText(/No topics yet/);

    await addWord('  hello ', ' bonjour  ', typedTopic);

    expect(core.callsOf('add_word').map((call) => call.args)).toEqual([
      { word: 'hello', meaning: 'bonjour', topic: sentTopic },
    ]);
  });

  it('clears word and meaning after an add, keeps the topic and shows the new topic switched off', async () => {
    const { core } = renderApp('/', { get_topics: () => [] });
    await screen.findByText(/No topics yet/);
    const pending = deferred<null>();
    core.answer('add_word', () => pending.promise);

    await addWord('hello', 'bonjour', 'greetings');
    expect(screen.getByRole('button', { name: 'Adding...' })).toBeDisabled();

    core.answer('get_topics', () => [topic(4, 'greetings')]);
    pending.resolve(null);

    expect(await screen.findByRole('link', { name: 'greetings' })).toHaveAttribute('href', '/wordbook/4');
    expect(screen.getByRole('switch', { name: 'greetings' })).not.toBeChecked();
    expect(screen.getByRole('button', { name: 'Add Word' })).toBeEnabled();
    expect(screen.getByLabelText('Word')).toHaveValue('');
    expect(screen.getByLabelText('Meaning')).toHaveValue('');
    expect(screen.getByLabelText('Topic')).toHaveValue('greetings');
  });

  it.each([
    { word: '   ', meaning: 'bonjour' },
    { word: 'hello', meaning: '  ' },
  ])('sends nothing for word "$word" and meaning "$meaning"', async ({ word, meaning }) => {
    renderApp('/', { get_topics: () => [] });
    await screen.findByText(/No topics yet/);

    await addWord(word, meaning);

    // The fake bridge fails the test on any add_word call.
    expect(screen.getByRole('button', { name: 'Add Word' })).toBeEnabled();
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });

  it('keeps every field and shows a notice when the add fails', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderApp('/', { get_topics: () => [], add_word: () => failWith('disk I/O error') });
    await screen.findByText(/No topics yet/);

    await addWord('hello', 'bonjour', 'greetings');

    expect(await screen.findByText('Failed to add word')).toBeInTheDocument();
    expect(consoleError).toHaveBeenCalledWith('Failed to add word:', 'disk I/O error');
    expect(screen.getByLabelText('Word')).toHaveValue('hello');
    expect(screen.getByLabelText('Meaning')).toHaveValue('bonjour');
    expect(screen.getByLabelText('Topic')).toHaveValue('greetings');
    expect(screen.getByRole('button', { name: 'Add Word' })).toBeEnabled();
  });

  it('flips the switch of every card with the toggled name, by name', async () => {
    const { core } = renderApp('/', {
      get_topics: () => [topic(1, 'animals'), topic(2, 'food'), topic(3, 'food')],
      toggle_topic: () => true,
    });
    const foodSwitches = await screen.findAllByRole('switch', { name: 'food' });

    await userEvent.click(foodSwitches[0]!);

    expect(core.callsOf('toggle_topic').map((call) => call.args)).toEqual([{ topic: 'food' }]);
    for (const foodSwitch of foodSwitches) {
      expect(foodSwitch).toBeChecked();
    }
    expect(screen.getByRole('switch', { name: 'animals' })).not.toBeChecked();
  });

  it('leaves the switch where it was when the toggle fails', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { core } = renderApp('/', {
      get_topics: () => [topic(1, 'animals', true)],
      toggle_topic: () => failWith('database is locked'),
    });
    const animals = await screen.findByRole('switch', { name: 'animals' });

    await userEvent.click(animals);

    await vi.waitFor(() => expect(consoleError).toHaveBeenCalledWith('Failed to toggle topic:', 'database is locked'));
    expect(core.callsOf('toggle_topic')).toHaveLength(1);
    expect(animals).toBeChecked();
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });

  it('has a level-one heading, its actions in one row, and each topic with its words and due words', async () => {
    const counts = (id: number, name: string, words: number, due: number) => ({
      id,
      name,
      is_active: false,
      words,
      new: 0,
      due,
      learned: 0,
    });
    const { core } = renderApp('/', {
      get_topics: () => [topic(1, 'animals'), topic(2, 'food')],
      get_stats: () => ({ ...emptyStats(1), topics: [counts(1, 'animals', 1, 0), counts(2, 'food', 12, 3)] }),
    });

    expect(screen.getByRole('heading', { level: 1, name: 'Words' })).toBeInTheDocument();
    const topics = within(screen.getByRole('heading', { level: 2, name: 'Topics' }).parentElement!);
    await vi.waitFor(() =>
      expect(topics.getAllByRole('listitem').map((card) => card.textContent)).toEqual([
        'animals1 word · 0 due',
        'food12 words · 3 due',
      ]),
    );
    const row = screen.getByRole('button', { name: 'Show a word now' }).parentElement;
    for (const action of ['Import…', 'Export…']) {
      expect(screen.getByRole('button', { name: action }).parentElement).toBe(row);
    }
    expect(core.callsOf('get_stats').map((call) => call.args)).toEqual([{ days: 1 }]);
  });
});
