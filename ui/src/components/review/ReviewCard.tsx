import { useEffect, useRef } from 'react';
import type { Grade } from '../../lib/bridge';
import { intervalLabel } from '../../lib/intervalLabel';
import { buttonClassName } from '../controls/Button';
import { SpeakButton } from '../speech/SpeakButton';
import type { ReviewCardState } from './useReviewSession';

const GRADES: { grade: Grade; label: string; key: string }[] = [
  { grade: 'again', label: 'Again', key: '1' },
  { grade: 'hard', label: 'Hard', key: '2' },
  { grade: 'good', label: 'Good', key: '3' },
  { grade: 'easy', label: 'Easy', key: '4' },
];

export const GRADE_KEYS: Record<string, Grade> = Object.fromEntries(GRADES.map((entry) => [entry.key, entry.grade]));

interface ReviewCardProps {
  card: ReviewCardState;
  onReveal: () => void;
  onGrade: (grade: Grade) => void;
}

/** One word to recall: its meaning on request, then the four grades with the interval each gives. */
export function ReviewCard({ card, onReveal, onGrade }: ReviewCardProps) {
  const revealButton = useRef<HTMLButtonElement>(null);
  const goodButton = useRef<HTMLButtonElement>(null);

  // The control under the keyboard's focus goes away at each step; focus moves to the next one.
  // Grade buttons stay enabled while a grade is saved (a disabled button would drop the focus);
  // the session ignores presses until the step is done.
  useEffect(() => {
    (card.revealed ? goodButton : revealButton).current?.focus();
  }, [card.word.id, card.revealed]);

  return (
    <section className="card mx-auto w-full max-w-xl bg-base-200 shadow-sm" aria-labelledby="review-word">
      <div className="card-body items-center gap-4 text-center">
        <p className="text-sm text-base-content/80">
          <span className="sr-only">Topic: </span>
          {card.word.topic}
        </p>
        <div className="flex items-center justify-center gap-2">
          <h2 id="review-word" className="text-3xl font-bold break-words">
            {card.word.word}
          </h2>
          <SpeakButton text={card.word.word} topic={card.word.topic} keyShortcut="S" />
        </div>
        {card.revealed ? (
          <>
            <p className="text-lg whitespace-pre-wrap" data-testid="review-meaning">
              {card.word.meaning}
            </p>
            <div role="group" aria-label="How well did you remember it?" className="grid w-full grid-cols-4 gap-2">
              {GRADES.map(({ grade, label, key }) => (
                <button
                  key={grade}
                  ref={grade === 'good' ? goodButton : undefined}
                  type="button"
                  className={buttonClassName(
                    { variant: 'neutral', styleType: grade === 'good' ? 'default' : 'outline' },
                    'h-auto flex-col gap-0 py-2',
                  )}
                  aria-keyshortcuts={key}
                  onClick={() => onGrade(grade)}
                >
                  <span>{label}</span>
                  <span className="text-xs font-normal" data-testid={`interval-${grade}`}>
                    {card.preview ? intervalLabel(card.preview[grade].last_review ?? '', card.preview[grade].due ?? '') : '…'}
                  </span>
                </button>
              ))}
            </div>
            <p className="text-xs text-base-content/80">Keys 1 to 4 grade; Ctrl+Z takes back the last grade; S says the word.</p>
          </>
        ) : (
          <>
            <button
              ref={revealButton}
              type="button"
              className={buttonClassName({ variant: 'primary' })}
              aria-keyshortcuts="Space Enter"
              onClick={onReveal}
            >
              Show meaning
            </button>
            <p className="text-xs text-base-content/80">Space or Enter shows the meaning; S says the word.</p>
          </>
        )}
      </div>
    </section>
  );
}
