import { describe, expect, it } from 'vitest';
import { intervalLabel } from './intervalLabel';

const from = '2026-03-01T12:00:00Z';
const after = (seconds: number) => new Date(Date.parse(from) + seconds * 1000).toISOString().replace('.000', '');

describe('intervalLabel', () => {
  it.each([
    { seconds: 0, label: '<1m' },
    { seconds: 60, label: '<1m' },
    { seconds: 61, label: '<2m' },
    { seconds: 600, label: '<10m' },
    { seconds: 3599, label: '<60m' },
    { seconds: 3600, label: '1h' },
    { seconds: 5 * 3600 + 1799, label: '5h' },
    { seconds: 86400, label: '1d' },
    { seconds: 2 * 86400 + 600, label: '2d' },
    { seconds: 13 * 86400, label: '13d' },
    { seconds: 21 * 86400, label: '3w' },
    { seconds: 120 * 86400, label: '4mo' },
    { seconds: 548 * 86400, label: '1.5y' },
    { seconds: 36500 * 86400, label: '100y' },
  ])('labels $seconds s as "$label"', ({ seconds, label }) => {
    expect(intervalLabel(from, after(seconds))).toBe(label);
  });
});
