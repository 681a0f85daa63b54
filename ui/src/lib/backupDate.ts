// A backup's UTC time as the user reads it: their own time zone and date style.
export function formatBackupDate(createdAt: string): string {
  return new Date(createdAt).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
}
