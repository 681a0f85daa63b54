import { fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { failWith, type Handler } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';

const UNAVAILABLE = 'speech is not available: install speech-dispatcher and a voice (for example speech-dispatcher-espeak-ng)';

async function speechCard(handlers: Record<string, Handler> = {}) {
  const view = renderApp('/settings', { get_settings: () => ({ interval_minutes: 60, is_active: false }), ...handlers });
  const card = (await screen.findByRole('heading', { name: 'Speech' })).closest('section') as HTMLElement;
  return { ...view, card };
}

describe('SpeechSection', () => {
  it('shows the stored rate and reminder choice and saves the edited ones', async () => {
    const { core, card } = await speechCard({
      get_speech_options: () => ({ rate: -0.5, speakReminders: true }),
      update_speech_options: () => null,
    });
    const rate = within(card).getByRole('slider', { name: 'Rate' });
    await vi.waitFor(() => expect(rate).toHaveValue('-0.5'));
    const speakReminders = within(card).getByRole('switch', { name: "Say each reminder's word aloud" });
    expect(speakReminders).toBeChecked();
    // The slider keeps the rate within what the core takes.
    expect(rate).toHaveAttribute('min', '-1');
    expect(rate).toHaveAttribute('max', '1');

    fireEvent.change(rate, { target: { value: '0.3' } });
    await userEvent.click(speakReminders);
    await userEvent.click(within(card).getByRole('button', { name: 'Save Speech Settings' }));

    expect(core.callsOf('update_speech_options').map((call) => call.args)).toEqual([{ rate: 0.3, speakReminders: false }]);
    expect(await screen.findByText('Speech settings saved')).toBeInTheDocument();
  });

  it('shows the refusal of a setting and keeps what was chosen', async () => {
    const { card } = await speechCard({ update_speech_options: () => failWith('rate: must be between -1 and 1') });
    const rate = within(card).getByRole('slider', { name: 'Rate' });
    await vi.waitFor(() => expect(rate).toBeEnabled());

    fireEvent.change(rate, { target: { value: '1' } });
    await userEvent.click(within(card).getByRole('button', { name: 'Save Speech Settings' }));

    expect(
      await screen.findByText('Could not save the speech settings: rate: must be between -1 and 1'),
    ).toBeInTheDocument();
    expect(rate).toHaveValue('1');
  });

  it.each([
    { voices: () => [{ name: 'Spanish', language: 'es' }, { name: 'Spanish (Latin America)', language: 'es-419' }, { name: 'German', language: 'de' }], line: '3 voices in 3 languages.' },
    { voices: () => [], line: 'No voices are installed: install a voice for speech-dispatcher (for example speech-dispatcher-espeak-ng) to hear words.' },
    { voices: () => failWith(UNAVAILABLE), line: UNAVAILABLE },
  ])('tells what voices there are: $line', async ({ voices, line }) => {
    const { card } = await speechCard({ list_voices: voices });

    expect(await within(card).findByText(line)).toBeInTheDocument();
  });

  it('Test says a sample with the default voice', async () => {
    const { core, card } = await speechCard({ speak: () => null });

    await userEvent.click(within(card).getByRole('button', { name: 'Test the voice' }));

    await expect.poll(() => core.callsOf('speak').map((call) => call.args)).toEqual([
      { text: 'This is how LumaQuill says your words.', language: null },
    ]);
  });
});
