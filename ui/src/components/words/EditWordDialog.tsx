import { useState } from 'react';
import { toast } from 'react-toastify/unstyled';
import { updateWord, type Word } from '../../lib/bridge';
import { usePageDraft } from '../../lib/usePageDraft';
import { Button } from '../controls/Button';
import { MeaningField } from './MeaningField';
import { Modal } from '../controls/Modal';
import { TextInput } from '../controls/TextInput';
import { SpeakButton } from '../speech/SpeakButton';

export interface EditWordDialogProps {
  word: Word;
  onClose: () => void;
  onSaved: () => void;
}

// Edits the text and meaning of one word; its topic stays as it is.
export function EditWordDialog({ word, onClose, onSaved }: EditWordDialogProps) {
  const [wordText, setWordText] = usePageDraft(`editWord.${word.id}.word`, word.word);
  const [meaningText, setMeaningText] = usePageDraft(`editWord.${word.id}.meaning`, word.meaning);
  const [saving, setSaving] = useState(false);

  const handleSave = async () => {
    const trimmedWord = wordText.trim();
    const trimmedMeaning = meaningText.trim();
    if (!trimmedWord || !trimmedMeaning) {
      return;
    }
    setSaving(true);
    try {
      await updateWord(word.id, trimmedWord, trimmedMeaning);
      onSaved();
    } catch (error: unknown) {
      console.error('Failed to update word:', error);
      toast.error('Failed to update word');
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      hasUnsavedText={wordText !== word.word || meaningText !== word.meaning}
      title="Edit Word"
      actions={
        <>
          <Button styleType="ghost" disabled={saving} onClick={onClose}>
            Cancel
          </Button>
          <Button variant="primary" disabled={saving} onClick={() => void handleSave()}>
            Save
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-4">
        <div className="flex items-end gap-2">
          <TextInput label="Word" value={wordText} onChange={(event) => setWordText(event.target.value)} />
          <SpeakButton text={wordText} topic={word.topic} size="sm" className="mb-2" />
        </div>
        <MeaningField word={wordText} value={meaningText} onChange={setMeaningText} />
      </div>
    </Modal>
  );
}
