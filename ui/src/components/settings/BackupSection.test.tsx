import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { formatBackupDate } from '../../lib/backupDate';
import type { BackupEntry } from '../../lib/bridge';
import { failWith } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';

const older: BackupEntry = { file: 'lumaquill-20261210T080000Z.db', created_at: '2026-12-10T08:00:00Z', words: 41 };
const newer: BackupEntry = { file: 'lumaquill-20261212T080000Z.db', created_at: '2026-12-12T08:00:00Z', words: 1 };
const made: BackupEntry = { file: 'lumaquill-20261213T090000Z.db', created_at: '2026-12-13T09:00:00Z', words: 42 };

const settings = () => ({ interval_minutes: 60, is_active: false });

function renderSettings(handlers: Record<string, (args: Record<string, unknown> | undefined) => unknown>) {
  return renderApp('/settings', { get_settings: settings, list_backups: () => [newer, older], ...handlers });
}

describe('BackupSection', () => {
  it('shows the date of the newest backup, or that there is none', async () => {
    renderSettings({});
    expect(await screen.findByText(`Last backup: ${formatBackupDate(newer.created_at)}`)).toBeInTheDocument();
  });

  it('offers no restore while there is no backup', async () => {
    renderSettings({ list_backups: () => [] });
    expect(await screen.findByText('Last backup: none yet')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Restore…' })).toBeDisabled();
  });

  it('backs up now and shows the new backup as the last one', async () => {
    let backups = [newer, older];
    const { core } = renderSettings({
      list_backups: () => backups,
      back_up_now: () => {
        backups = [made, ...backups];
        return made;
      },
    });
    await userEvent.click(await screen.findByRole('button', { name: 'Back up now' }));

    expect(await screen.findByText('Backup made')).toBeInTheDocument();
    expect(await screen.findByText(`Last backup: ${formatBackupDate(made.created_at)}`)).toBeInTheDocument();
    expect(core.callsOf('back_up_now')).toHaveLength(1);
  });

  it('tells why a backup failed', async () => {
    renderSettings({ back_up_now: () => failWith('no backup was made: database or disk is full') });
    await userEvent.click(await screen.findByRole('button', { name: 'Back up now' }));
    expect(
      await screen.findByText('Backup failed: no backup was made: database or disk is full'),
    ).toBeInTheDocument();
  });

  it('restores a chosen backup after saying what it replaces, then reloads the page data', async () => {
    const { core } = renderSettings({ restore_backup: () => null });
    await userEvent.click(await screen.findByRole('button', { name: 'Restore…' }));

    const list = screen.getByRole('dialog', { name: 'Restore a backup' });
    expect(within(list).getByText('41 words')).toBeInTheDocument();
    expect(within(list).getByText('1 word')).toBeInTheDocument();
    await userEvent.click(
      within(list).getByRole('button', { name: `Restore the backup of ${formatBackupDate(older.created_at)}` }),
    );

    const confirmation = screen.getByRole('dialog', { name: 'Restore this backup?' });
    expect(confirmation).toHaveTextContent(
      `All your current words, topics and settings will be replaced by the backup of ` +
        `${formatBackupDate(older.created_at)} (41 words). A backup of what you have now is made first.`,
    );
    expect(core.callsOf('restore_backup')).toHaveLength(0);
    await userEvent.click(within(confirmation).getByRole('button', { name: 'Restore' }));

    expect(await screen.findByText(`Restored the backup of ${formatBackupDate(older.created_at)}`)).toBeInTheDocument();
    expect(core.callsOf('restore_backup')).toEqual([{ name: 'restore_backup', args: { file: older.file } }]);
    expect(core.callsOf('get_settings')).toHaveLength(2);
    expect(core.callsOf('list_backups')).toHaveLength(2);
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('restores nothing when the confirmation is cancelled', async () => {
    const { core } = renderSettings({});
    await userEvent.click(await screen.findByRole('button', { name: 'Restore…' }));
    await userEvent.click(
      screen.getByRole('button', { name: `Restore the backup of ${formatBackupDate(newer.created_at)}` }),
    );
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));

    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(core.callsOf('restore_backup')).toHaveLength(0);
  });

  it('tells why a restore failed and keeps the page as it was', async () => {
    const { core } = renderSettings({
      restore_backup: () => failWith('backup "lumaquill-20261212T080000Z.db" is damaged (x); your words are unchanged'),
    });
    await userEvent.click(await screen.findByRole('button', { name: 'Restore…' }));
    await userEvent.click(
      screen.getByRole('button', { name: `Restore the backup of ${formatBackupDate(newer.created_at)}` }),
    );
    await userEvent.click(screen.getByRole('button', { name: 'Restore' }));

    expect(
      await screen.findByText(
        'Restore failed: backup "lumaquill-20261212T080000Z.db" is damaged (x); your words are unchanged',
      ),
    ).toBeInTheDocument();
    expect(core.callsOf('get_settings')).toHaveLength(1);
  });
});
