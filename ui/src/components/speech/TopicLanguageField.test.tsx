import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { TopicLanguage } from '../../lib/bridge';
import { failWith, type Handler } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';

/** A core whose topic "Español" has `stored` as its own language, guessed Spanish otherwise. */
function languageCore(stored: string | null = null, refuse: (language: unknown) => string | null = () => null) {
  let own = stored;
  const handlers: Record<string, Handler> = {
    get_topics: () => [{ id: 7, topic: 'Español', is_active: true }],
    get_words_page: () => ({ total: 0, words: [] }),
    get_topic_languages: (): TopicLanguage[] => [
      { topic: 'Español', language: own ?? 'es', guessed: own === null },
    ],
    set_topic_language: (args) => {
      const refusal = refuse(args?.language);
      if (refusal) {
        return failWith(refusal);
      }
      own = (args?.language as string | null) ?? null;
      return null;
    },
  };
  return handlers;
}

const languageField = () => screen.getByRole('combobox', { name: 'Language' });
const shownChoice = () => (languageField() as HTMLSelectElement).selectedOptions[0]?.textContent;

describe('TopicLanguageField', () => {
  it('shows a guess as such, sets a language of its own, and gives the guess back when that is removed', { timeout: 20000 }, async () => {
    const { core } = renderApp('/wordbook/7', languageCore());
    await vi.waitFor(() => expect(shownChoice()).toBe('Spanish (guessed)'));

    await userEvent.selectOptions(languageField(), 'German (de)');
    await vi.waitFor(() => expect(shownChoice()).toBe('German (de)'));
    expect(screen.getByRole('option', { name: 'Default voice' })).toBeInTheDocument();

    await userEvent.selectOptions(languageField(), 'Default voice');
    await vi.waitFor(() => expect(shownChoice()).toBe('Spanish (guessed)'));
    expect(core.callsOf('set_topic_language').map((call) => call.args)).toEqual([
      { topic: 'Español', language: 'de' },
      { topic: 'Español', language: null },
    ]);
  });

  it('takes a tag of its own, and shows a refused one with the text kept', async () => {
    const { core } = renderApp(
      '/wordbook/7',
      languageCore(null, (language) => (language === 'de_AT' ? 'language: "de_AT" is not a BCP 47 tag' : null)),
    );
    await vi.waitFor(() => expect(languageField()).toBeEnabled());

    await userEvent.selectOptions(languageField(), 'Other (a BCP 47 tag)…');
    const tag = screen.getByRole('textbox', { name: 'Language tag' });
    await userEvent.type(tag, 'de_AT{Enter}');
    expect(
      await screen.findByText('Could not set the language of "Español": language: "de_AT" is not a BCP 47 tag'),
    ).toBeInTheDocument();
    expect(tag).toHaveValue('de_AT');

    await userEvent.clear(tag);
    await userEvent.type(tag, 'de-AT');
    await userEvent.click(screen.getByRole('button', { name: 'Save Language' }));

    await vi.waitFor(() => expect(shownChoice()).toBe('Austrian German (de-AT)'));
    expect(core.callsOf('set_topic_language').map((call) => call.args?.language)).toEqual(['de_AT', 'de-AT']);
  });
});
