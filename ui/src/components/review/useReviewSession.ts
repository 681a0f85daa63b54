import { useCallback, useEffect, useRef, useState } from 'react';
import {
  getReviewQueue,
  gradeWord,
  onWordsChanged,
  previewGrades,
  undoGrade,
  type Grade,
  type GradePreview,
  type ReviewQueue,
  type Word,
} from '../../lib/bridge';
import { markDueCountStale } from '../../lib/dueCount';
import { usePageDraft } from '../../lib/usePageDraft';
import { useCoreEvent } from '../../lib/useCoreEvent';
import { onWindowReturn } from '../../lib/windowReturn';

interface Graded {
  word: Word;
  wasNew: boolean;
}

// The core's answer about a word deleted since the session showed or graded it.
function wordIsGone(failure: unknown, word: Word): boolean {
  return failure === `no word with id ${word.id}`;
}

// A grade's interval counts from the moment it is given: the labels are asked again while a card
// stays open, and when the window comes back to the front.
const PREVIEW_REFRESH_MS = 60 * 1000;

const newLeftAfter = (kept: Graded[], newLimit: number) =>
  Math.max(0, newLimit - kept.filter((entry) => entry.wasNew).length);

export interface ReviewCardState {
  word: Word;
  /** Never graded before this card: it counts against the session's new-word limit. */
  isNew: boolean;
  preview: GradePreview | null;
  revealed: boolean;
}

export interface ReviewSession {
  /** null while the first answer is awaited. */
  queue: ReviewQueue | null;
  card: ReviewCardState | null;
  /** New words this session may still bring. */
  newLeft: number;
  canUndo: boolean;
  error: string;
  /** The words of this session found deleted by the last step, said once. */
  deleted: string[];
  reveal: () => void;
  grade: (grade: Grade) => void;
  undo: () => void;
}

/**
 * One sitting of reviews over the switched-on topics (or all of them): the due words in due order,
 * then new words until `newLimit` of them were graded. Each grade is stored at once; undo takes
 * back the session's grades, last first, and shows that word again. A session keeps its scope and
 * limit: the page starts a new one when they change. The card on screen and the grades that can
 * be taken back outlive a release of the page, as the page's other drafts do.
 */
