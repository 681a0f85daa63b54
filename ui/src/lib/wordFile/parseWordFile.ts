import Papa from 'papaparse';
import { htmlText } from './htmlText';

// One record of the file with the line it starts on (1-based, counting every line of the file).
export interface FileRow {
  line: number;
  cells: string[];
}

export interface FileProblem {
  line: number;
  reason: string;
}

// What the notes export of flashcard apps says about its columns in `#key:value` lines.
export interface NotesHeader {
  columnNames: string[] | null; // #columns:
  deckColumn: number | null; // #deck column: (0-based here)
  fixedDeck: string | null; // #deck:
  reservedColumns: number[]; // #notetype / #guid / #tags column: (0-based)
}

export interface ParsedFile {
  rows: FileRow[];
  delimiter: string;
  notes: NotesHeader;
  // Records the parser could not read cleanly (an unclosed or misplaced quote).
  problems: FileProblem[];
}

const SEPARATOR_NAMES: Record<string, string> = {
  tab: '\t',
  comma: ',',
  semicolon: ';',
  space: ' ',
  pipe: '|',
  colon: ':',
};

// A notes header line: `#separator:tab`, `#html:true`, `#deck column:3`, ...
const HEADER_LINE = /^#([a-z]+(?: column)?):(.*)$/i;
const LINE_BREAK = /\r\n|\r|\n/g;

function lineBreaksIn(text: string): number {
  return text.match(LINE_BREAK)?.length ?? 0;
}

function columnNumber(value: string): number | null {
  const number = Number.parseInt(value.trim(), 10);
  return Number.isInteger(number) && number >= 1 ? number - 1 : null;
}

interface Header {
  notes: NotesHeader;
  separator: string | null;
  html: boolean;
  lineCount: number;
  body: string;
}

// Reads the leading `#key:value` lines; they end at the first line that is not one.
function readHeader(text: string): Header {
  const notes: NotesHeader = { columnNames: null, deckColumn: null, fixedDeck: null, reservedColumns: [] };
  let separator: string | null = null;
  let columns: string | null = null;
  let html = false;
  let offset = 0;
  let lineCount = 0;
  for (;;) {
    LINE_BREAK.lastIndex = offset;
    const found = LINE_BREAK.exec(text);
    const end = found ? found.index : text.length;
    const match = HEADER_LINE.exec(text.slice(offset, end));
    if (!match) {
      break;
    }
    const [, name = '', value = ''] = match;
    const key = name.toLowerCase();
    if (key === 'separator') {
      separator = SEPARATOR_NAMES[value.trim().toLowerCase()] ?? (value.length > 0 ? value : null);
    } else if (key === 'html') {
      html = value.trim().toLowerCase() === 'true';
    } else if (key === 'columns') {
      columns = value;
    } else if (key === 'deck') {
      notes.fixedDeck = value.trim() || null;
    } else if (key === 'deck column') {
      notes.deckColumn = columnNumber(value);
    } else if (key === 'notetype column' || key === 'guid column' || key === 'tags column') {
      const column = columnNumber(value);
      if (column !== null) {
        notes.reservedColumns.push(column);
      }
    }
    lineCount += 1;
    offset = found ? found.index + found[0].length : text.length;
    if (!found) {
      break;
    }
  }
  // The names are split once the separator is known: its line may come after them.
  if (columns !== null) {
    notes.columnNames = columns.split(separator ?? '\t').map((name) => name.trim());
  }
  return { notes, separator, html, lineCount, body: text.slice(offset) };
}

// Guessed on the first records without empty lines: counted in, a trailing empty line makes a
// two-column file look ragged and the guess fall back to a comma.
function guessDelimiter(body: string): string {
  return Papa.parse<string[]>(body, {
    delimitersToGuess: [',', '\t', ';', '|'],
    skipEmptyLines: 'greedy',
    preview: 20,
  }).meta.delimiter;
}

function problemReason(code: string): string {
  return code === 'MissingQuotes' ? 'a quoted field is never closed' : 'a quote is out of place';
}

/**
 * Splits decoded file text into records: CSV (RFC 4180), TSV, or a flashcard notes export with
 * its `#` header lines. The delimiter is the one the header names, or else guessed among comma,
 * tab, semicolon and pipe. Empty lines are left out; every record keeps the line it starts on.
 */
export function parseWordFile(text: string): ParsedFile {
  const header = readHeader(text);
  const result = Papa.parse<string[]>(header.body, {
    delimiter: header.separator ?? guessDelimiter(header.body),
    skipEmptyLines: false,
  });
  const failedRows = new Map<number, string>();
  for (const error of result.errors) {
    if (error.type === 'Quotes' && error.row !== undefined) {
      failedRows.set(error.row, problemReason(error.code));
    }
  }

  const rows: FileRow[] = [];
  const problems: FileProblem[] = [];
  let line = header.lineCount + 1;
  result.data.forEach((cells, index) => {
    const start = line;
    line += 1 + cells.reduce((count, cell) => count + lineBreaksIn(cell), 0);
    const reason = failedRows.get(index);
    if (reason) {
      problems.push({ line: start, reason });
    } else if (cells.some((cell) => cell !== '')) {
      rows.push({ line: start, cells: header.html ? cells.map(htmlText) : cells });
    }
  });
  return { rows, delimiter: result.meta.delimiter, notes: header.notes, problems };
}
