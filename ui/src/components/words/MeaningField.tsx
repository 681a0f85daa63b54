import { useEffect, useId, useState } from 'react';
import { lookupWord, type Definition } from '../../lib/bridge';
import { Button } from '../controls/Button';
import { LookUpList } from '../search/LookUpList';
import { TextInput } from '../controls/TextInput';

export interface MeaningFieldProps {
  /** The word whose meaning "Look up" asks the dictionaries for. */
  word: string;
  value: string;
  onChange: (meaning: string) => void;
  placeholder?: string;
  required?: boolean;
  /** Each new value moves the focus into the field. */
  focusSignal?: number;
}

type LookUp =
  | { state: 'closed' }
  | { state: 'looking'; word: string }
  | { state: 'found'; word: string; definitions: Definition[] }
  | { state: 'failed'; message: string };

/** The Meaning field with a "Look up" button that offers the dictionaries' definitions to fill it. */
export function MeaningField({ word, value, onChange, placeholder, required, focusSignal = 0 }: MeaningFieldProps) {
  const inputId = useId();
  const [lookUp, setLookUp] = useState<LookUp>({ state: 'closed' });

  useEffect(() => {
    if (focusSignal > 0) {
      document.getElementById(inputId)?.focus();
    }
  }, [focusSignal, inputId]);

  const handleLookUp = async () => {
    const asked = word.trim();
    setLookUp({ state: 'looking', word: asked });
    try {
      setLookUp({ state: 'found', word: asked, definitions: await lookupWord(asked) });
    } catch (error: unknown) {
      setLookUp({ state: 'failed', message: typeof error === 'string' ? error : 'The look-up failed.' });
    }
  };

  const choose = (meaning: string) => {
    onChange(meaning);
    setLookUp({ state: 'closed' });
    document.getElementById(inputId)?.focus();
  };

  return (
    <div className="relative">
      <div className="flex items-end gap-2">
        <TextInput
          id={inputId}
          label="Meaning"
          placeholder={placeholder}
          required={required}
          value={value}
          onChange={(event) => onChange(event.target.value)}
        />
        <Button
          type="button"
          styleType="outline"
          disabled={word.trim() === '' || lookUp.state === 'looking'}
          onClick={() => void handleLookUp()}
        >
          Look up
        </Button>
      </div>
      {lookUp.state !== 'closed' && (
        <div
          role="region"
          aria-label="Definitions"
          className="absolute left-0 z-20 mt-1 max-h-96 w-md max-w-[calc(100vw-2rem)] overflow-y-auto rounded-box border border-base-300 bg-base-100 p-2 shadow-lg"
          onKeyDown={(event) => {
            if (event.key === 'Escape') {
              // Handled: a dialog around the field stays open.
              event.preventDefault();
              setLookUp({ state: 'closed' });
            }
          }}
        >
          <div className="mb-1 flex items-center justify-between gap-2 px-3">
            <p role="status" className="text-sm">
              {lookUp.state === 'looking' && `Looking up "${lookUp.word}"…`}
              {lookUp.state === 'found' &&
                (lookUp.definitions.length === 0
                  ? `No dictionary knows "${lookUp.word}".`
                  : `Choose a meaning for "${lookUp.word}":`)}
            </p>
            <Button type="button" size="xs" styleType="ghost" onClick={() => setLookUp({ state: 'closed' })}>
              Close
            </Button>
          </div>
          {lookUp.state === 'failed' && (
            <p role="alert" className="px-3 text-sm text-error">
              {lookUp.message}
            </p>
          )}
          {lookUp.state === 'found' && (
            <LookUpList word={lookUp.word} definitions={lookUp.definitions} onChoose={choose} />
          )}
        </div>
      )}
    </div>
  );
}
