import { useCallback, useEffect, useState } from 'react';
import { getReminderOptions, updateReminderOptions, type ReminderOptions } from '../../lib/bridge';

export const DEFAULT_REMINDER_OPTIONS: ReminderOptions = { mode: 'show', pick: 'uniform', quiet_hours: null };

export interface ReminderOptionsState {
  options: ReminderOptions;
  setOptions: (options: ReminderOptions) => void;
  /** Saves the options shown; does nothing when they could not be read, so stored ones are never overwritten blind. */
  save: () => Promise<void>;
}

/**
 * The reminder options of the Settings page, read when the page opens and again whenever
 * `reloads` changes (a restored backup brings its own options), and saved with the page's
 * other settings.
 */
export function useReminderOptions(reloads = 0): ReminderOptionsState {
  const [options, setOptions] = useState<ReminderOptions>(DEFAULT_REMINDER_OPTIONS);
  const [loaded, setLoaded] = useState(false);

  useEffect(() => {
    getReminderOptions().then(
      (stored) => {
        setOptions(stored);
        setLoaded(true);
      },
      (error: unknown) => console.error('Failed to load reminder options:', error),
    );
  }, [reloads]);

  const save = useCallback(async () => {
    if (loaded) {
      await updateReminderOptions(options);
    }
  }, [loaded, options]);

  return { options, setOptions, save };
}
