import { screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { failWith } from '../test/fakeBridge';
import { renderApp } from '../test/renderApp';

const settings = { get_settings: () => ({ interval_minutes: 60, is_active: false }) };

afterEach(() => {
  vi.restoreAllMocks();
});

describe('AppProvider', () => {
  it('stays signed out and logs when the user cannot be loaded', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderApp('/settings', { ...settings, get_user_data: () => failWith('poisoned lock: another task failed inside') });

    expect(await screen.findByText('You are not signed in.')).toBeInTheDocument();
    expect(consoleError).toHaveBeenCalledWith('Failed to load user data:', 'poisoned lock: another task failed inside');
  });

  it('stops listening to the core events when the page goes away', async () => {
    const { core, unmount } = renderApp('/settings', settings);
    await screen.findByText('You are not signed in.');
    await vi.waitFor(() => expect(core.listenerCount('auth-state-changed')).toBe(1));

    unmount();

    await vi.waitFor(() => {
      expect(core.listenerCount('auth-state-changed')).toBe(0);
      expect(core.listenerCount('update-available')).toBe(0);
    });
  });
});
