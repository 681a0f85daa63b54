import { act, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { SyncOptions, SyncStatus } from '../../lib/bridge';
import { failWith, type Handler } from '../../test/fakeBridge';
import { renderApp, syncOff } from '../../test/renderApp';

const webdavSaved: SyncOptions = {
  ...syncOff,
  target: { kind: 'webdav', url: 'https://cloud.example.org/dav/', user: 'ana' },
  encrypted: true,
};

const minutesAgo = (minutes: number) => new Date(Date.now() - minutes * 60 * 1000).toISOString();
const device = (id: string) => ({ id, name: id, lastChangeAt: null });
const idle = (lastSyncAt: string | null, devices: number): SyncStatus => ({
  state: 'idle',
  lastSyncAt,
  lastError: null,
  pending: 0,
  devices: Array.from({ length: devices }, (_, index) => device(`d${index}`)),
});

async function renderSync(handlers: Record<string, Handler> = {}) {
  const view = renderApp('/settings', {
    get_settings: () => ({ interval_minutes: 60, is_active: false }),
    update_sync_options: () => null,
    ...handlers,
  });
  const card = (await screen.findByRole('heading', { name: 'Sync' })).closest('section') as HTMLElement;
  await within(card).findByLabelText("This computer's name");
  return { ...view, card };
}

async function retype(card: HTMLElement, label: string, text: string) {
  const input = within(card).getByLabelText(label);
  await userEvent.clear(input);
  if (text) {
    await userEvent.type(input, text);
  }
}

const save = (card: HTMLElement) =>
  userEvent.click(within(card).getByRole('button', { name: 'Save Sync Settings' }));

async function encryptWith(card: HTMLElement, passphrase: string, again: string) {
  await userEvent.click(within(card).getByRole('switch', { name: 'Encrypt with a passphrase' }));
  await retype(card, 'Passphrase', passphrase);
  await retype(card, 'Passphrase again', again);
}

// Each case types into the whole settings page, which outlasts the default limit on a busy machine.
describe('SyncSection', { timeout: 20_000 }, () => {
  it.each([
    {
      case: 'passphrases that differ',
      fill: (card: HTMLElement) => encryptWith(card, 'horse', 'hrose'),
      error: 'The passphrases differ',
    },
    { case: 'no passphrase', fill: (card: HTMLElement) => encryptWith(card, '', ''), error: 'Choose a passphrase' },
    {
      case: 'an interval of 0',
      fill: (card: HTMLElement) => retype(card, 'Sync every (minutes)', '0'),
      error: 'Between 1 and 1440 minutes',
    },
    {
      case: 'an interval of 1441',
      fill: (card: HTMLElement) => retype(card, 'Sync every (minutes)', '1441'),
      error: 'Between 1 and 1440 minutes',
    },
    {
      case: 'no computer name',
      fill: (card: HTMLElement) => retype(card, "This computer's name", ' '),
      error: 'Give this computer a name',
    },
  ])('refuses to save $case and says why', async ({ fill, error }) => {
    const { core, card } = await renderSync();
    await retype(card, 'Folder', '/s');
    await fill(card);
    await save(card);

    expect(within(card).getByText(error)).toBeInTheDocument();
    expect(core.callsOf('update_sync_options')).toEqual([]);
  });

  it.each([
    {
      case: 'a new folder, encrypted',
      saved: syncOff,
      fill: async (card: HTMLElement) => {
        await retype(card, 'Folder', ' /home/ana/Sync ');
        await encryptWith(card, 'correct horse', 'correct horse');
        await retype(card, "This computer's name", 'laptop');
        await retype(card, 'Sync every (minutes)', '15');
      },
      sent: {
        target: { kind: 'folder', path: '/home/ana/Sync' },
        deviceName: 'laptop',
        intervalMinutes: 15,
        password: null,
        passphrase: 'correct horse',
      },
    },
    {
      case: 'a new WebDAV server with its password',
      saved: syncOff,
      fill: async (card: HTMLElement) => {
        await userEvent.click(within(card).getByRole('radio', { name: 'A WebDAV server' }));
        await retype(card, 'Server address', 'https://dav.example.net/words/');
        await retype(card, 'User name', 'ana');
        await retype(card, 'Password', 's3cret');
      },
      sent: {
        target: { kind: 'webdav', url: 'https://dav.example.net/words/', user: 'ana' },
        deviceName: 'desk',
        intervalMinutes: 5,
        password: 's3cret',
        passphrase: null,
      },
    },
    {
      case: 'the saved WebDAV server under a new name, its password and passphrase kept',
      saved: webdavSaved,
      fill: async (card: HTMLElement) => {
        expect(within(card).getByLabelText('Password')).toHaveValue('');
        expect(within(card).queryByRole('switch', { name: 'Encrypt with a passphrase' })).not.toBeInTheDocument();
        expect(within(card).getByText('Encrypted with a passphrase.')).toBeInTheDocument();
        await retype(card, "This computer's name", 'office');
      },
      sent: {
        target: webdavSaved.target,
        deviceName: 'office',
        intervalMinutes: 5,
        password: null,
        passphrase: null,
      },
    },
  ])('saves $case', async ({ saved, fill, sent }) => {
    const { core, card } = await renderSync({ get_sync_options: () => saved });
    await fill(card);
    await save(card);

    expect(await screen.findByText('Sync settings saved')).toBeInTheDocument();
    expect(core.callsOf('update_sync_options').map((call) => call.args)).toEqual([{ options: sent }]);
    expect(core.callsOf('get_sync_options')).toHaveLength(2);
  });

  it('shows a refusal beside the form and keeps what was typed', async () => {
    const { card } = await renderSync({
      update_sync_options: () => failWith('the WebDAV server refused the user name or password'),
    });
    await userEvent.click(within(card).getByRole('radio', { name: 'A WebDAV server' }));
    await retype(card, 'Server address', 'https://dav.example.net/words/');
    await retype(card, 'User name', 'ana');
    await retype(card, 'Password', 'wrong');
    await save(card);

    expect(await within(card).findByRole('alert')).toHaveTextContent(
      'the WebDAV server refused the user name or password',
    );
    expect(within(card).getByLabelText('Server address')).toHaveValue('https://dav.example.net/words/');
    expect(within(card).getByLabelText('User name')).toHaveValue('ana');
    expect(within(card).getByLabelText('Password')).toHaveValue('wrong');
  });

  it('fills the folder from the folder dialog, and keeps it when the dialog is cancelled', async () => {
    const chosen: (string | null)[] = ['/home/ana/Syncthing/words', null];
    const { core, card } = await renderSync({ 'dialog:choose_folder': () => chosen.shift() });
    const choose = within(card).getByRole('button', { name: 'Choose…' });

    await userEvent.click(choose);
    await vi.waitFor(() => expect(within(card).getByLabelText('Folder')).toHaveValue('/home/ana/Syncthing/words'));
    await userEvent.click(choose);

    expect(core.callsOf('dialog:choose_folder').map((call) => call.args)).toEqual([
      { title: 'Choose the folder to sync through', start: null },
      { title: 'Choose the folder to sync through', start: '/home/ana/Syncthing/words' },
    ]);
    expect(within(card).getByLabelText('Folder')).toHaveValue('/home/ana/Syncthing/words');
  });

  it.each([
    // Times count from when the core answers, not from when the table was made.
    { status: () => idle(minutesAgo(2.5), 3), text: 'Synced 2 minutes ago · 3 computers' },
    { status: () => idle(minutesAgo(0.2), 1), text: 'Synced just now · 1 computer' },
    { status: () => idle(minutesAgo(60 * 26), 2), text: 'Synced 1 day ago · 2 computers' },
    { status: () => idle(null, 1), text: 'Not synced yet · 1 computer' },
    { status: () => ({ ...idle(null, 0), state: 'syncing' }), text: 'Syncing…' },
    { status: () => ({ ...idle(null, 0), state: 'off' }), text: 'Sync is off' },
    {
      status: () => ({ ...idle(null, 0), state: 'error', lastError: 'the sync folder /home/ana/Sync is missing' }),
      text: 'Not synced: the sync folder /home/ana/Sync is missing',
    },
  ] as { status: () => SyncStatus; text: string }[])('says "$text"', async ({ status, text }) => {
    const { card } = await renderSync({ get_sync_status: status });
    await vi.waitFor(() => expect(within(card).getByRole('status')).toHaveTextContent(text));
  });

  it('keeps the status line live from the core’s events', async () => {
    const { core, card } = await renderSync({
      get_sync_options: () => webdavSaved,
      get_sync_status: () => idle(null, 1),
    });
    await vi.waitFor(() => expect(within(card).getByRole('status')).toHaveTextContent('Not synced yet · 1 computer'));

    act(() => core.emit('sync-status-changed', { ...idle(null, 1), state: 'syncing' }));
    expect(within(card).getByRole('status')).toHaveTextContent('Syncing…');
    act(() => core.emit('sync-status-changed', idle(new Date().toISOString(), 2)));
    expect(within(card).getByRole('status')).toHaveTextContent('Synced just now · 2 computers');
  });

  it('syncs now and tells what went each way, or why it failed', async () => {
    const answers = [{ pushed: 3, pulled: 1, devices: 2 }, failWith('wrong passphrase for this sync target')];
    const { core, card } = await renderSync({
      get_sync_options: () => webdavSaved,
      sync_now: () => answers.shift(),
    });
    const syncButton = within(card).getByRole('button', { name: 'Sync now' });

    await userEvent.click(syncButton);
    expect(await within(card).findByText('Sent 3 changes and received 1 change.')).toBeInTheDocument();
    await userEvent.click(syncButton);
    expect(await within(card).findByText('Sync failed: wrong passphrase for this sync target')).toBeInTheDocument();
    expect(core.callsOf('sync_now')).toHaveLength(2);
  });

  it('offers neither Sync now nor Stop syncing while sync is off', async () => {
    const { card } = await renderSync();
    expect(within(card).queryByRole('button', { name: 'Sync now' })).not.toBeInTheDocument();
    expect(within(card).queryByRole('button', { name: 'Stop syncing' })).not.toBeInTheDocument();
  });

  it('stops syncing only after saying the words stay, and keeps the rest of the options', async () => {
    const { core, card } = await renderSync({ get_sync_options: () => webdavSaved });
    await retype(card, "This computer's name", 'unsaved edit');
    await userEvent.click(within(card).getByRole('button', { name: 'Stop syncing' }));
    const asked = screen.getByRole('dialog', { name: 'Stop syncing?' });
    await userEvent.click(within(asked).getByRole('button', { name: 'Cancel' }));
    expect(core.callsOf('update_sync_options')).toEqual([]);

    await userEvent.click(within(card).getByRole('button', { name: 'Stop syncing' }));
    const confirmation = screen.getByRole('dialog', { name: 'Stop syncing?' });
    expect(confirmation).toHaveTextContent('Every word stays on this computer as it is');
    await userEvent.click(within(confirmation).getByRole('button', { name: 'Stop syncing' }));

    expect(await screen.findByText('Sync stopped')).toBeInTheDocument();
    expect(core.callsOf('update_sync_options').map((call) => call.args)).toEqual([
      { options: { target: null, deviceName: 'desk', intervalMinutes: 5, password: null, passphrase: null } },
    ]);
  });
});
