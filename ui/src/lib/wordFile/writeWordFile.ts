import Papa from 'papaparse';
import type { Word } from '../bridge';

export type FileFormat = 'csv' | 'tsv';

export const FILE_TYPES: Record<FileFormat, { delimiter: string; mime: string }> = {
  csv: { delimiter: ',', mime: 'text/csv' },
  tsv: { delimiter: '\t', mime: 'text/tab-separated-values' },
};

/**
 * The words as a file with a header row word, meaning, topic. Fields holding the delimiter,
 * quotes or line breaks are quoted (RFC 4180, in TSV too), so reading the file back gives the
 * same text. A byte order mark leads, so spreadsheet programs read it as UTF-8.
 */
export function writeWordFile(words: readonly Word[], format: FileFormat): string {
  return (
    '\ufeff' +
    Papa.unparse(
      {
        fields: ['word', 'meaning', 'topic'],
        data: words.map((word) => [word.word, word.meaning, word.topic]),
      },
      { delimiter: FILE_TYPES[format].delimiter, newline: '\r\n' },
    )
  );
}
