import type { Word } from '../lib/bridge';

/** A stored word as the core answers it, never shown yet. */
export const wordRecord = (id: number, text: string, meaning: string, topic: string): Word => ({
  id,
  word: text,
  meaning,
  topic,
  times_shown: 0,
  last_shown: null,
  created_at: '2026-01-01 00:00:00',
});
