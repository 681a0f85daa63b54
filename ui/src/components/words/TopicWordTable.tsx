import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useWindowVirtualizer } from '@tanstack/react-virtual';
import { ArrowUpDown, ChevronDown, ChevronUp, Search } from 'lucide-react';
import { toast } from 'react-toastify/unstyled';
import { useCoreEvent } from '../../lib/useCoreEvent';
import { usePageDraft } from '../../lib/usePageDraft';
import { onWordEdited } from '../../lib/wordEdits';
import { ConfirmDialog } from '../controls/ConfirmDialog';
import { deleteWord, onWordsChanged, type SortDirection, type SortField, type Word } from '../../lib/bridge';
import { EditWordDialog } from './EditWordDialog';
import { TextInput } from '../controls/TextInput';
import { useFollowTheEnd } from '../controls/useFollowTheEnd';
import { useWordPages } from './useWordPages';
import { WordRows } from './WordRows';

const SEARCH_DEBOUNCE_MS = 300;
// A row's height before it is measured (one line of text and the small buttons).
const ROW_HEIGHT_ESTIMATE = 53;
// Rows drawn beyond the visible area on each side, so a short scroll shows drawn rows.
const OVERSCAN = 10;

const sortableColumns: { field: SortField; label: string }[] = [
  { field: 'word', label: 'Word' },
  { field: 'meaning', label: 'Meaning' },
];

export interface TopicWordTableProps {
  topicId: number;
}

function SortMark({ sorted, direction }: { sorted: boolean; direction: SortDirection }) {
  if (!sorted) {
    return <ArrowUpDown size={14} className="opacity-40" />;
  }
  return direction === 'asc' ? <ChevronUp size={14} /> : <ChevronDown size={14} />;
}

export function TopicWordTable({ topicId }: TopicWordTableProps) {
  const [searchInput, setSearchInput] = usePageDraft('topic.search', '');
  const [search, setSearch] = useState(searchInput);
  const [sortField, setSortField] = usePageDraft<SortField>('topic.sortField', 'word');
  const [sortDirection, setSortDirection] = usePageDraft<SortDirection>('topic.sortDirection', 'asc');
  const [editing, setEditing] = usePageDraft<Word | null>('topic.editing', null);
  const [deleting, setDeleting] = useState<Word | null>(null);
  const [deleteInProgress, setDeleteInProgress] = useState(false);
  const query = useMemo(
    () => ({ topicId, sortField, sortDirection, search: search.trim() || null }),
    [topicId, sortField, sortDirection, search],
  );
  const { total, rowAt, showRows, refresh } = useWordPages(query, search);

  // Only the rows in view (and a few around them) are in the document; the page itself scrolls.
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const [listTop, setListTop] = useState(0);
  useLayoutEffect(() => {
    setListTop((bodyRef.current?.getBoundingClientRect().top ?? 0) + window.scrollY);
  }, []);
  const virtualizer = useWindowVirtualizer({
    count: total ?? 0,
    estimateSize: () => ROW_HEIGHT_ESTIMATE,
    overscan: OVERSCAN,
    scrollMargin: listTop,
    // A layout without heights (a test's) measures nothing: the estimate stands.
    measureElement: (element) => element.getBoundingClientRect().height || ROW_HEIGHT_ESTIMATE,
  });
  useFollowTheEnd(virtualizer.getTotalSize(), total ?? 0);
  const items = virtualizer.getVirtualItems();
  const firstShown = items[0]?.index ?? 0;
  const lastShown = items.at(-1)?.index ?? 0;
  useEffect(() => showRows(firstShown, lastShown), [showRows, firstShown, lastShown]);
  // A new query shows its list from the top.
  useEffect(() => {
    if (window.scrollY > listTop) {
      window.scrollTo({ top: listTop });
    }
  }, [query, listTop]);

  useEffect(() => {
    const timer = setTimeout(() => setSearch(searchInput), SEARCH_DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [searchInput]);

  useCoreEvent(onWordEdited, () => void refresh());
  useCoreEvent(onWordsChanged, () => void refresh());

  const handleSort = (field: SortField) => {
    if (field === sortField) {
      setSortDirection((current) => (current === 'asc' ? 'desc' : 'asc'));
    } else {
      setSortField(field);
      setSortDirection('asc');
    }
  };

  const handleSaved = () => {
    void refresh();
    setEditing(null);
  };

  const handleDelete = async () => {
    if (!deleting) {
      return;
    }
    setDeleteInProgress(true);
    try {
      await deleteWord(deleting.id);
      setDeleting(null);
      await refresh();
    } catch (error: unknown) {
      console.error('Failed to delete word:', error);
      toast.error('Failed to delete word');
    } finally {
      setDeleteInProgress(false);
    }
  };

  let footer = '';
  if (total === null) {
    footer = 'Loading...';
  } else if (total === 0) {
    footer = search.trim() ? 'No words match your search.' : 'No words in this topic yet.';
  }

  return (
    <div className="card bg-base-200 shadow-sm">
      <div className="card-body gap-4">
        <TextInput
          type="text"
          placeholder="Search words..."
          aria-label="Search words"
          className="max-w-xs"
          icon={<Search size={16} className="opacity-60" />}
          iconPosition="left"
          value={searchInput}
          onChange={(event) => setSearchInput(event.target.value)}
        />
        <div className="overflow-x-auto">
          <table className="table" aria-rowcount={(total ?? 0) + 1}>
            <thead>
              <tr>
                {sortableColumns.map(({ field, label }) => {
                  const sorted = field === sortField;
                  return (
                    <th
                      key={field}
                      aria-sort={sorted ? (sortDirection === 'asc' ? 'ascending' : 'descending') : 'none'}
                    >
                      <button
                        type="button"
                        className="flex cursor-pointer items-center gap-1 hover:text-primary"
                        onClick={() => handleSort(field)}
                      >
                        {label}
                        <SortMark sorted={sorted} direction={sortDirection} />
                      </button>
                    </th>
                  );
                })}
                <th className="text-right">Actions</th>
              </tr>
            </thead>
            <WordRows
              ref={bodyRef}
              rows={items.map((item) => ({ index: item.index, word: rowAt(item.index) }))}
              spaceBefore={items.length > 0 ? items[0]!.start - virtualizer.options.scrollMargin : 0}
              spaceAfter={items.length > 0 ? virtualizer.getTotalSize() - items.at(-1)!.end : 0}
              measureRow={virtualizer.measureElement}
              onEdit={setEditing}
              onDelete={setDeleting}
            />
          </table>
          {footer && <p className="py-8 text-center text-base-content/80">{footer}</p>}
        </div>
      </div>

      {editing && (
        <EditWordDialog key={editing.id} word={editing} onClose={() => setEditing(null)} onSaved={handleSaved} />
      )}
      <ConfirmDialog
        isOpen={deleting !== null}
        title="Delete word"
        message={`Delete "${deleting?.word ?? ''}"? This can't be undone.`}
        confirmLabel="Delete"
        cancelLabel="Cancel"
        confirmVariant="error"
        isLoading={deleteInProgress}
        onConfirm={() => void handleDelete()}
        onCancel={() => setDeleting(null)}
      />
    </div>
  );
}
