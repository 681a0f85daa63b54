import { useState, type SubmitEvent } from 'react';
import { TextInput } from '../controls/TextInput';

export const MAX_NEW_WORDS = 1000;

/** The number of new words a review session brings, saved when the field is left or Enter is pressed. */
export function NewWordLimitField({ value, onSave }: { value: number; onSave: (limit: number) => Promise<void> }) {
  const [draft, setDraft] = useState(String(value));
  const [error, setError] = useState('');

  const save = async () => {
    const limit = Number(draft);
    if (!/^\d+$/.test(draft.trim()) || limit > MAX_NEW_WORDS) {
      setError(`Enter a whole number from 0 to ${MAX_NEW_WORDS}.`);
      return;
    }
    setError('');
    if (limit !== value) {
      try {
        await onSave(limit);
      } catch (failure: unknown) {
        console.error('Failed to save the new-word limit:', failure);
        setError('The limit could not be saved.');
      }
    }
  };

  const handleSubmit = (event: SubmitEvent<HTMLFormElement>) => {
    event.preventDefault();
    void save();
  };

  return (
    <form onSubmit={handleSubmit} className="w-56">
      <TextInput
        label="New words per session"
        inputMode="numeric"
        inputSize="sm"
        value={draft}
        error={error}
        onChange={(event) => setDraft(event.target.value)}
        onBlur={() => void save()}
      />
    </form>
  );
}
