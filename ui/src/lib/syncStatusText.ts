import type { SyncStatus } from './bridge';

const MINUTE_MS = 60 * 1000;

const counted = (count: number, unit: string) => `${count} ${unit}${count === 1 ? '' : 's'}`;

/** How long ago `at` was, in the largest whole unit; a time not yet past (a clock ahead) is now. */
export function timeAgo(at: string, now: number): string {
  const minutes = Math.floor((now - Date.parse(at)) / MINUTE_MS);
  if (!(minutes >= 1)) {
    return 'just now';
  }
  if (minutes < 60) {
    return `${counted(minutes, 'minute')} ago`;
  }
  const hours = Math.floor(minutes / 60);
  if (hours < 24) {
    return `${counted(hours, 'hour')} ago`;
  }
  return `${counted(Math.floor(hours / 24), 'day')} ago`;
}

export const computerCount = (count: number) => counted(count, 'computer');

/** The one line that says how syncing goes, as of `now` (milliseconds since the epoch). */
export function syncStatusText(status: SyncStatus, now: number): string {
  switch (status.state) {
    case 'off':
      return 'Sync is off';
    case 'syncing':
      return 'Syncing…';
    case 'error':
      return `Not synced: ${status.lastError ?? 'the sync target could not be reached'}`;
    case 'idle': {
      const last = status.lastSyncAt === null ? 'Not synced yet' : `Synced ${timeAgo(status.lastSyncAt, now)}`;
      return `${last} · ${computerCount(status.devices.length)}`;
    }
  }
}
