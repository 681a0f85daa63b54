import { act, fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { failWith } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';

const pendingUpdate = { latestVersion: '0.5.0' };

// jsdom runs no CSS animations, so the notice's exit animation is ended by hand.
async function expectNoticeToLeave() {
  const notice = screen.getByText('Update Available!').closest('.Toastify__toast');
  expect(notice).not.toBeNull();
  fireEvent.animationEnd(notice!);
  await vi.waitFor(() => expect(screen.queryByText('Update Available!')).not.toBeInTheDocument());
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('update notice', () => {
  it('shows one notice for a pending update and its announcement, and again after it was dismissed', async () => {
    const { core } = renderApp('/login', { get_pending_update: () => pendingUpdate });
    expect(await screen.findByText('Update Available!')).toBeInTheDocument();
    await vi.waitFor(() => expect(core.listenerCount('update-available')).toBe(1));

    act(() => core.emit('update-available', pendingUpdate));
    expect(screen.getAllByText('Update Available!')).toHaveLength(1);
    expect(screen.getByText("Get the newest features and fixes. Update now or see what's new.")).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Dismiss update notification' }));
    await expectNoticeToLeave();

    act(() => core.emit('update-available', pendingUpdate));
    expect(await screen.findByText('Update Available!')).toBeInTheDocument();
  });

  it.each([
    { button: 'Update now', url: 'https://lumaquill.io/install' },
    { button: "See what's new", url: 'https://lumaquill.io/changelog' },
  ])('"$button" opens $url in the browser and closes the notice', async ({ button, url }) => {
    const { core } = renderApp('/login', { get_pending_update: () => pendingUpdate, 'opener:open_url': () => null });

    await userEvent.click(await screen.findByRole('button', { name: button }));

    expect(core.callsOf('opener:open_url').map((call) => call.args)).toEqual([{ url }]);
    await expectNoticeToLeave();
  });

  it('stays on screen when its body is clicked', async () => {
    renderApp('/login', { get_pending_update: () => pendingUpdate });

    await userEvent.click(await screen.findByText('Update Available!'));

    expect(screen.getByText('Update Available!')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /close/i })).not.toBeInTheDocument();
  });

  it('shows nothing and logs when the update query fails', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderApp('/login', { get_pending_update: () => failWith('poisoned lock: another task failed inside') });

    await vi.waitFor(() =>
      expect(consoleError).toHaveBeenCalledWith(
        'Failed to check for update:',
        'poisoned lock: another task failed inside',
      ),
    );
    expect(screen.queryByText('Update Available!')).not.toBeInTheDocument();
  });
});
