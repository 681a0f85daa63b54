import { useEffect, useRef } from 'react';
import { GRADE_KEYS, ReviewCard } from './ReviewCard';
import { sayInTopic } from '../speech/sayAloud';
import { useReviewSession } from './useReviewSession';

// Keys typed into a field, or that work a focused control itself, are not review keys.
function ownsKeys(target: EventTarget | null, key: string): boolean {
  if (!(target instanceof HTMLElement)) {
    return false;
  }
  if (target.isContentEditable || ['INPUT', 'SELECT', 'TEXTAREA'].includes(target.tagName)) {
    return true;
  }
  return (key === ' ' || key === 'Enter') && ['BUTTON', 'A'].includes(target.tagName);
}

function nextDueText(nextDue: string | null): string {
  if (!nextDue) {
    return 'No reviewed word is waiting to come back.';
  }
  const when = new Date(nextDue).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
  return `The next word falls due ${when}.`;
}

function deletedText(words: string[]): string {
  const quoted = words.map((word) => `"${word}"`);
  const named = quoted.length > 1 ? `${quoted.slice(0, -1).join(', ')} and ${quoted.at(-1)}` : quoted[0];
  return `${named} ${words.length > 1 ? 'were' : 'was'} deleted, so ${words.length > 1 ? 'they leave' : 'it leaves'} this session.`;
}

/** A review session from the keyboard: Space or Enter shows the meaning, 1–4 grade, Ctrl+Z undoes, S says the word. */
export function ReviewSessionPanel({ allTopics, newLimit }: { allTopics: boolean; newLimit: number }) {
  const session = useReviewSession(allTopics, newLimit);
  const { card, queue, reveal, grade, undo } = session;
  const caughtUpHeading = useRef<HTMLHeadingElement>(null);
  const caughtUp = queue !== null && card === null;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.altKey || event.metaKey || ownsKeys(event.target, event.key)) {
        return;
      }
      if (event.ctrlKey) {
        if (event.key.toLowerCase() === 'z') {
          event.preventDefault();
          undo();
        }
        return;
      }
      const chosen = GRADE_KEYS[event.key];
      if ((event.key === ' ' || event.key === 'Enter') && card && !card.revealed) {
        event.preventDefault();
        reveal();
      } else if (chosen && card?.revealed) {
        event.preventDefault();
        grade(chosen);
      } else if (event.key.toLowerCase() === 's' && card) {
        event.preventDefault();
        void sayInTopic(card.word.word, card.word.topic);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [card, reveal, grade, undo]);

  useEffect(() => {
    if (caughtUp) {
      caughtUpHeading.current?.focus();
    }
  }, [caughtUp]);

  return (
    <div className="flex flex-col gap-4">
      {queue && (
        <p className="text-center text-sm text-base-content/80" role="status" data-testid="review-remaining">
          {queue.due} due · {Math.min(queue.new, session.newLeft)} new
        </p>
      )}
      {card && <ReviewCard card={card} onReveal={reveal} onGrade={grade} />}
      {caughtUp && (
        <section className="card mx-auto w-full max-w-xl bg-base-200 shadow-sm">
          <div className="card-body items-center text-center">
            <h2 ref={caughtUpHeading} tabIndex={-1} className="text-2xl font-bold focus:outline-none">
              All caught up
            </h2>
            <p data-testid="next-due">{nextDueText(queue.next_due)}</p>
            {queue.new > 0 && session.newLeft === 0 && (
              <p className="text-sm text-base-content/80">
                This session&apos;s new words are done; {queue.new} more wait for the next one.
              </p>
            )}
          </div>
        </section>
      )}
      {session.deleted.length > 0 && (
        <p role="status" className="text-center text-sm text-base-content/80">
          {deletedText(session.deleted)}
        </p>
      )}
      {session.error && (
        <p role="alert" className="text-center text-error">
          {session.error}
        </p>
      )}
      {session.canUndo && (
        <div className="text-center">
          <button type="button" className="btn btn-ghost btn-sm" aria-keyshortcuts="Control+Z" onClick={undo}>
            Undo
          </button>
        </div>
      )}
    </div>
  );
}
