import { useMemo, useState, type ChangeEvent } from 'react';
import { toast } from 'react-toastify/unstyled';
import { importWords, type ImportResult } from '../../lib/bridge';
import { decodeFileText } from '../../lib/wordFile/decodeFileText';
import { columnNames, guessMapping, mapRows, type ColumnMapping } from '../../lib/wordFile/mapColumns';
import { parseWordFile, type ParsedFile } from '../../lib/wordFile/parseWordFile';
import { Button } from '../controls/Button';
import { ColumnSelect } from '../controls/ColumnSelect';
import { Modal } from '../controls/Modal';
import { TextInput } from '../controls/TextInput';

const PREVIEW_ROWS = 5;
const LISTED_PROBLEMS = 50;

const count = (n: number) => n.toLocaleString('en-US');
const words = (n: number) => `${count(n)} ${n === 1 ? 'word' : 'words'}`;

export function importNotice({ added, skipped }: ImportResult): string {
  return skipped > 0 ? `Added ${words(added)}, skipped ${count(skipped)} already in your list` : `Added ${words(added)}`;
}

interface ImportWordsDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onImported: () => void;
}

export function ImportWordsDialog({ isOpen, onClose, onImported }: ImportWordsDialogProps) {
  const [file, setFile] = useState<ParsedFile | null>(null);
  const [mapping, setMapping] = useState<ColumnMapping | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState<'reading' | 'importing' | null>(null);

  const mapped = useMemo(() => (file && mapping ? mapRows(file, mapping) : null), [file, mapping]);
  const names = useMemo(() => (file && mapping ? columnNames(file, mapping.hasHeader) : []), [file, mapping]);

  const close = () => {
    setFile(null);
    setMapping(null);
    setFailure(null);
    onClose();
  };

  const handleFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const chosen = event.target.files?.[0];
    setFile(null);
    setMapping(null);
    setFailure(null);
    if (!chosen) {
      return;
    }
    setBusy('reading');
    try {
      const decoded = decodeFileText(new Uint8Array(await chosen.arrayBuffer()));
      if (!decoded.ok) {
        setFailure(decoded.reason);
        return;
      }
      const parsed = parseWordFile(decoded.text);
      setFile(parsed);
      setMapping(guessMapping(parsed));
    } catch (error: unknown) {
      console.error('Failed to read the file:', error);
      setFailure('The file could not be read.');
    } finally {
      setBusy(null);
    }
  };

  const handleImport = async () => {
    if (!mapped) {
      return;
    }
    setBusy('importing');
    try {
      const result = await importWords(mapped.rows);
      toast.success(importNotice(result));
      onImported();
      close();
    } catch (error: unknown) {
      console.error('Failed to import words:', error);
      setFailure(`Nothing was imported: ${String(error)}`);
    } finally {
      setBusy(null);
    }
  };

  const change = (update: Partial<ColumnMapping>) => setMapping((current) => current && { ...current, ...update });
  const ready = mapped?.rows.length ?? 0;

  return (
    <Modal
      isOpen={isOpen}
      onClose={close}
      title="Import words"
      actions={
        <Button variant="primary" disabled={ready === 0 || busy !== null} onClick={() => void handleImport()}>
          {ready > 0 ? `Import ${words(ready)}` : 'Import'}
        </Button>
      }
    >
      <div className="flex flex-col gap-4">
        <label className="flex flex-col gap-1">
          <span className="text-sm">A CSV or TSV file, or a flashcard app's notes export (plain text)</span>
          <input
            type="file"
            aria-label="Word file"
            accept=".csv,.tsv,.txt,text/plain,text/csv,text/tab-separated-values"
            className="file-input w-full"
            disabled={busy !== null}
            onChange={(event) => void handleFile(event)}
          />
        </label>
        {failure && (
          <p role="alert" className="text-error">
            {failure}
          </p>
        )}
        {busy && (
          <div className="flex flex-col gap-1">
            <progress className="progress w-full" aria-label={busy === 'reading' ? 'Reading the file' : 'Importing'} />
            <span className="text-sm">{busy === 'reading' ? 'Reading the file…' : `Importing ${words(ready)}…`}</span>
          </div>
        )}
        {file && mapping && mapped && (
          <>
            <div className="grid grid-cols-1 gap-2 md:grid-cols-3">
              <ColumnSelect
                label="Word column"
                names={names}
                value={mapping.word}
                onChange={(column) => change({ word: column ?? 0 })}
              />
              <ColumnSelect
                label="Meaning column"
                names={names}
                value={mapping.meaning}
                onChange={(meaning) => change({ meaning })}
                noColumn="(none)"
              />
              <ColumnSelect
                label="Topic column"
                names={names}
                value={mapping.topic}
                onChange={(topic) => change({ topic })}
                noColumn="Put all into topic…"
              />
            </div>
            {mapping.topic === null && (
              <TextInput
                label="Topic for all words"
                value={mapping.fixedTopic}
                onChange={(event) => change({ fixedTopic: event.target.value })}
              />
            )}
            {!file.notes.columnNames && (
              <label className="flex items-center gap-2 text-sm">
                <input
                  type="checkbox"
                  className="checkbox checkbox-sm"
                  checked={mapping.hasHeader}
                  onChange={(event) => change({ hasHeader: event.target.checked })}
                />
                The first line holds column names
              </label>
            )}
            <div className="overflow-x-auto">
              <table className="table table-sm" aria-label="Preview">
                <thead>
                  <tr>
                    <th>Word</th>
                    <th>Meaning</th>
                    <th>Topic</th>
                  </tr>
                </thead>
                <tbody>
                  {mapped.rows.slice(0, PREVIEW_ROWS).map((row, index) => (
                    <tr key={index}>
                      <td dir="auto" className="whitespace-pre-wrap">{row.word}</td>
                      <td dir="auto" className="whitespace-pre-wrap">{row.meaning}</td>
                      <td dir="auto">{row.topic}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
            <p className="text-sm">
              {words(ready)} ready to import
              {mapped.rows.length > PREVIEW_ROWS ? `; the first ${PREVIEW_ROWS} are shown` : ''}.
            </p>
            {mapped.unusable.length > 0 && (
              <div className="text-sm" aria-label="Lines left out">
                <p className="text-warning">
                  {count(mapped.unusable.length)} {mapped.unusable.length === 1 ? 'line' : 'lines'} cannot be imported
                  and will be left out:
                </p>
                <ul className="max-h-32 list-disc overflow-y-auto pl-5">
                  {mapped.unusable.slice(0, LISTED_PROBLEMS).map((problem) => (
                    <li key={problem.line}>
                      Line {problem.line}: {problem.reason}
                    </li>
                  ))}
                  {mapped.unusable.length > LISTED_PROBLEMS && (
                    <li>and {count(mapped.unusable.length - LISTED_PROBLEMS)} more</li>
                  )}
                </ul>
              </div>
            )}
          </>
        )}
      </div>
    </Modal>
  );
}