export function useReviewSession(allTopics: boolean, newLimit: number): ReviewSession {
  const [queue, setQueue] = useState<ReviewQueue | null>(null);
  const [card, setCard] = usePageDraft<ReviewCardState | null>('review.card', null);
  const [history, setHistory] = usePageDraft<Graded[]>('review.history', []);
  const [error, setError] = useState('');
  const [deleted, setDeleted] = useState<string[]>([]);
  const busy = useRef(false);
  const newLeft = newLeftAfter(history, newLimit);
  const newLeftAtStart = useRef(newLeft);

  // `resumed`: the card a released page showed stays as it was (its meaning shown or not) when it
  // is still the one to show.
  const show = useCallback(
    async (word: Word | null, isNew: boolean, resumed = false) => {
      if (!word) {
        setCard(null);
        return;
      }
      setCard((current) =>
        resumed && current?.word.id === word.id ? current : { word, isNew, preview: null, revealed: false },
      );
      const preview = await previewGrades(word.id);
      setCard((current) => (current?.word.id === word.id ? { ...current, preview } : current));
    },
    [setCard],
  );

  const shownWordId = card?.word.id;
  useEffect(() => {
    if (shownWordId === undefined) {
      return undefined;
    }
    const refresh = () => {
      previewGrades(shownWordId).then(
        (preview) => setCard((current) => (current?.word.id === shownWordId ? { ...current, preview } : current)),
        (failure: unknown) => console.error('Failed to refresh the grade intervals:', failure),
      );
    };
    const timer = window.setInterval(refresh, PREVIEW_REFRESH_MS);
    const stopListening = onWindowReturn(refresh);
    return () => {
      window.clearInterval(timer);
      stopListening();
    };
  }, [shownWordId, setCard]);

  // Runs one step at a time; keys pressed meanwhile are dropped rather than applied to a card
  // that is about to change.
  const step = useCallback(async (work: () => Promise<void>) => {
    if (busy.current) {
      return;
    }
    busy.current = true;
    setDeleted([]);
    try {
      await work();
      setError('');
    } catch (failure: unknown) {
      console.error('Review failed:', failure);
      setError(typeof failure === 'string' ? failure : 'The review could not be saved. Try again.');
    } finally {
      busy.current = false;
    }
  }, []);

  const next = useCallback(
    async (left: number, resumed = false) => {
      const answer = await getReviewQueue(allTopics, left);
      setQueue(answer);
      // Due words come first: the head is new only when nothing is due.
      await show(answer.word, answer.due === 0, resumed);
    },
    [allTopics, show],
  );

  useEffect(() => {
    // The first card: the state changes only once the core has answered.
    void step(() => next(newLeftAtStart.current, true));
  }, [next, step]);

  // When everything is done, the page comes alive again by itself when the next word falls due.
  useEffect(() => {
    if (card || !queue?.next_due) {
      return undefined;
    }
    const wait = Date.parse(queue.next_due) - Date.now();
    if (wait > 24 * 60 * 60 * 1000) {
      return undefined;
    }
    const timer = window.setTimeout(() => void step(() => next(newLeft)), Math.max(0, wait) + 1000);
    return () => window.clearTimeout(timer);
  }, [card, queue, newLeft, next, step]);

  // Words changed elsewhere (another computer's changes applied): a session with nothing left to
  // show looks again at once; the card on screen stays, with its word as now stored, and the
  // counts are asked again.
  useCoreEvent(onWordsChanged, () => {
    if (!card) {
      void step(() => next(newLeft));
      return;
    }
    getReviewQueue(allTopics, newLeft).then(
      (answer) => {
        setQueue(answer);
        const fresh = answer.word;
        if (fresh?.id === card.word.id) {
          setCard((current) => (current?.word.id === fresh.id ? { ...current, word: fresh } : current));
        }
      },
      (failure: unknown) => console.error('Failed to count the words to review:', failure),
    );
  });

  // A deleted word's grades can no longer be taken back: they leave the session's history.
  const forget = useCallback((word: Word, kept: Graded[]): Graded[] => {
    const left = kept.filter((entry) => entry.word.id !== word.id);
    setHistory(left);
    setDeleted((names) => [...names, word.word]);
    return left;
  }, [setHistory]);

  const reveal = useCallback(() => {
    setCard((current) => (current ? { ...current, revealed: true } : current));
  }, [setCard]);

  const grade = useCallback(
    (choice: Grade) => {
      if (!card?.revealed) {
        return;
      }
      const graded: Graded = { word: card.word, wasNew: card.isNew };
      void step(async () => {
        let kept = [...history, graded];
        try {
          await gradeWord(graded.word.id, choice);
          setHistory(kept);
        } catch (failure: unknown) {
          if (!wordIsGone(failure, graded.word)) {
            throw failure;
          }
          kept = forget(graded.word, history);
        }
        markDueCountStale();
        await next(newLeftAfter(kept, newLimit));
      });
    },
    [card, history, setHistory, newLimit, next, forget, step],
  );

  // Takes back the latest grade whose word still exists, dropping those of deleted words on the way.
  const undo = useCallback(() => {
    if (history.length === 0) {
      return;
    }
    void step(async () => {
      let left = history;
      for (let last = left.at(-1); last; last = left.at(-1)) {
        try {
          await undoGrade(last.word.id);
        } catch (failure: unknown) {
          if (!wordIsGone(failure, last.word)) {
            throw failure;
          }
          left = forget(last.word, left);
          continue;
        }
        const kept = left.slice(0, -1);
        setHistory(kept);
        markDueCountStale();
        const answer = await getReviewQueue(allTopics, newLeftAfter(kept, newLimit));
        setQueue(answer);
        await show(last.word, last.wasNew);
        return;
      }
    });
  }, [history, setHistory, allTopics, newLimit, show, forget, step]);

  return { queue, card, newLeft, canUndo: history.length > 0, error, deleted, reveal, grade, undo };
}
