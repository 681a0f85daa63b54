import { useEffect, useMemo, useRef, useState } from 'react';

const ROWS_PER_PAGE = 100;
// Start adding rows while the end of the list is still this far below the visible area.
const LOOK_AHEAD = '600px';

/**
 * Shows a long list a page at a time: the first page at once and one more each time the
 * sentinel (an element placed after the last shown row) comes near the visible area.
 * A change of `queryKey` starts again from the first page; a new result for the same query
 * (after an edit or a delete) keeps the rows already shown, so the user keeps their place.
 * Without IntersectionObserver every row is shown.
 */
export function useIncrementalRows<Row>(rows: Row[], queryKey: string) {
  const [shown, setShown] = useState({ queryKey, count: ROWS_PER_PAGE });
  const count = shown.queryKey === queryKey ? shown.count : ROWS_PER_PAGE;
  const observable = typeof IntersectionObserver !== 'undefined';
  const limit = observable ? count : rows.length;
  const visibleRows = useMemo(() => rows.slice(0, limit), [rows, limit]);
  const hasMore = limit < rows.length;
  const sentinelRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const sentinel = sentinelRef.current;
    if (!hasMore || !sentinel) {
      return;
    }
    // A fresh observer for each page reports at once whether the sentinel is still in reach,
    // so a screen taller than one page keeps filling without a scroll.
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) {
          observer.disconnect();
          setShown({ queryKey, count: count + ROWS_PER_PAGE });
        }
      },
      { rootMargin: `0px 0px ${LOOK_AHEAD} 0px` },
    );
    observer.observe(sentinel);
    return () => observer.disconnect();
  }, [hasMore, queryKey, count]);

  return { visibleRows, hasMore, sentinelRef };
}
