import { memo } from 'react';
import { Pencil, Trash2 } from 'lucide-react';
import type { Word } from '../lib/bridge';
import { Button } from './Button';

export interface WordRowsProps {
  words: Word[];
  onEdit: (word: Word) => void;
  onDelete: (word: Word) => void;
}

const WordRow = memo(function WordRow({ row, onEdit, onDelete }: { row: Word } & Omit<WordRowsProps, 'words'>) {
  return (
    <tr className="hover:bg-base-300">
      <td className="font-medium">{row.word}</td>
      <td>{row.meaning}</td>
      <td>
        <div className="flex justify-end gap-1">
          <Button size="sm" shape="square" styleType="ghost" aria-label="Edit word" onClick={() => onEdit(row)}>
            <Pencil size={16} />
          </Button>
          <Button
            size="sm"
            shape="square"
            styleType="ghost"
            variant="error"
            className="text-error"
            aria-label="Delete word"
            onClick={() => onDelete(row)}
          >
            <Trash2 size={16} />
          </Button>
        </div>
      </td>
    </tr>
  );
});

/**
 * The table's body. Memoised on the rows and the (stable) handlers, so typing in the search
 * box does not render the rows again; each row is memoised too, so adding a page renders only
 * the new rows.
 */
export const WordRows = memo(function WordRows({ words, onEdit, onDelete }: WordRowsProps) {
  return (
    <tbody>
      {words.map((row) => (
        <WordRow key={row.id} row={row} onEdit={onEdit} onDelete={onDelete} />
      ))}
    </tbody>
  );
});
