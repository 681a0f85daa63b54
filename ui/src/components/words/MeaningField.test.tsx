import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import type { Definition, Word } from '../../lib/bridge';
import { failWith } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';

const longSenses =
  'bank\n     n 1: sloping land beside a body of water\n     2: a financial institution that accepts deposits and channels the money into lending';

const definitions: Definition[] = [
  { dictionary: 'wn', title: 'WordNet (r) 3.0', definition: longSenses },
  { dictionary: 'fd-eng-fra', title: 'English-French', definition: 'bank\nbanque' },
  { dictionary: 'wn', title: 'WordNet (r) 3.0', definition: 'bank\nv : tip laterally' },
];

async function lookUp(word: string) {
  await userEvent.type(screen.getByLabelText('Word'), word);
  await userEvent.click(screen.getByRole('button', { name: 'Look up' }));
  return screen.findByRole('region', { name: 'Definitions' });
}

describe('Look up', () => {
  it('is off until there is a word, then asks for the trimmed word', async () => {
    const { core } = renderApp('/', { get_topics: () => [], lookup_word: () => [] });
    expect(screen.getByRole('button', { name: 'Look up' })).toBeDisabled();

    const list = await lookUp('  bank ');

    expect(await within(list).findByText('No dictionary knows "bank".')).toBeInTheDocument();
    expect(core.callsOf('lookup_word').map((call) => call.args)).toEqual([{ word: 'bank' }]);
  });

  it('groups the definitions by dictionary and fills Meaning with the chosen one, which stays editable', async () => {
    renderApp('/', { get_topics: () => [], lookup_word: () => definitions });
    const list = await lookUp('bank');

    const groups = await within(list).findAllByRole('region');
    expect(groups.map((group) => group.getAttribute('aria-label'))).toEqual(['WordNet (r) 3.0', 'English-French']);
    expect(within(groups[0]!).getAllByRole('button').map((button) => button.textContent)).toEqual([
      'n 1sloping land beside a body of water',
      'n 2a financial institution that accepts deposits and channels the money into lending',
      'whole entryn 1: sloping land beside a body of water 2: a financial institution that accepts deposits and channels the money into lending',
      'vtip laterally',
      'whole entryv : tip laterally',
    ]);

    await userEvent.click(within(groups[0]!).getByRole('button', { name: /^n 1/ }));

    expect(screen.queryByRole('region', { name: 'Definitions' })).not.toBeInTheDocument();
    const meaning = screen.getByLabelText('Meaning');
    expect(meaning).toHaveValue('sloping land beside a body of water');
    expect(meaning).toHaveFocus();
    await userEvent.type(meaning, '!');
    expect(meaning).toHaveValue('sloping land beside a body of water!');
  });

  it("offers a WordNet sense's text, and its whole entry one click away", async () => {
    const ubiquitous =
      'ubiquitous\n    adj 1: being present everywhere at once [syn: {omnipresent},\n           {ubiquitous}]';
    renderApp('/', {
      get_topics: () => [],
      lookup_word: () => [{ dictionary: 'wn', title: 'WordNet (r) 3.0', definition: ubiquitous }],
    });

    await userEvent.click(within(await lookUp('ubiquitous')).getByRole('button', { name: /^adj 1/ }));
    expect(screen.getByLabelText('Meaning')).toHaveValue('being present everywhere at once');

    await userEvent.click(screen.getByRole('button', { name: 'Look up' }));
    const list = await screen.findByRole('region', { name: 'Definitions' });
    await userEvent.click(await within(list).findByRole('button', { name: /^whole entry/ }));
    expect(screen.getByLabelText('Meaning')).toHaveValue(
      'adj 1: being present everywhere at once [syn: omnipresent, ubiquitous]',
    );
  });

  it('shows the core error, and Escape closes the list', async () => {
    renderApp('/', {
      get_topics: () => [],
      lookup_word: () =>
        failWith('no dictionary server at localhost:2628 (install dictd and a dictionary, e.g. dict-wn)'),
    });
    const list = await lookUp('bank');
    expect(await within(list).findByRole('alert')).toHaveTextContent(
      'no dictionary server at localhost:2628 (install dictd and a dictionary, e.g. dict-wn)',
    );

    within(list).getByRole('button', { name: 'Close' }).focus();
    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('region', { name: 'Definitions' })).not.toBeInTheDocument();
  });

  it('fills the edit dialog too', async () => {
    const word: Word = {
      id: 7,
      word: 'bank',
      meaning: 'old',
      topic: 'general',
      times_shown: 0,
      last_shown: null,
      created_at: '2026-01-01 00:00:00',
    };
    renderApp('/wordbook/1', {
      get_topics: () => [{ id: 1, topic: 'general', is_active: false }],
      get_words_page: () => ({ total: 1, words: [word] }),
      lookup_word: () => definitions,
    });
    await userEvent.click(await screen.findByRole('button', { name: /edit/i }));
    const dialog = await screen.findByRole('dialog', { name: 'Edit Word' });
    await userEvent.click(within(dialog).getByRole('button', { name: 'Look up' }));
    await userEvent.click(await within(dialog).findByRole('button', { name: 'banque' }));
    expect(within(dialog).getByLabelText('Meaning')).toHaveValue('banque');
  });
});
