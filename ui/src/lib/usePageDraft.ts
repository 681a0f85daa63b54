import { useEffect, useState, type Dispatch, type SetStateAction } from 'react';

// What the user has typed or chosen, kept across a release of the page: the shell deletes the
// page of a main window that stayed hidden for a while and loads the same route in a new page
// when the window is shown again. Each draft is mirrored into localStorage, which the app's
// in-memory profile keeps for the life of the process, while its component is mounted, and is
// removed when the component unmounts. A new page so finds exactly what was on screen when the
// old one went away, and moving between pages still starts from empty fields.
const STORAGE_KEY = 'lumaquill.pageDrafts';

type Drafts = Map<string, unknown>;

const live: Drafts = new Map();
let restored: Drafts | undefined;

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null; // storage switched off: drafts just do not outlive the page
  }
}

// The drafts the previous page left, read once, when the first draft of this page asks.
function restoredDrafts(): Drafts {
  if (restored === undefined) {
    restored = new Map();
    try {
      const text = storage()?.getItem(STORAGE_KEY);
      const saved: unknown = text ? JSON.parse(text) : null;
      if (saved !== null && typeof saved === 'object' && !Array.isArray(saved)) {
        restored = new Map(Object.entries(saved));
      }
    } catch {
      // unreadable drafts are no drafts
    }
  }
  return restored;
}

function save(): void {
  try {
    storage()?.setItem(STORAGE_KEY, JSON.stringify(Object.fromEntries(live)));
  } catch {
    // a full or disabled storage loses the drafts, never the typing
  }
}

/**
 * `useState` whose value outlives a release of the page. `key` names the field on its page;
 * `initial` is also the value's shape: a restored draft of another type is ignored. The value
 * must survive JSON.
 */
export function usePageDraft<T>(key: string, initial: T): [T, Dispatch<SetStateAction<T>>] {
  const [value, setValue] = useState<T>(() => {
    const drafts = restoredDrafts();
    if (!drafts.has(key)) {
      return initial;
    }
    const draft = drafts.get(key);
    // Drafts are written only by this module, so a value of the same kind has the same shape.
    return initial === null || typeof draft === typeof initial ? (draft as T) : initial;
  });

  // A draft that holds its initial value is not kept: a new page starts from that value anyway,
  // and a page whose fields are all untouched writes nothing.
  const [initialText] = useState(() => JSON.stringify(initial));
  useEffect(() => {
    // Restored once: a later visit to the same page starts afresh.
    restoredDrafts().delete(key);
    if (JSON.stringify(value) !== initialText) {
      live.set(key, value);
      save();
    } else if (live.delete(key)) {
      save();
    }
  }, [key, value, initialText]);

  useEffect(
    () => () => {
      if (live.delete(key)) {
        save();
      }
    },
    [key],
  );

  return [value, setValue];
}
