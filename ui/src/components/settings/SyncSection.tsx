import { useCallback, useEffect, useState, type ReactNode, type SubmitEvent } from 'react';
import { toast } from 'react-toastify/unstyled';
import {
  chooseFolder,
  getSyncOptions,
  syncNow,
  updateSyncOptions,
  type SyncOptions,
  type SyncResult,
} from '../../lib/bridge';
import { Button } from '../controls/Button';
import { ConfirmDialog } from '../controls/ConfirmDialog';
import { TextInput } from '../controls/TextInput';
import { Toggle } from '../controls/Toggle';
import { SyncStatusLine } from './SyncStatusLine';
import { SyncTargetFields } from './SyncTargetFields';
import {
  isNewTarget,
  MAX_INTERVAL_MINUTES,
  MIN_INTERVAL_MINUTES,
  syncFormErrors,
  syncFormFrom,
  syncOptionsUpdate,
  type SyncForm,
  type SyncFormErrors,
} from './syncForm';
import { useSyncStatus } from './useSyncStatus';

type SyncRun =
  | { state: 'idle' }
  | { state: 'running' }
  | { state: 'done'; result: SyncResult }
  | { state: 'failed'; message: string };

const changeCount = (count: number) => (count === 1 ? '1 change' : `${count} changes`);

/** The settings card that keeps this computer's words the same as on the user's other computers. */
export function SyncSection() {
  const [saved, setSaved] = useState<SyncOptions | null>(null);
  const [form, setForm] = useState<SyncForm | null>(null);
  const [loadError, setLoadError] = useState('');
  const [errors, setErrors] = useState<SyncFormErrors>({});
  const [refusal, setRefusal] = useState('');
  const [saving, setSaving] = useState(false);
  const [run, setRun] = useState<SyncRun>({ state: 'idle' });
  const [confirmingStop, setConfirmingStop] = useState(false);
  const { status, reload: reloadStatus } = useSyncStatus();

  const load = useCallback(() => {
    getSyncOptions().then(
      (options) => {
        setSaved(options);
        setForm(syncFormFrom(options));
      },
      (error: unknown) => setLoadError(`The sync settings could not be read: ${String(error)}`),
    );
  }, []);

  useEffect(load, [load]);

  if (!saved || !form) {
    return (
      <SyncCard>
        <p>{loadError || 'Loading…'}</p>
      </SyncCard>
    );
  }

  const newTarget = isNewTarget(form, saved.target);
  const change = (fields: Partial<SyncForm>) => setForm({ ...form, ...fields });

  // A refused change keeps what was typed, so it can be mended and sent again.
  const save = async (update: Parameters<typeof updateSyncOptions>[0], done: string) => {
    setSaving(true);
    setRefusal('');
    try {
      await updateSyncOptions(update);
      toast.success(done);
      load();
    } catch (error: unknown) {
      setRefusal(String(error));
    } finally {
      setSaving(false);
      reloadStatus();
    }
  };

  const handleSubmit = (event: SubmitEvent<HTMLFormElement>) => {
    event.preventDefault();
    const found = syncFormErrors(form, newTarget);
    setErrors(found);
    if (Object.keys(found).length === 0) {
      void save(syncOptionsUpdate(form, newTarget), 'Sync settings saved');
    }
  };

  const handleStop = () => {
    setConfirmingStop(false);
    void save(
      {
        target: null,
        deviceName: saved.deviceName,
        intervalMinutes: saved.intervalMinutes,
        password: null,
        passphrase: null,
      },
      'Sync stopped',
    );
  };

  const handleChooseFolder = async () => {
    try {
      const path = await chooseFolder('Choose the folder to sync through', form.path.trim() || null);
      if (path !== null) {
        setForm((current) => current && { ...current, path });
      }
    } catch (error: unknown) {
      setRefusal(`The folder dialog could not be opened: ${String(error)}`);
    }
  };

  const handleSyncNow = async () => {
    setRun({ state: 'running' });
    try {
      setRun({ state: 'done', result: await syncNow() });
    } catch (error: unknown) {
      setRun({ state: 'failed', message: String(error) });
    }
    reloadStatus();
  };

  return (
    <SyncCard>
      <SyncStatusLine status={status} />
      <form className="flex flex-col gap-4" noValidate onSubmit={handleSubmit}>
        <SyncTargetFields
          form={form}
          errors={errors}
          passwordStored={saved.target?.kind === 'webdav' && !newTarget}
          onChange={change}
          onChooseFolder={() => void handleChooseFolder()}
        />
        {newTarget ? (
          <div className="flex flex-col gap-2">
            <Toggle
              label="Encrypt with a passphrase"
              checked={form.encrypt}
              onChange={(event) => change({ encrypt: event.target.checked })}
            />
            {form.encrypt && (
              <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
                <TextInput
                  label="Passphrase"
                  type="password"
                  autoComplete="new-password"
                  value={form.passphrase}
                  error={errors.passphrase}
                  onChange={(event) => change({ passphrase: event.target.value })}
                />
                <TextInput
                  label="Passphrase again"
                  type="password"
                  autoComplete="new-password"
                  value={form.passphraseAgain}
                  error={errors.passphraseAgain}
                  onChange={(event) => change({ passphraseAgain: event.target.value })}
                />
              </div>
            )}
            <p className="text-sm text-base-content/80">
              Only your computers can read encrypted words. The passphrase cannot be recovered: keep it safe. To join a
              target that is already encrypted, give its passphrase here.
            </p>
          </div>
        ) : (
          saved.encrypted && <p className="text-sm">Encrypted with a passphrase.</p>
        )}
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
          <TextInput
            label="This computer's name"
            value={form.deviceName}
            error={errors.deviceName}
            onChange={(event) => change({ deviceName: event.target.value })}
          />
          <TextInput
            label="Sync every (minutes)"
            type="number"
            min={MIN_INTERVAL_MINUTES}
            max={MAX_INTERVAL_MINUTES}
            value={form.interval}
            error={errors.interval}
            onChange={(event) => change({ interval: event.target.value })}
          />
        </div>
        {refusal && (
          <p role="alert" className="text-error">
            {refusal}
          </p>
        )}
        <div className="flex flex-wrap items-center gap-2">
          <Button type="submit" variant="primary" isLoading={saving}>
            Save Sync Settings
          </Button>
          {saved.target && (
            <>
              <Button
                type="button"
                styleType="outline"
                isLoading={run.state === 'running'}
                onClick={() => void handleSyncNow()}
              >
                Sync now
              </Button>
              <Button type="button" variant="warning" styleType="outline" onClick={() => setConfirmingStop(true)}>
                Stop syncing
              </Button>
            </>
          )}
        </div>
      </form>
      <p aria-live="polite" className="text-sm">
        {run.state === 'done' &&
          `Sent ${changeCount(run.result.pushed)} and received ${changeCount(run.result.pulled)}.`}
        {run.state === 'failed' && <span className="text-error">Sync failed: {run.message}</span>}
      </p>
      <ConfirmDialog
        isOpen={confirmingStop}
        title="Stop syncing?"
        message={
          'This computer stops syncing. Every word stays on this computer as it is, and nothing is removed from ' +
          'your other computers or from the sync target.'
        }
        confirmLabel="Stop syncing"
        confirmVariant="warning"
        onConfirm={handleStop}
        onCancel={() => setConfirmingStop(false)}
      />
    </SyncCard>
  );
}

function SyncCard({ children }: { children: ReactNode }) {
  return (
    <section className="card bg-base-200 shadow-sm">
      <div className="card-body gap-4">
        <h2 className="card-title">Sync</h2>
        {children}
      </div>
    </section>
  );
}
