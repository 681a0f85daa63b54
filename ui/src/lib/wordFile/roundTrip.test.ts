import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { Word } from '../bridge';
import { decodeFileText } from './decodeFileText';
import { guessMapping, mapRows, type ImportRow } from './mapColumns';
import { parseWordFile } from './parseWordFile';
import { writeWordFile, type FileFormat } from './writeWordFile';

// Pieces that trip up delimited text: delimiters, quotes, line breaks, a leading '#' or '=',
// HTML-looking text, emoji, combining marks and right-to-left scripts.
const awkward = fc.constantFrom(
  ',',
  '\t',
  ';',
  '|',
  '"',
  '""',
  "'",
  '\n',
  '\r\n',
  '\r',
  ' ',
  '#separator:tab',
  '=1+1',
  '<br>',
  '&amp;',
  '👩‍👩‍👧',
  '🕊️',
  'é',
  'e\u0301',
  'שלום',
  'مرحبا',
  '\u200f',
  'word',
  'x',
);
const text = fc.array(fc.oneof(awkward, fc.string({ maxLength: 3 })), { minLength: 1, maxLength: 6 }).map((parts) =>
  parts.join('').trim(),
);
// As stored: trimmed (the core trims every field), a word and a topic never empty.
const storedWord = fc.record({ word: text, meaning: text, topic: text }).filter((w) => w.word !== '' && w.topic !== '');

const asWord = (row: ImportRow, id: number): Word => ({
  id,
  ...row,
  times_shown: 0,
  last_shown: null,
  created_at: '2026-01-01 00:00:00',
});

const key = (row: ImportRow) => JSON.stringify([row.word, row.meaning, row.topic]);

function readBack(file: string): ImportRow[] {
  const decoded = decodeFileText(new TextEncoder().encode(file));
  if (!decoded.ok) {
    throw new Error(decoded.reason);
  }
  const parsed = parseWordFile(decoded.text);
  const mapped = mapRows(parsed, guessMapping(parsed));
  expect(mapped.unusable).toEqual([]);
  return mapped.rows;
}

describe('export then import', () => {
  it.each<FileFormat>(['csv', 'tsv'])('gives back the same words through %s', (format) => {
    fc.assert(
      fc.property(fc.array(storedWord, { minLength: 1, maxLength: 30 }), (rows) => {
        const file = writeWordFile(rows.map(asWord), format);
        expect(new Set(readBack(file).map(key))).toEqual(new Set(rows.map(key)));
      }),
      { numRuns: 300 },
    );
  });
});
