import { useCallback, useEffect, useState } from 'react';
import { getSyncStatus, onSyncStatusChanged, type SyncStatus } from '../../lib/bridge';
import { useCoreEvent } from '../../lib/useCoreEvent';

/** The sync status as the core last told it: read once, then kept live by its event. */
export function useSyncStatus(): { status: SyncStatus | null; reload: () => void } {
  const [status, setStatus] = useState<SyncStatus | null>(null);

  const reload = useCallback(() => {
    getSyncStatus().then(setStatus, (error: unknown) => console.error('Failed to read the sync status:', error));
  }, []);

  useEffect(reload, [reload]);
  useCoreEvent(onSyncStatusChanged, setStatus);

  return { status, reload };
}
