import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { deferred, failWith } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';

const loginSwitch = () => screen.getByRole('switch', { name: 'Start LumaQuill when you log in' });
const settings = { get_settings: () => ({ interval_minutes: 60, is_active: false }) };

describe('StartAtLoginSection', () => {
  it.each([true, false])('shows the entry on disk (%s) and is switched off by default', async (enabled) => {
    const answer = deferred<{ enabled: boolean }>();
    renderApp('/settings', { ...settings, get_autostart: () => answer.promise });
    await screen.findByRole('heading', { name: 'Settings' });
    expect(loginSwitch()).not.toBeChecked();
    expect(loginSwitch()).toBeDisabled();

    answer.resolve({ enabled });

    await vi.waitFor(() => expect(loginSwitch()).toBeEnabled());
    expect((loginSwitch() as HTMLInputElement).checked).toBe(enabled);
  });

  it('writes the entry when switched on and removes it when switched off', async () => {
    const { core } = renderApp('/settings', { ...settings, set_autostart: () => null });
    await screen.findByRole('heading', { name: 'Settings' });
    await vi.waitFor(() => expect(loginSwitch()).toBeEnabled());

    await userEvent.click(loginSwitch());
    await vi.waitFor(() => expect(loginSwitch()).toBeChecked());
    await vi.waitFor(() => expect(loginSwitch()).toBeEnabled());
    await userEvent.click(loginSwitch());
    await vi.waitFor(() => expect(loginSwitch()).not.toBeChecked());

    expect(core.callsOf('set_autostart').map((call) => call.args)).toEqual([{ enabled: true }, { enabled: false }]);
  });

  it('shows the core\'s error and leaves the switch as it was when the entry cannot be written', async () => {
    const error = 'could not create the autostart folder /home/ada/.config/autostart: Not a directory';
    renderApp('/settings', { ...settings, set_autostart: () => failWith(error) });
    await screen.findByRole('heading', { name: 'Settings' });
    await vi.waitFor(() => expect(loginSwitch()).toBeEnabled());

    await userEvent.click(loginSwitch());

    expect(await screen.findByText(`Could not change starting at login: ${error}`)).toBeInTheDocument();
    expect(loginSwitch()).not.toBeChecked();
    expect(loginSwitch()).toBeEnabled();
  });
});
