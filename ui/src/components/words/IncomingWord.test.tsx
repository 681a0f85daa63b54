import { act, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { renderApp } from '../../test/renderApp';

const settings = { get_settings: () => ({ interval_minutes: 60, is_active: false }) };

// Hands out each word once, as the core does.
function requests(...words: string[]) {
  const waiting = [...words];
  return () => {
    const word = waiting.shift();
    return word === undefined ? null : { word };
  };
}

describe('A word sent from the desktop', () => {
  it('a page that loads after the request fills Word on the words page and focuses Meaning', async () => {
    const { core } = renderApp('/settings', {
      ...settings,
      get_topics: () => [],
      take_add_word_request: requests('serendipity'),
    });

    await vi.waitFor(() => expect(screen.getByLabelText('Word')).toHaveValue('serendipity'));
    expect(window.location.pathname).toBe('/');
    // The focus moves once the form has rendered the word, which may be a render later.
    await vi.waitFor(() => expect(screen.getByLabelText('Meaning')).toHaveFocus());
    expect(core.callsOf('take_add_word_request')).toHaveLength(1);
  });

  it.each([
    { choice: 'Replace', kept: 'sérendipité' },
    { choice: 'Keep', kept: 'half-typed' },
  ])('asks before replacing a typed word ($choice)', async ({ choice, kept }) => {
    const { core } = renderApp('/', { get_topics: () => [], take_add_word_request: () => null });
    await userEvent.type(screen.getByLabelText('Word'), 'half-typed');

    core.answer('take_add_word_request', requests('sérendipité'));
    act(() => core.emit('add-word-requested'));

    const dialog = await screen.findByRole('dialog', { name: 'Replace the word?' });
    expect(dialog).toHaveTextContent('Replace "half-typed" with "sérendipité"?');
    await userEvent.click(within(dialog).getByRole('button', { name: choice }));

    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(screen.getByLabelText('Word')).toHaveValue(kept);
    await vi.waitFor(() => expect(screen.getByLabelText('Meaning')).toHaveFocus());
  });

  it('an empty selection leaves a typed word alone without asking', async () => {
    const { core } = renderApp('/', { get_topics: () => [], take_add_word_request: () => null });
    await userEvent.type(screen.getByLabelText('Word'), 'mine');

    core.answer('take_add_word_request', requests(''));
    act(() => core.emit('add-word-requested'));

    await vi.waitFor(() => expect(screen.getByLabelText('Meaning')).toHaveFocus());
    expect(screen.getByLabelText('Word')).toHaveValue('mine');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });
});
