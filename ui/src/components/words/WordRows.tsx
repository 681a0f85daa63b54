import { memo, type Ref } from 'react';
import { Pencil, Trash2 } from 'lucide-react';
import type { Word } from '../../lib/bridge';
import { Button } from '../controls/Button';
import { SpeakButton } from '../speech/SpeakButton';

/** A row of the list by its place in it; `word` is missing while its page is on its way. */
export interface ListRow {
  index: number;
  word: Word | undefined;
}

export interface WordRowsProps {
  ref?: Ref<HTMLTableSectionElement>;
  rows: ListRow[];
  /** Heights of the rows left out above and below the drawn ones. */
  spaceBefore: number;
  spaceAfter: number;
  /** Told of each drawn row's element, which carries its index in `data-index`. */
  measureRow: (row: HTMLTableRowElement | null) => void;
  onEdit: (word: Word) => void;
  onDelete: (word: Word) => void;
}

type WordRowProps = { row: Word; index: number } & Pick<WordRowsProps, 'measureRow' | 'onEdit' | 'onDelete'>;

const WordRow = memo(function WordRow({ row, index, measureRow, onEdit, onDelete }: WordRowProps) {
  return (
    <tr ref={measureRow} data-index={index} aria-rowindex={index + 2} className="hover:bg-base-300">
      <td className="font-medium">{row.word}</td>
      <td>{row.meaning}</td>
      <td>
        <div className="flex justify-end gap-1">
          <SpeakButton text={row.word} topic={row.topic} />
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
 * The table's body: the drawn rows between two spacers that stand for the rows left out. Each
 * row is memoised on its word and the (stable) handlers, so scrolling renders only the rows that
 * come into view, and typing in the search box renders none.
 */
export const WordRows = memo(function WordRows({ ref, rows, spaceBefore, spaceAfter, measureRow, onEdit, onDelete }: WordRowsProps) {
  return (
    <tbody ref={ref}>
      {spaceBefore > 0 && <tr aria-hidden="true" style={{ height: spaceBefore }} />}
      {rows.map(({ index, word }) =>
        word ? (
          <WordRow key={word.id} row={word} index={index} measureRow={measureRow} onEdit={onEdit} onDelete={onDelete} />
        ) : (
          <tr key={`pending-${index}`} ref={measureRow} data-index={index} aria-rowindex={index + 2} aria-busy="true">
            <td colSpan={3} className="h-[53px]" />
          </tr>
        ),
      )}
      {spaceAfter > 0 && <tr aria-hidden="true" style={{ height: spaceAfter }} />}
    </tbody>
  );
});
