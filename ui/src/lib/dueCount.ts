import { useCallback, useEffect, useState } from 'react';
import { getReviewQueue, onWordsChanged } from './bridge';
import { useCoreEvent } from './useCoreEvent';
import { onWindowReturn } from './windowReturn';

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
    staleListeners.add(load);
    const stopListening = onWindowReturn(load);
    return () => {
      staleListeners.delete(load);
      stopListening();
    };
  }, [load]);
  useCoreEvent(onWordsChanged, load);

  return count;
}
