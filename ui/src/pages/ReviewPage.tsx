import { useEffect, useState } from 'react';
import { NewWordLimitField } from '../components/review/NewWordLimitField';
import { ReviewSessionPanel } from '../components/review/ReviewSessionPanel';
import { Toggle } from '../components/controls/Toggle';
import { getReviewOptions, updateReviewOptions } from '../lib/bridge';
import { usePageDraft } from '../lib/usePageDraft';

/** Clears the words that are due, one at a time, from the keyboard. */
export function ReviewPage() {
  const [allTopics, setAllTopics] = usePageDraft('review.allTopics', false);
  const [newLimit, setNewLimit] = useState<number | null>(null);
  const [loadError, setLoadError] = useState('');

  useEffect(() => {
    getReviewOptions().then(
      (options) => setNewLimit(options.new_words_per_session),
      (error: unknown) => {
        console.error('Failed to read the review options:', error);
        setLoadError('The review options could not be read.');
      },
    );
  }, []);

  const saveLimit = async (limit: number) => {
    await updateReviewOptions(limit);
    setNewLimit(limit);
  };

  return (
    <div className="flex flex-col gap-6">
      <div className="flex flex-wrap items-end justify-between gap-4">
        <h1 className="text-2xl font-bold">Review</h1>
        <div className="flex flex-wrap items-end gap-6">
          <Toggle
            label="All topics"
            toggleSize="sm"
            checked={allTopics}
            onChange={(event) => setAllTopics(event.target.checked)}
          />
          {newLimit !== null && <NewWordLimitField value={newLimit} onSave={saveLimit} />}
        </div>
      </div>
      {loadError && <p role="alert">{loadError}</p>}
      {newLimit !== null && (
        <ReviewSessionPanel key={`${allTopics}:${newLimit}`} allTopics={allTopics} newLimit={newLimit} />
      )}
    </div>
  );
}
