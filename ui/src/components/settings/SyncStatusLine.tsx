import { useEffect, useState } from 'react';
import type { SyncStatus } from '../../lib/bridge';
import { syncStatusText } from '../../lib/syncStatusText';

// "Synced 2 minutes ago" grows older while the page stays open. A sync newer than the last tick
// reads "just now".
const AGE_REFRESH_MS = 30 * 1000;

export function SyncStatusLine({ status }: { status: SyncStatus | null }) {
  const [now, setNow] = useState(() => Date.now());

  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), AGE_REFRESH_MS);
    return () => window.clearInterval(timer);
  }, []);

  return (
    <p role="status" className={status?.state === 'error' ? 'text-error' : undefined}>
      {status === null ? 'Sync status: …' : syncStatusText(status, now)}
    </p>
  );
}
