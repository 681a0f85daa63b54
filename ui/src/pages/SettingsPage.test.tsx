import { act, fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Settings } from '../lib/bridge';
import { deferred, failWith } from '../test/fakeBridge';
import { renderApp } from '../test/renderApp';

const intervalField = () => screen.getByLabelText('Notification Interval (minutes)');
const remindersSwitch = () => screen.getByRole('switch', { name: 'Receive word reminders' });

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('SettingsPage', () => {
  it('shows "Loading..." until the settings arrive, then the stored values and the version', async () => {
    const settings = deferred<Settings>();
    renderApp('/settings', { get_settings: () => settings.promise });
    expect(await screen.findByText('Loading...')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Save Settings' })).not.toBeInTheDocument();

    settings.resolve({ interval_minutes: 15, is_active: true });

    expect(await screen.findByRole('heading', { name: 'Settings' })).toBeInTheDocument();
    expect(intervalField()).toHaveValue(15);
    expect(remindersSwitch()).toBeChecked();
    expect(screen.getByText('v0.4.3')).toBeInTheDocument();
  });

  it('keeps 60 minutes and reminders off when the settings cannot be read', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderApp('/settings', { get_settings: () => failWith('database is locked') });

    expect(await screen.findByRole('heading', { name: 'Settings' })).toBeInTheDocument();
    expect(intervalField()).toHaveValue(60);
    expect(remindersSwitch()).not.toBeChecked();
    expect(consoleError).toHaveBeenCalledWith('Failed to load settings:', 'database is locked');
  });

  it.each([
    { typed: '1', valid: true },
    { typed: '1440', valid: true },
    { typed: '0', valid: false },
    { typed: '1441', valid: false },
    { typed: '2.5', valid: false },
  ])('lets the form check accept interval $typed: $valid', async ({ typed, valid }) => {
    renderApp('/settings', { get_settings: () => ({ interval_minutes: 60, is_active: false }) });
    await screen.findByRole('heading', { name: 'Settings' });

    fireEvent.change(intervalField(), { target: { value: typed } });

    expect((intervalField() as HTMLInputElement).checkValidity()).toBe(valid);
  });

  it('reads an emptied interval field as 0 and refuses to save it', async () => {
    renderApp('/settings', { get_settings: () => ({ interval_minutes: 60, is_active: false }) });
    await screen.findByRole('heading', { name: 'Settings' });

    await userEvent.clear(intervalField());
    await userEvent.click(screen.getByRole('button', { name: 'Save Settings' }));

    // No update_settings reaches the fake core.
    expect(intervalField()).toHaveValue(0);
    expect(screen.queryByText('Saved!')).not.toBeInTheDocument();
  });

  it('saves the edited values and shows "Saved!" for 2 seconds', async () => {
    const { core } = renderApp('/settings', {
      get_settings: () => ({ interval_minutes: 60, is_active: false }),
      update_settings: () => null,
    });
    await screen.findByRole('heading', { name: 'Settings' });
    await userEvent.clear(intervalField());
    await userEvent.type(intervalField(), '45');
    await userEvent.click(remindersSwitch());

    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    fireEvent.click(screen.getByRole('button', { name: 'Save Settings' }));
    await act(() => vi.advanceTimersByTimeAsync(0));

    expect(core.callsOf('update_settings').map((call) => call.args)).toEqual([
      { intervalMinutes: 45, isActive: true },
    ]);
    expect(screen.getByText('Saved!')).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(1999));
    expect(screen.getByText('Saved!')).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(screen.queryByText('Saved!')).not.toBeInTheDocument();
    expect(intervalField()).toHaveValue(45);
  });

  it('shows "Saved!" for its full 2 seconds after each of two quick saves, and leaves no timer behind', async () => {
    const { unmount } = renderApp('/settings', {
      get_settings: () => ({ interval_minutes: 60, is_active: false }),
      update_settings: () => null,
    });
    await screen.findByRole('heading', { name: 'Settings' });
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const save = async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Save Settings' }));
      await act(() => vi.advanceTimersByTimeAsync(0));
    };

    await save();
    await act(() => vi.advanceTimersByTimeAsync(1500));
    await save();
    await act(() => vi.advanceTimersByTimeAsync(1999));
    expect(screen.getByText('Saved!')).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(screen.queryByText('Saved!')).not.toBeInTheDocument();

    await save();
    expect(vi.getTimerCount()).toBe(1);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('shows a notice and no "Saved!" when saving fails', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderApp('/settings', {
      get_settings: () => ({ interval_minutes: 60, is_active: false }),
      update_settings: () => failWith('database is locked'),
    });
    await screen.findByRole('heading', { name: 'Settings' });

    await userEvent.click(screen.getByRole('button', { name: 'Save Settings' }));

    expect(await screen.findByText('Failed to save settings')).toBeInTheDocument();
    expect(consoleError).toHaveBeenCalledWith('Failed to save settings:', 'database is locked');
    expect(screen.queryByText('Saved!')).not.toBeInTheDocument();
  });

  describe('profile', () => {
    it('offers "Log In" when nobody is signed in, which opens the sign-in page', async () => {
      renderApp('/settings', { get_settings: () => ({ interval_minutes: 60, is_active: false }) });

      expect(await screen.findByText('You are not signed in.')).toBeInTheDocument();
      await userEvent.click(screen.getByRole('link', { name: 'Log In' }));

      expect(screen.getByRole('heading', { name: 'Log In' })).toBeInTheDocument();
      expect(window.location.pathname).toBe('/login');
    });

    it.each([
      { outcome: 'succeeds', answer: () => null, logged: [] },
      {
        outcome: 'fails',
        answer: () => failWith('KEYRING_ERROR: locked'),
        logged: [['Logout error:', 'KEYRING_ERROR: locked']],
      },
    ])('ends signed out with "Signed out" when the core sign-out $outcome', async ({ answer, logged }) => {
      const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
      const { core } = renderApp('/settings', {
        get_settings: () => ({ interval_minutes: 60, is_active: false }),
        get_user_data: () => ({ email: 'ada@example.com' }),
        logout: answer,
      });
      expect(await screen.findByText('ada@example.com')).toBeInTheDocument();

      await userEvent.click(screen.getByRole('button', { name: 'Log Out' }));

      expect(await screen.findByText('Signed out')).toBeInTheDocument();
      expect(screen.getByText('You are not signed in.')).toBeInTheDocument();
      expect(core.callsOf('logout')).toHaveLength(1);
      expect(consoleError.mock.calls).toEqual(logged);
    });

    it('follows a session restored after the page was opened', async () => {
      const { core } = renderApp('/settings', { get_settings: () => ({ interval_minutes: 60, is_active: false }) });
      expect(await screen.findByText('You are not signed in.')).toBeInTheDocument();

      core.answer('get_user_data', () => ({ email: 'ada@example.com' }));
      act(() => core.emit('auth-state-changed'));

      expect(await screen.findByText('ada@example.com')).toBeInTheDocument();
      expect(screen.getByRole('button', { name: 'Log Out' })).toBeInTheDocument();
    });
  });
});
