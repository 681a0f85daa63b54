import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import type { Topic } from '../../lib/bridge';
import { deferred } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';

const topic = (id: number, name: string, isActive = false): Topic => ({ id, topic: name, is_active: isActive });
const word = { id: 1, word: 'perro', meaning: 'dog', topic: 'animals', times_shown: 1, last_shown: null, created_at: '' };

describe('ShowWordNowButton', () => {
  it('says so when no topic is switched on, without asking the core', async () => {
    const { core } = renderApp('/', { get_topics: () => [topic(1, 'animals')] });
    await screen.findByRole('link', { name: 'animals' });

    await userEvent.click(screen.getByRole('button', { name: 'Show a word now' }));

    expect(screen.getByRole('status')).toHaveTextContent('No topic is switched on.');
    expect(core.callsOf('show_word_now')).toEqual([]);
  });

  it.each([
    { answer: word, said: 'Showing "perro".' },
    { answer: null, said: 'The switched-on topics have no words.' },
  ])('asks the core to show a word and tells what came of it: $said', async ({ answer, said }) => {
    const { core } = renderApp('/', { get_topics: () => [topic(1, 'animals', true)], show_word_now: () => answer });
    await screen.findByRole('link', { name: 'animals' });

    await userEvent.click(screen.getByRole('button', { name: 'Show a word now' }));

    expect(await screen.findByText(said)).toBeInTheDocument();
    expect(core.callsOf('show_word_now')).toHaveLength(1);
  });

  it('judges a click made before the topics are loaded (a replayed first-frame click) on the stored topics', async () => {
    const topics = deferred<Topic[]>();
    const { core } = renderApp('/', { get_topics: () => topics.promise, show_word_now: () => word });
    expect(screen.getByText('Loading topics…')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Show a word now' }));
    topics.resolve([topic(1, 'animals', true)]);

    expect(await screen.findByText('Showing "perro".')).toBeInTheDocument();
    expect(screen.queryByText(/No topic is switched on/)).toBeNull();
    expect(core.callsOf('show_word_now')).toHaveLength(1);
  });
});
