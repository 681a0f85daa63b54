import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { failWith, wordPages, type Handler } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';
import { wordRecord } from '../../test/wordRecord';

const gato = wordRecord(1, 'gato', 'cat', 'Spanish');
const neko = wordRecord(2, 'neko', 'cat', 'Japanese');

// A topic's page, whose words are also what the header search finds.
function renderTopic(handlers: Record<string, Handler> = {}) {
  return renderApp('/wordbook/7', {
    get_topics: () => [
      { id: 7, topic: 'Spanish', is_active: true },
      { id: 8, topic: 'Japanese', is_active: true },
    ],
    get_words_page: wordPages([gato, neko]),
    search_words: () => [gato],
    get_topic_languages: () => [
      { topic: 'Spanish', language: 'es', guessed: true },
      { topic: 'Japanese', language: 'ja', guessed: false },
    ],
    speak: () => null,
    ...handlers,
  });
}

const rowOf = async (word: string) => (await screen.findByRole('cell', { name: word })).closest('tr') as HTMLElement;

describe('SpeakButton', () => {
  it.each([
    { place: 'a row of the topic table', dialogs: 0, open: () => rowOf('gato') },
    {
      place: 'a result of the header search',
      dialogs: 0,
      open: async () => {
        await userEvent.type(screen.getByRole('combobox', { name: 'Search all words' }), 'gato');
        return within(await screen.findByRole('listbox', { name: 'Words found' })).getByRole('option');
      },
    },
    {
      place: 'the edit dialog',
      dialogs: 1,
      open: async () => {
        await userEvent.click(within(await rowOf('gato')).getByRole('button', { name: 'Edit word' }));
        return screen.findByRole('dialog');
      },
    },
  ])('in $place is named after the word and says it in its topic language', async ({ open, dialogs }) => {
    const { core } = renderTopic();
    await rowOf('gato');

    await userEvent.click(within(await open()).getByRole('button', { name: 'Say "gato"' }));

    await expect.poll(() => core.callsOf('speak').map((call) => call.args)).toEqual([{ text: 'gato', language: 'es' }]);
    // The speaker says the word and does no more: a result or a row is not opened by it.
    expect(screen.queryAllByRole('dialog')).toHaveLength(dialogs);
  });

  it('offers the default voice when no voice speaks the language, and says the word with it', async () => {
    const { core } = renderTopic({
      speak: (args) => (args?.language === 'ja' ? failWith('no voice for "ja"') : null),
    });

    await userEvent.click(within(await rowOf('neko')).getByRole('button', { name: 'Say "neko"' }));
    expect(await screen.findByText('no voice for "ja"')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Use the default voice' }));

    await expect.poll(() => core.callsOf('speak').map((call) => call.args)).toEqual([
      { text: 'neko', language: 'ja' },
      { text: 'neko', language: null },
    ]);
  });

  it('says once that speech is not available, however often it is pressed, and the page goes on working', async () => {
    const unavailable = 'speech is not available: install speech-dispatcher and a voice (for example speech-dispatcher-espeak-ng)';
    const { core } = renderTopic({ speak: () => failWith(unavailable) });
    const speaker = within(await rowOf('gato')).getByRole('button', { name: 'Say "gato"' });

    await userEvent.click(speaker);
    await userEvent.click(speaker);

    await expect.poll(() => core.callsOf('speak').length).toBe(2);
    expect(await screen.findAllByText(unavailable)).toHaveLength(1);
    await userEvent.click(within(await rowOf('gato')).getByRole('button', { name: 'Edit word' }));
    expect(await screen.findByRole('dialog')).toBeInTheDocument();
  });
});
