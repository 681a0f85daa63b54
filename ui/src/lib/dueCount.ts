import { useCallback, useEffect, useState } from 'react';
import { getReviewQueue } from './bridge';

// Pages that change what is due (a grade, an undo, a topic switched) ask the navigation's badge
// to count again; the badge owns the count.
const staleListeners = new Set<() => void>();

export function markDueCountStale(): void {
  for (const listener of staleListeners) {
    listener();
  }
}

/** The number of due words of the switched-on topics; null until the core has answered. */
export function useDueCount(): number | null {
  const [count, setCount] = useState<number | null>(null);

  const load = useCallback(() => {
    getReviewQueue(false, 0).then(
      (queue) => setCount(queue.due),
      (error: unknown) => console.error('Failed to count the due words:', error),
    );
  }, []);

  useEffect(() => {
    load();
    const onVisible = () => {
      if (document.visibilityState === 'visible') {
        load();
      }
    };
    staleListeners.add(load);
    document.addEventListener('visibilitychange', onVisible);
    window.addEventListener('focus', load);
    return () => {
      staleListeners.delete(load);
      document.removeEventListener('visibilitychange', onVisible);
      window.removeEventListener('focus', load);
    };
  }, [load]);

  return count;
}
