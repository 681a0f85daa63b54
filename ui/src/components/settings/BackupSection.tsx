import { useCallback, useEffect, useState } from 'react';
import { toast } from 'react-toastify/unstyled';
import { formatBackupDate } from '../../lib/backupDate';
import { backUpNow, listBackups, restoreBackup, type BackupEntry } from '../../lib/bridge';
import { Button } from '../controls/Button';
import { ConfirmDialog } from '../controls/ConfirmDialog';
import { Modal } from '../controls/Modal';

export interface BackupSectionProps {
  /** Called after a restore, so the page reloads what it shows. */
  onRestored: () => void;
}

const wordCount = (words: number) => (words === 1 ? '1 word' : `${words} words`);

export function BackupSection({ onRestored }: BackupSectionProps) {
  const [backups, setBackups] = useState<BackupEntry[] | null>(null);
  const [backingUp, setBackingUp] = useState(false);
  const [choosing, setChoosing] = useState(false);
  const [chosen, setChosen] = useState<BackupEntry | null>(null);
  const [restoring, setRestoring] = useState(false);

  const reload = useCallback(() => {
    listBackups().then(setBackups, (error: unknown) => {
      console.error('Failed to list backups:', error);
      setBackups([]);
    });
  }, []);

  useEffect(reload, [reload]);

  const handleBackUp = async () => {
    setBackingUp(true);
    try {
      await backUpNow();
      toast.success('Backup made');
      reload();
    } catch (error: unknown) {
      toast.error(`Backup failed: ${String(error)}`);
    } finally {
      setBackingUp(false);
    }
  };

  const handleRestore = async (backup: BackupEntry) => {
    setRestoring(true);
    try {
      await restoreBackup(backup.file);
      toast.success(`Restored the backup of ${formatBackupDate(backup.created_at)}`);
      setChosen(null);
      reload();
      onRestored();
    } catch (error: unknown) {
      toast.error(`Restore failed: ${String(error)}`);
      setChosen(null);
    } finally {
      setRestoring(false);
    }
  };

  const newest = backups?.[0];
  return (
    <section className="card bg-base-200 shadow-sm">
      <div className="card-body">
        <h2 className="card-title">Backups</h2>
        <p>
          {backups === null
            ? 'Last backup: …'
            : `Last backup: ${newest ? formatBackupDate(newest.created_at) : 'none yet'}`}
        </p>
        <div className="flex gap-2">
          <Button variant="primary" isLoading={backingUp} onClick={() => void handleBackUp()}>
            Back up now
          </Button>
          <Button
            variant="neutral"
            styleType="outline"
            disabled={!backups?.length}
            onClick={() => setChoosing(true)}
          >
            Restore…
          </Button>
        </div>
      </div>

      <Modal isOpen={choosing} onClose={() => setChoosing(false)} title="Restore a backup">
        <ul className="flex flex-col gap-2">
          {backups?.map((backup) => (
            <li key={backup.file} className="flex items-center justify-between gap-4">
              <span>
                {formatBackupDate(backup.created_at)}
                <span className="ml-2 text-sm text-base-content/80">{wordCount(backup.words)}</span>
              </span>
              <Button
                size="sm"
                aria-label={`Restore the backup of ${formatBackupDate(backup.created_at)}`}
                onClick={() => {
                  setChoosing(false);
                  setChosen(backup);
                }}
              >
                Restore
              </Button>
            </li>
          ))}
        </ul>
      </Modal>

      <ConfirmDialog
        isOpen={chosen !== null}
        title="Restore this backup?"
        message={
          chosen
            ? `All your current words, topics and settings will be replaced by the backup of ` +
              `${formatBackupDate(chosen.created_at)} (${wordCount(chosen.words)}). ` +
              'A backup of what you have now is made first.'
            : ''
        }
        confirmLabel="Restore"
        confirmVariant="warning"
        isLoading={restoring}
        onConfirm={() => chosen && void handleRestore(chosen)}
        onCancel={() => setChosen(null)}
      />
    </section>
  );
}
