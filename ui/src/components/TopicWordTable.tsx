import { useCallback, useEffect, useState } from 'react';
import { ArrowUpDown, ChevronDown, ChevronUp, Search } from 'lucide-react';
import { toast } from 'react-toastify/unstyled';
import { deleteWord, getWords, type SortDirection, type SortField, type Word } from '../lib/bridge';
import { useCoreEvent } from '../lib/useCoreEvent';
import { usePageDraft } from '../lib/usePageDraft';
import { onWordEdited } from '../lib/wordEdits';
import { ConfirmDialog } from './ConfirmDialog';
import { EditWordDialog } from './EditWordDialog';
import { TextInput } from './TextInput';
import { useIncrementalRows } from './useIncrementalRows';
import { WordRows } from './WordRows';

const SEARCH_DEBOUNCE_MS = 300;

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
  const [words, setWords] = useState<Word[]>([]);
  const [loading, setLoading] = useState(true);
  const [editing, setEditing] = usePageDraft<Word | null>('topic.editing', null);
  const [deleting, setDeleting] = useState<Word | null>(null);
  const [deleteInProgress, setDeleteInProgress] = useState(false);
  // The query the shown words answer: a new one starts the list again from its first page.
  const [wordsQuery, setWordsQuery] = useState('');
  const { visibleRows, hasMore, sentinelRef } = useIncrementalRows(words, wordsQuery);

  useEffect(() => {
    const timer = setTimeout(() => setSearch(searchInput), SEARCH_DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [searchInput]);

  const fetchWords = useCallback(async () => {
    setLoading(true);
    try {
      const params = { topicId, sortField, sortDirection, search: search.trim() || null };
      setWords(await getWords(params));
      setWordsQuery(JSON.stringify(params));
    } catch (error: unknown) {
      console.error('Failed to fetch words:', error);
      setWords([]);
    } finally {
      setLoading(false);
    }
  }, [topicId, sortField, sortDirection, search]);

  useEffect(() => {
    // Each fetch marks the table as loading before it asks the core.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    void fetchWords();
  }, [fetchWords]);
  useCoreEvent(onWordEdited, () => void fetchWords());

  const handleSort = (field: SortField) => {
    if (field === sortField) {
      setSortDirection((current) => (current === 'asc' ? 'desc' : 'asc'));
    } else {
      setSortField(field);
      setSortDirection('asc');
    }
  };

  const handleSaved = () => {
    void fetchWords();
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
      await fetchWords();
    } catch (error: unknown) {
      console.error('Failed to delete word:', error);
      toast.error('Failed to delete word');
    } finally {
      setDeleteInProgress(false);
    }
  };

  let footer = '';
  if (loading) {
    footer = 'Loading...';
  } else if (words.length === 0) {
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
          <table className="table" aria-rowcount={words.length + 1}>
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
            <WordRows words={visibleRows} onEdit={setEditing} onDelete={setDeleting} />
          </table>
          {hasMore && <div ref={sentinelRef} aria-hidden="true" className="h-px" />}
          {footer && <p className="py-8 text-center text-base-content/60">{footer}</p>}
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
