import { screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { formatBackupDate } from '../../lib/backupDate';
import { renderApp } from '../../test/renderApp';

describe('RecoveryWatcher', () => {
  it('tells once at start which backup replaced a damaged database and where the damaged file is', async () => {
    const { core } = renderApp('/', {
      get_topics: () => [],
      take_recovery_notice: () => ({
        file: 'lumaquill-20261212T080000Z.db',
        created_at: '2026-12-12T08:00:00Z',
        words: 1234,
        damaged_file: '/home/me/.local/share/io.lumaquill.app/lumaquill.db.damaged-20261213T060434Z',
      }),
    });

    expect(
      await screen.findByText(
        `Your word database was damaged, so LumaQuill restored the backup of ` +
          `${formatBackupDate('2026-12-12T08:00:00Z')} (1234 words). The damaged file was kept at ` +
          '/home/me/.local/share/io.lumaquill.app/lumaquill.db.damaged-20261213T060434Z.',
      ),
    ).toBeInTheDocument();
    expect(core.callsOf('take_recovery_notice')).toHaveLength(1);
  });
});
