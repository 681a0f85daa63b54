import { useEffect, useState } from 'react';
import { toast } from 'react-toastify/unstyled';
import { exportWords, getTopics, type Topic } from '../../lib/bridge';
import { fileNameFor, saveFile } from '../../lib/wordFile/saveFile';
import { FILE_TYPES, writeWordFile, type FileFormat } from '../../lib/wordFile/writeWordFile';
import { Button } from '../controls/Button';
import { Modal } from '../controls/Modal';

const ALL_TOPICS = 'all';

interface ExportWordsDialogProps {
  isOpen: boolean;
  onClose: () => void;
  // The topic chosen at first; none means the whole list.
  topicId?: number;
}

export function ExportWordsDialog({ isOpen, onClose, topicId }: ExportWordsDialogProps) {
  const [topics, setTopics] = useState<Topic[]>([]);
  const [scope, setScope] = useState<string>(topicId === undefined ? ALL_TOPICS : String(topicId));
  const [format, setFormat] = useState<FileFormat>('csv');
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (!isOpen) {
      return;
    }
    getTopics().then(setTopics, (error: unknown) => console.error('Failed to fetch topics:', error));
  }, [isOpen]);

  const handleSave = async () => {
    const chosen = scope === ALL_TOPICS ? null : Number(scope);
    setSaving(true);
    try {
      const words = await exportWords(chosen);
      const name = topics.find((topic) => topic.id === chosen)?.topic ?? 'lumaquill-words';
      saveFile(fileNameFor(name, format), writeWordFile(words, format), FILE_TYPES[format].mime);
      onClose();
    } catch (error: unknown) {
      console.error('Failed to export words:', error);
      toast.error('Failed to export words');
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      title="Export words"
      actions={
        <Button variant="primary" isLoading={saving} onClick={() => void handleSave()}>
          Save as…
        </Button>
      }
    >
      <div className="flex flex-col gap-4">
        <label className="flex flex-col gap-1 text-sm">
          Words
          <select className="select" value={scope} onChange={(event) => setScope(event.target.value)}>
            <option value={ALL_TOPICS}>The whole list</option>
            {topics.map((topic) => (
              <option key={topic.id} value={topic.id}>
                Topic: {topic.topic}
              </option>
            ))}
          </select>
        </label>
        <fieldset className="flex gap-4 text-sm">
          <legend className="mb-1">Format</legend>
          {(['csv', 'tsv'] as const).map((choice) => (
            <label key={choice} className="flex items-center gap-2">
              <input
                type="radio"
                className="radio radio-sm"
                name="export-format"
                checked={format === choice}
                onChange={() => setFormat(choice)}
              />
              {choice === 'csv' ? 'CSV (comma-separated)' : 'TSV (tab-separated)'}
            </label>
          ))}
        </fieldset>
      </div>
    </Modal>
  );
}
