const MINUTE = 60;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

function rounded(value: number): string {
  return value < 10 ? String(Math.round(value * 10) / 10) : String(Math.round(value));
}

/**
 * The time from `from` to `to` (both "YYYY-MM-DDTHH:MM:SSZ") as a grade button's short label:
 * "<10m" under an hour, then hours, days, weeks, months and years ("5h", "2d", "3w", "4mo", "1.5y").
 */
export function intervalLabel(from: string, to: string): string {
  const seconds = Math.max(0, (Date.parse(to) - Date.parse(from)) / 1000);
  if (seconds < HOUR) {
    return `<${Math.max(1, Math.ceil(seconds / MINUTE))}m`;
  }
  if (seconds < DAY) {
    return `${Math.round(seconds / HOUR)}h`;
  }
  const days = seconds / DAY;
  if (days < 14) {
    return `${Math.round(days)}d`;
  }
  if (days < 60) {
    return `${Math.round(days / 7)}w`;
  }
  if (days < 365) {
    return `${Math.round(days / 30)}mo`;
  }
  return `${rounded(days / 365)}y`;
}
