import type { FileProblem, ParsedFile } from './parseWordFile';

export const DEFAULT_TOPIC = 'general';

// Which column holds what. `topic: null` puts every word into `fixedTopic`.
export interface ColumnMapping {
  hasHeader: boolean;
  word: number;
  meaning: number | null;
  topic: number | null;
  fixedTopic: string;
}

export interface ImportRow {
  word: string;
  meaning: string;
  topic: string;
}

export interface MappedRows {
  rows: ImportRow[];
  // Lines left out, in file order: unreadable records and records without a word.
  unusable: FileProblem[];
}

const KNOWN_NAMES = {
  word: ['word', 'words', 'term', 'front', 'expression', 'vocabulary', 'question'],
  meaning: ['meaning', 'meanings', 'definition', 'translation', 'back', 'answer'],
  topic: ['topic', 'deck', 'category', 'group'],
};
type Role = keyof typeof KNOWN_NAMES;

const normalName = (name: string) => name.trim().toLowerCase();

function roleOf(name: string): Role | null {
  const normal = normalName(name);
  for (const role of Object.keys(KNOWN_NAMES) as Role[]) {
    if (KNOWN_NAMES[role].includes(normal)) {
      return role;
    }
  }
  return null;
}

// A first record made only of known column names is taken for a header row.
export function looksLikeHeader(file: ParsedFile): boolean {
  const first = file.rows[0];
  if (file.notes.columnNames || !first) {
    return false;
  }
  const named = first.cells.filter((cell) => cell.trim() !== '');
  return named.length > 0 && named.every((cell) => roleOf(cell) !== null);
}

export function columnCount(file: ParsedFile): number {
  const widths = file.rows.slice(0, 200).map((row) => row.cells.length);
  return Math.max(1, file.notes.columnNames?.length ?? 0, ...widths);
}

// The names shown for the columns: the file's own when it has them, else "Column N".
export function columnNames(file: ParsedFile, hasHeader: boolean): string[] {
  const own = file.notes.columnNames ?? (hasHeader ? file.rows[0]?.cells : undefined) ?? [];
  return Array.from({ length: columnCount(file) }, (_, index) => own[index]?.trim() || `Column ${index + 1}`);
}

export function guessMapping(file: ParsedFile): ColumnMapping {
  const hasHeader = looksLikeHeader(file);
  const names = file.notes.columnNames ?? (hasHeader ? (file.rows[0]?.cells ?? []) : []);
  const named = (role: Role) => {
    const index = names.findIndex((name) => roleOf(name) === role);
    return index >= 0 ? index : null;
  };
  const topic = named('topic') ?? file.notes.deckColumn;
  const taken = new Set([...file.notes.reservedColumns, ...(topic === null ? [] : [topic])]);
  const free = Array.from({ length: columnCount(file) }, (_, index) => index).filter((index) => !taken.has(index));
  const word = named('word') ?? free[0] ?? 0;
  const meaning = named('meaning') ?? free.find((index) => index !== word) ?? null;
  return { hasHeader, word, meaning, topic, fixedTopic: file.notes.fixedDeck ?? DEFAULT_TOPIC };
}

export function mapRows(file: ParsedFile, mapping: ColumnMapping): MappedRows {
  const rows: ImportRow[] = [];
  const unusable: FileProblem[] = [...file.problems];
  const cell = (cells: string[], column: number | null) => (column === null ? '' : (cells[column] ?? '').trim());
  const records = mapping.hasHeader ? file.rows.slice(1) : file.rows;
  for (const record of records) {
    const word = cell(record.cells, mapping.word);
    if (!word) {
      unusable.push({ line: record.line, reason: 'no word' });
      continue;
    }
    const topic = mapping.topic === null ? mapping.fixedTopic.trim() : cell(record.cells, mapping.topic);
    rows.push({ word, meaning: cell(record.cells, mapping.meaning), topic: topic || DEFAULT_TOPIC });
  }
  unusable.sort((a, b) => a.line - b.line);
  return { rows, unusable };
}
