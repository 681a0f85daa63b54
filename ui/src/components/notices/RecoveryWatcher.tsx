import { useEffect } from 'react';
import { toast } from 'react-toastify/unstyled';
import { formatBackupDate } from '../../lib/backupDate';
import { takeRecoveryNotice, type RecoveryNotice } from '../../lib/bridge';

function recoveryMessage(notice: RecoveryNotice): string {
  return (
    `Your word database was damaged, so LumaQuill restored the backup of ` +
    `${formatBackupDate(notice.created_at)} (${notice.words} words). ` +
    `The damaged file was kept at ${notice.damaged_file}.`
  );
}

// Tells the user once, at start, that a damaged database was replaced by a backup.
export function RecoveryWatcher() {
  useEffect(() => {
    takeRecoveryNotice().then(
      (notice) => {
        if (notice !== null) {
          toast.warning(recoveryMessage(notice), {
            toastId: 'database-recovered',
            autoClose: false,
            // It stays until closed, so it takes clicks, unlike the passing notices.
            closeButton: true,
            style: { pointerEvents: 'auto' },
          });
        }
      },
      (error: unknown) => console.error('Failed to ask about database recovery:', error),
    );
  }, []);
  return null;
}
