import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { Search } from 'lucide-react';
import { useLocation } from 'react-router';
import { searchWords, type Word } from '../../lib/bridge';
import { usePageDraft } from '../../lib/usePageDraft';
import { announceWordEdited } from '../../lib/wordEdits';
import { EditWordDialog } from '../words/EditWordDialog';
import { MatchedText } from '../controls/MatchedText';
import { SpeakButton } from '../speech/SpeakButton';

const SEARCH_DEBOUNCE_MS = 150;
// The core refuses longer queries: each word more makes every search slower.
const QUERY_MAX_LENGTH = 256;
const panelClassName = 'absolute top-full right-0 left-0 z-50 mt-1 rounded-box bg-base-100 shadow-lg';

// The answer to one query, kept with its query: while the answer to what the field holds now is
// on its way, the last one stays in view, marked as what it answered.
interface Found {
  query: string;
  words: Word[];
}

function typingInAField(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLElement &&
    (target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName))
  );
}

/**
 * The header's search over every topic: `/` or Ctrl+K puts the cursor in it, results come as
 * the user types, Enter or a click opens the word's edit dialog, Esc clears the field and gives
 * the focus back to where it was. The query outlives a release of the page, as the page's other
 * drafts do, but not a move to another page, whose header starts empty.
 */
export function WordSearch() {
  const [query, setQuery] = usePageDraft('wordSearch.query', '');
  const [found, setFound] = useState<Found | null>(null);
  const { pathname } = useLocation();
  const [queryPath, setQueryPath] = useState(pathname);
  if (queryPath !== pathname) {
    setQueryPath(pathname);
    setQuery('');
    setFound(null);
  }
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(0);
  const [editing, setEditing] = useState<Word | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const focusBefore = useRef<HTMLElement | null>(null);
  const listId = useId();
  const listRef = useRef<HTMLUListElement>(null);
  // A result's speaker can take the focus: the list stays open while the focus is in it.
  const inResults = (target: EventTarget | null) => target instanceof Node && listRef.current?.contains(target) === true;
  const trimmed = query.trim();

  useEffect(() => {
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      const shortcut = (event.ctrlKey && event.key.toLowerCase() === 'k') || (event.key === '/' && !typingInAField(event.target));
      // A dialog keeps the keyboard to itself.
      const dialogOpen = document.querySelector('[aria-modal="true"]') !== null;
      if (shortcut && !event.altKey && !event.metaKey && !dialogOpen) {
        event.preventDefault();
        inputRef.current?.focus();
        inputRef.current?.select();
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);

  const [searchedQuery, setSearchedQuery] = useState(trimmed);
  // Counts saved edits: the same query is asked again, since the edited word may match otherwise.
  const [revision, setRevision] = useState(0);
  useEffect(() => {
    const timer = setTimeout(() => setSearchedQuery(trimmed), SEARCH_DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [trimmed]);

  useEffect(() => {
    if (!searchedQuery) {
      return undefined;
    }
    let current = true;
    searchWords(searchedQuery)
      .then((words) => {
        if (current) {
          setFound({ query: searchedQuery, words });
          setActive(0);
        }
      })
      .catch((error: unknown) => {
        console.error('Failed to search words:', error);
      });
    return () => {
      current = false;
    };
  }, [searchedQuery, revision]);

  const results = trimmed && found ? found.words : null;
  const answeredQuery = found?.query ?? '';
  const showList = open && results !== null;
  const activeIndex = results ? Math.min(active, results.length - 1) : -1;

  const clear = () => {
    setQuery('');
    setFound(null);
    setOpen(false);
    const previous = focusBefore.current;
    if (previous && previous !== inputRef.current && document.contains(previous)) {
      previous.focus();
    } else {
      inputRef.current?.blur();
    }
  };

  const openWord = (word: Word) => {
    setOpen(false);
    setEditing(word);
  };

  const handleKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      clear();
    } else if (event.key === 'Enter' && results?.[activeIndex]) {
      event.preventDefault();
      openWord(results[activeIndex]);
    } else if ((event.key === 'ArrowDown' || event.key === 'ArrowUp') && results && results.length > 0) {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setActive((index) => (index + step + results.length) % results.length);
      setOpen(true);
    }
  };

  const handleSaved = () => {
    setEditing(null);
    setRevision((count) => count + 1);
    announceWordEdited();
  };

  return (
    <div className="relative w-full max-w-md">
      <label className="input input-sm w-full">
        <Search size={16} className="opacity-60" />
        <input
          ref={inputRef}
          type="search"
          role="combobox"
          aria-label="Search all words"
          aria-expanded={showList}
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={showList && activeIndex >= 0 ? `${listId}-${activeIndex}` : undefined}
          placeholder="Search all words"
          maxLength={QUERY_MAX_LENGTH}
          value={query}
          onChange={(event) => {
            setQuery(event.target.value);
            setOpen(true);
          }}
          onFocus={(event) => {
            if (!inResults(event.relatedTarget)) {
              focusBefore.current = event.relatedTarget instanceof HTMLElement ? event.relatedTarget : null;
            }
            setOpen(true);
          }}
          onBlur={(event) => setOpen(inResults(event.relatedTarget))}
          onKeyDown={handleKeyDown}
        />
        <kbd className="kbd kbd-sm opacity-60">/</kbd>
      </label>
      {showList && results.length === 0 && answeredQuery === trimmed && (
        <p role="status" className={`${panelClassName} px-3 py-2 text-sm text-base-content/80`}>
          No word matches "{trimmed}"
        </p>
      )}
      {showList && results.length > 0 && (
        <ul
          ref={listRef}
          id={listId}
          role="listbox"
          aria-label="Words found"
          className={`${panelClassName} max-h-96 overflow-y-auto p-1`}
          onBlur={(event) => setOpen(inResults(event.relatedTarget) || event.relatedTarget === inputRef.current)}
          onKeyDown={(event) => {
            if (event.key === 'Escape') {
              event.preventDefault();
              clear();
            }
          }}
        >
          {results.map((word, index) => (
            <li
              key={word.id}
              id={`${listId}-${index}`}
              role="option"
              aria-selected={index === activeIndex}
              className={`cursor-pointer rounded-field px-3 py-2 ${index === activeIndex ? 'bg-base-300' : ''}`}
              // Keeps the focus in the field, so the list is still there when the click lands.
              onMouseDown={(event) => event.preventDefault()}
              onMouseEnter={() => setActive(index)}
              onClick={() => openWord(word)}
            >
              <div className="flex items-center justify-between gap-2">
                <span className="truncate font-medium">
                  <MatchedText text={word.word} query={answeredQuery} />
                </span>
                <span className="flex shrink-0 items-center gap-1">
                  <span className="badge badge-ghost badge-sm">{word.topic}</span>
                  <SpeakButton text={word.word} topic={word.topic} size="xs" />
                </span>
              </div>
              <div className="truncate text-sm text-base-content/80">
                <MatchedText text={word.meaning} query={answeredQuery} />
              </div>
            </li>
          ))}
        </ul>
      )}
      {editing && (
        <EditWordDialog key={editing.id} word={editing} onClose={() => setEditing(null)} onSaved={handleSaved} />
      )}
    </div>
  );
}
