import { useCallback, useEffect, useRef, useState } from 'react';
import { getWordsPage, type GetWordsParams, type Word } from '../../lib/bridge';

/** Rows asked of the core at a time. */
export const ROWS_PER_PAGE = 100;

interface Loaded {
  /** The query these pages answer. */
  key: string;
  /** The whole list's length; null until the first page has come. */
  total: number | null;
  pages: ReadonlyMap<number, Word[]>;
}

const pageOf = (index: number) => Math.floor(index / ROWS_PER_PAGE);

/**
 * A topic's word list read a page at a time, for a list that shows only the rows in view: it
 * fetches the pages of the rows asked for with `showRows` that it does not have yet. A new query
 * starts from nothing; `refresh` (after an edit or a delete) reads the pages in view again and
 * keeps showing the old rows until they come, so the user keeps their place. A failed fetch
 * leaves an empty list. `searchTyped` is the search as typed, before trimming.
 */
export function useWordPages(query: GetWordsParams, searchTyped: string) {
  // What was typed counts too: a search of only spaces reads the whole list again, as before.
  const key = JSON.stringify([query, searchTyped]);
  const [loaded, setLoaded] = useState<Loaded>({ key, total: null, pages: new Map() });
  const [range, setRange] = useState({ first: 0, last: 0 });
  // Pages asked for since the query or the last refresh, as `${key} ${page}`, and the refresh
  // they belong to: an answer from before a refresh is dropped. A page stays asked for once its
  // answer has come, since a render from before the answer may still want it.
  const asked = useRef(new Set<string>());
  const generation = useRef(0);
  const latestKey = useRef(key);
  useEffect(() => {
    latestKey.current = key;
    asked.current.clear();
  }, [key]);
  const current: Loaded = loaded.key === key ? loaded : { key, total: null, pages: new Map() };

  const fetchPages = useCallback(
    async (pages: number[], fresh: boolean) => {
      const askedIn = generation.current;
      const answers = await Promise.all(
        pages.map(async (page) => {
          asked.current.add(`${key} ${page}`);
          try {
            return { page, result: await getWordsPage({ ...query, offset: page * ROWS_PER_PAGE, limit: ROWS_PER_PAGE }) };
          } catch (error: unknown) {
            console.error('Failed to fetch words:', error);
            return { page, result: null };
          }
        }),
      );
      if (askedIn !== generation.current || key !== latestKey.current) {
        return;
      }
      setLoaded((before) => {
        const base = before.key === key && !fresh ? before.pages : new Map<number, Word[]>();
        const pagesNow = new Map(base);
        let total = before.key === key ? before.total : null;
        for (const { page, result } of answers) {
          if (result === null) {
            return { key, total: 0, pages: new Map() };
          }
          pagesNow.set(page, result.words);
          total = result.total;
        }
        return { key, total, pages: pagesNow };
      });
    },
    // The key stands for the query's values.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [key],
  );

  const { first, last } = range;
  const total = current.total;
  useEffect(() => {
    const lastPage = total === null ? 0 : pageOf(Math.max(0, Math.min(last, total - 1)));
    const wanted = [];
    for (let page = total === null ? 0 : pageOf(first); page <= lastPage; page += 1) {
      if (!current.pages.has(page) && !asked.current.has(`${key} ${page}`)) {
        wanted.push(page);
      }
    }
    if (wanted.length > 0) {
      void fetchPages(wanted, false);
    }
  }, [key, first, last, total, current.pages, fetchPages]);

  const showRows = useCallback((firstRow: number, lastRow: number) => {
    setRange((before) => (before.first === firstRow && before.last === lastRow ? before : { first: firstRow, last: lastRow }));
  }, []);

  const refresh = useCallback(async () => {
    generation.current += 1;
    asked.current.clear();
    const pages = [];
    for (let page = pageOf(first); page <= pageOf(last); page += 1) {
      pages.push(page);
    }
    await fetchPages(pages, true);
  }, [first, last, fetchPages]);

  const rowAt = (index: number): Word | undefined => current.pages.get(pageOf(index))?.[index % ROWS_PER_PAGE];

  return { total, rowAt, showRows, refresh };
}
