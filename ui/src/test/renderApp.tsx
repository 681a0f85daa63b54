import { render } from '@testing-library/react';
import { App } from '../App';
import { installFakeBridge, type Handler } from './fakeBridge';
import type { Stats, SyncOptions } from '../lib/bridge';

/** The statistics of a list with no words, over `days` days ending 2026-03-31. */
export function emptyStats(days: number): Stats {
  const date = (offset: number) => new Date(Date.UTC(2026, 2, 31 + offset)).toISOString().slice(0, 10);
  return {
    words: 0,
    new: 0,
    due: 0,
    learned: 0,
    reviews_today: 0,
    retention: null,
    days: Array.from({ length: days }, (_, index) => ({ date: date(index + 1 - days), reviews: 0, forgot: 0 })),
    forecast: Array.from({ length: 14 }, (_, index) => ({ date: date(index), due: 0 })),
    topics: [],
  };
}

/** Sync options as a computer that never synced has them. */
export const syncOff: SyncOptions = {
  target: null,
  deviceId: 'a1b2c3d4',
  deviceName: 'desk',
  intervalMinutes: 5,
  encrypted: false,
};

/**
 * Renders the whole main page at `path` against a fake core. Nobody is signed
 * in, no update is pending, no recovery happened, there are no backups, no word
 * waits to be added, the reminder, look-up and speech options are the defaults, one voice is
 * installed, no topic has a language, sync is off, nothing was graded and nothing is due unless
 * the handlers say otherwise.
 */
export function renderApp(path: string, handlers: Record<string, Handler> = {}) {
  const core = installFakeBridge({
    get_user_data: () => null,
    get_pending_update: () => null,
    take_recovery_notice: () => null,
    list_backups: () => [],
    get_reminder_options: () => ({ mode: 'show', pick: 'uniform', quiet_hours: null }),
    update_reminder_options: () => null,
    get_autostart: () => ({ enabled: false }),
    get_speech_options: () => ({ rate: 0, speakReminders: false }),
    list_voices: () => [{ name: 'English', language: 'en' }],
    get_topic_languages: () => [],
    get_stats: (args) => emptyStats(Number(args?.days ?? 1)),
    get_review_queue: () => ({ word: null, due: 0, new: 0, next_due: null }),
    get_review_options: () => ({ new_words_per_session: 20 }),
    take_add_word_request: () => null,
    get_lookup_options: () => ({ server: 'localhost:2628', database: '*' }),
    get_sync_options: () => syncOff,
    get_sync_status: () => ({ state: 'off', lastSyncAt: null, lastError: null, pending: 0, devices: [] }),
    ...handlers,
  });
  window.history.pushState({}, '', path);
  const view = render(<App />);
  return { core, ...view };
}
