import { useEffect, useLayoutEffect, useRef } from 'react';

/**
 * Rows are measured as they come into view, and a row taller than its estimate lengthens the list
 * under the window: a window scrolled to the page's end (Ctrl+End, the scroll bar's end) would
 * stop short of the last rows. While the window is at the end, it follows the end as measuring
 * lengthens the same list; a list with another number of rows (a new search) is left alone.
 */
export function useFollowTheEnd(listHeight: number, rowCount: number) {
  const atEnd = useRef(false);
  const before = useRef({ listHeight, rowCount });
  useEffect(() => {
    // Captured, so the position is read before the list renders the rows that came into view.
    const onScroll = () => {
      atEnd.current = window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1;
    };
    window.addEventListener('scroll', onScroll, { capture: true, passive: true });
    return () => window.removeEventListener('scroll', onScroll, { capture: true });
  }, []);
  useLayoutEffect(() => {
    const measuredTaller = rowCount === before.current.rowCount && listHeight > before.current.listHeight;
    if (measuredTaller && atEnd.current) {
      window.scrollTo({ top: document.documentElement.scrollHeight });
    }
    before.current = { listHeight, rowCount };
  }, [listHeight, rowCount]);
}
