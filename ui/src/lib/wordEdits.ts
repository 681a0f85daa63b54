import type { Unlisten } from './bridge';

// A word edited from outside the list a page shows (the header's search edits any word): the
// page's list fetches its words again.
const WORD_EDITED = 'lumaquill:word-edited';

export function announceWordEdited(): void {
  window.dispatchEvent(new Event(WORD_EDITED));
}

export const onWordEdited = (handler: () => void): Promise<Unlisten> => {
  window.addEventListener(WORD_EDITED, handler);
  return Promise.resolve(() => window.removeEventListener(WORD_EDITED, handler));
};
