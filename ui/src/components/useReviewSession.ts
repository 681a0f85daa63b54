import { useCallback, useEffect, useRef, useState } from 'react';
import {
  getReviewQueue,
  gradeWord,
  previewGrades,
  undoGrade,
  type Grade,
  type GradePreview,
  type ReviewQueue,
  type Word,
} from '../lib/bridge';
import { markDueCountStale } from '../lib/dueCount';

interface Graded {
  word: Word;
  wasNew: boolean;
}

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
  reveal: () => void;
  grade: (grade: Grade) => void;
  undo: () => void;
}

/**
 * One sitting of reviews over the switched-on topics (or all of them): the due words in due order,
 * then new words until `newLimit` of them were graded. Each grade is stored at once; undo takes
 * back the session's grades, last first, and shows that word again. A session keeps its scope and
 * limit: the page starts a new one when they change.
 */
export function useReviewSession(allTopics: boolean, newLimit: number): ReviewSession {
  const [queue, setQueue] = useState<ReviewQueue | null>(null);
  const [card, setCard] = useState<ReviewCardState | null>(null);
  const [history, setHistory] = useState<Graded[]>([]);
  const [error, setError] = useState('');
  const busy = useRef(false);
  const newSeen = history.filter((entry) => entry.wasNew).length;
  const newLeft = Math.max(0, newLimit - newSeen);

  const show = useCallback(async (word: Word | null, isNew: boolean) => {
    if (!word) {
      setCard(null);
      return;
    }
    setCard({ word, isNew, preview: null, revealed: false });
    const preview = await previewGrades(word.id);
    setCard((current) => (current?.word.id === word.id ? { ...current, preview } : current));
  }, []);

  // Runs one step at a time; keys pressed meanwhile are dropped rather than applied to a card
  // that is about to change.
  const step = useCallback(async (work: () => Promise<void>) => {
    if (busy.current) {
      return;
    }
    busy.current = true;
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
    async (left: number) => {
      const answer = await getReviewQueue(allTopics, left);
      setQueue(answer);
      // Due words come first: the head is new only when nothing is due.
      await show(answer.word, answer.due === 0);
    },
    [allTopics, show],
  );

  useEffect(() => {
    // The first card: the state changes only once the core has answered.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    void step(() => next(newLimit));
  }, [next, step, newLimit]);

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

  const reveal = useCallback(() => {
    setCard((current) => (current ? { ...current, revealed: true } : current));
  }, []);

  const grade = useCallback(
    (choice: Grade) => {
      if (!card?.revealed) {
        return;
      }
      const graded: Graded = { word: card.word, wasNew: card.isNew };
      void step(async () => {
        await gradeWord(graded.word.id, choice);
        setHistory((current) => [...current, graded]);
        markDueCountStale();
        await next(newLeft - (graded.wasNew ? 1 : 0));
      });
    },
    [card, newLeft, next, step],
  );

  const undo = useCallback(() => {
    const last = history.at(-1);
    if (!last) {
      return;
    }
    void step(async () => {
      await undoGrade(last.word.id);
      setHistory((current) => current.slice(0, -1));
      markDueCountStale();
      const answer = await getReviewQueue(allTopics, newLeft + (last.wasNew ? 1 : 0));
      setQueue(answer);
      await show(last.word, last.wasNew);
    });
  }, [history, allTopics, newLeft, show, step]);

  return { queue, card, newLeft, canUndo: history.length > 0, error, reveal, grade, undo };
}
