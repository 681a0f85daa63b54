import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { failWith } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';

const settings = { get_settings: () => ({ interval_minutes: 60, is_active: false }) };
const dictionaryCard = async () =>
  (await screen.findByRole('heading', { name: 'Dictionary' })).closest('section') as HTMLElement;

async function replaceText(card: HTMLElement, label: string, text: string) {
  const input = within(card).getByLabelText(label);
  await vi.waitFor(() => expect(input).toBeEnabled());
  await userEvent.clear(input);
  await userEvent.type(input, text);
}

describe('DictionarySection', () => {
  it('shows the stored server and dictionary and saves what was typed', async () => {
    const { core } = renderApp('/settings', {
      ...settings,
      get_lookup_options: () => ({ server: 'dict.example:2628', database: 'wn' }),
      update_lookup_options: () => null,
    });
    const card = await dictionaryCard();
    await vi.waitFor(() => expect(within(card).getByLabelText('Server')).toHaveValue('dict.example:2628'));
    expect(within(card).getByLabelText('Dictionary')).toHaveValue('wn');

    await replaceText(card, 'Server', ' localhost:2629 ');
    await replaceText(card, 'Dictionary', 'fd-eng-fra');
    await userEvent.click(within(card).getByRole('button', { name: 'Save Dictionary Settings' }));

    expect(core.callsOf('update_lookup_options').map((call) => call.args)).toEqual([
      { server: 'localhost:2629', database: 'fd-eng-fra' },
    ]);
  });

  it('Test lists the dictionaries of the server in the field, saved or not, or says what failed', async () => {
    const { core } = renderApp('/settings', {
      ...settings,
      list_dictionaries: (args) =>
        args?.server === 'localhost:2628'
          ? {
              dictionaries: [
                { dictionary: 'wn', title: 'WordNet (r) 3.0 (2006)' },
                { dictionary: 'fd-eng-fra', title: 'English-French FreeDict Dictionary' },
              ],
              left_out: 0,
            }
          : failWith('no dictionary server at localhost:1 (install dictd and a dictionary, e.g. dict-wn)'),
    });
    const card = await dictionaryCard();
    await vi.waitFor(() => expect(within(card).getByLabelText('Server')).toBeEnabled());

    await userEvent.click(within(card).getByRole('button', { name: 'Test' }));
    const listed = await within(card).findAllByRole('listitem');
    expect(listed.map((item) => item.textContent)).toEqual([
      'wn WordNet (r) 3.0 (2006)',
      'fd-eng-fra English-French FreeDict Dictionary',
    ]);

    await replaceText(card, 'Server', 'localhost:1');
    await userEvent.click(within(card).getByRole('button', { name: 'Test' }));
    expect(
      await within(card).findByText('no dictionary server at localhost:1 (install dictd and a dictionary, e.g. dict-wn)'),
    ).toBeInTheDocument();
    expect(core.callsOf('update_lookup_options')).toEqual([]);
  });

  it('says how many dictionaries a long list leaves out', async () => {
    renderApp('/settings', {
      ...settings,
      get_lookup_options: () => ({ server: 'localhost:2628', database: '*' }),
      list_dictionaries: () => ({
        dictionaries: [
          { dictionary: 'x', title: '' },
          { dictionary: 'x', title: '' },
        ],
        left_out: 349_000,
      }),
    });
    const card = await dictionaryCard();
    await vi.waitFor(() => expect(within(card).getByLabelText('Server')).toBeEnabled());

    await userEvent.click(within(card).getByRole('button', { name: 'Test' }));

    expect(await within(card).findByText('… and 349,000 more')).toBeInTheDocument();
    expect(within(card).getAllByRole('listitem').map((item) => item.textContent)).toEqual(['x ', 'x ']);
    expect(within(card).getByRole('status')).toHaveTextContent('The server\'s dictionaries ("*" asks them all):');
  });
});
