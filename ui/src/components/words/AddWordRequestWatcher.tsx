import { useCallback, useEffect, useRef } from 'react';
import { useNavigate } from 'react-router';
import { onAddWordRequested, takeAddWordRequest } from '../../lib/bridge';
import { useCoreEvent } from '../../lib/useCoreEvent';

/** Where the watcher leaves a requested word for the words page: the location's state. */
export interface AddWordLocationState {
  addWord: string;
}

export function incomingWordOf(state: unknown): string | null {
  if (state !== null && typeof state === 'object' && 'addWord' in state && typeof state.addWord === 'string') {
    return state.addWord;
  }
  return null;
}

// `lumaquill --add-word` leaves its word in the core and tells the page; a page made later (the
// window was hidden and its page released, or never shown) asks once when it loads. Each word is
// handed out once, so the two ways never bring it twice.
export function AddWordRequestWatcher() {
  // The router hands out a new navigate function after each move; asking again then is not needed.
  const navigate = useRef(useNavigate());

  const take = useCallback(() => {
    takeAddWordRequest().then(
      (request) => {
        if (request !== null) {
          const state: AddWordLocationState = { addWord: request.word };
          void navigate.current('/', { state });
        }
      },
      (error: unknown) => console.error('Failed to take the word to add:', error),
    );
  }, []);

  useEffect(take, [take]);
  useCoreEvent(onAddWordRequested, take);
  return null;
}
