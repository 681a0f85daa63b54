import { describe, expect, it } from 'vitest';
import { decodeFileText, NOT_TEXT } from './decodeFileText';
import { guessMapping, mapRows, type ImportRow } from './mapColumns';
import type { FileProblem } from './parseWordFile';
import { parseWordFile } from './parseWordFile';

const utf8 = (text: string) => new TextEncoder().encode(text);

function utf16(text: string, littleEndian: boolean): Uint8Array {
  const bytes = new Uint8Array(2 + text.length * 2);
  const view = new DataView(bytes.buffer);
  view.setUint16(0, 0xfeff, littleEndian);
  for (let i = 0; i < text.length; i += 1) {
    view.setUint16(2 + i * 2, text.charCodeAt(i), littleEndian);
  }
  return bytes;
}

const row = (word: string, meaning: string, topic = 'general'): ImportRow => ({ word, meaning, topic });

// What the import dialog would send and list for a file, with the guessed column mapping.
function read(bytes: Uint8Array): { rows: ImportRow[]; unusable: FileProblem[] } | string {
  const decoded = decodeFileText(bytes);
  if (!decoded.ok) {
    return decoded.reason;
  }
  const file = parseWordFile(decoded.text);
  return mapRows(file, guessMapping(file));
}

describe('reading a word file', () => {
  it.each([
    {
      name: 'CSV with a header row, LF',
      bytes: utf8('word,meaning,topic\nchat,cat,animals\nchien,dog,animals\n'),
      rows: [row('chat', 'cat', 'animals'), row('chien', 'dog', 'animals')],
    },
    {
      name: 'CSV in another column order, named by its header',
      bytes: utf8('Topic,Meaning,Word\r\nanimals,cat,chat\r\n'),
      rows: [row('chat', 'cat', 'animals')],
    },
    {
      name: 'CSV, CRLF, quoted fields with delimiters, quotes and line breaks',
      bytes: utf8('word,meaning\r\n"a, b","one\r\ntwo ""quoted"""\r\n"x\ny",z\r\nlast,one\r\n'),
      rows: [row('a, b', 'one\r\ntwo "quoted"'), row('x\ny', 'z'), row('last', 'one')],
    },
    {
      name: 'TSV without a header',
      bytes: utf8('chat\tcat\nchien\tdog'),
      rows: [row('chat', 'cat'), row('chien', 'dog')],
    },
    {
      name: 'semicolon-separated',
      bytes: utf8('chat;cat, a pet\nchien;dog'),
      rows: [row('chat', 'cat, a pet'), row('chien', 'dog')],
    },
    {
      name: 'UTF-8 with a byte order mark',
      bytes: utf8('\ufeffword,meaning\nétoile,star\n'),
      rows: [row('étoile', 'star')],
    },
    {
      name: 'UTF-16 little-endian with a byte order mark',
      bytes: utf16('word\tmeaning\r\nשלום\tpeace 🕊️\r\n', true),
      rows: [row('שלום', 'peace 🕊️')],
    },
    {
      name: 'UTF-16 big-endian with a byte order mark',
      bytes: utf16('猫,cat\n', false),
      rows: [row('猫', 'cat')],
    },
    {
      name: 'flashcard notes export with HTML and a deck column',
      bytes: utf8(
        '#separator:tab\n#html:true\n#notetype column:1\n#deck column:2\n' +
          'Basic\tFrench\tbon<br>jour\thello &amp; <b>hi</b> &lt;3\n' +
          'Basic\tFrench\tchat\t<div>cat</div>\n',
      ),
      rows: [row('bon\njour', 'hello & hi <3', 'French'), row('chat', 'cat', 'French')],
    },
    {
      name: 'flashcard notes export with named columns, a fixed deck and no HTML',
      bytes: utf8('#separator:Semicolon\n#html:false\n#deck:Spanish\n#columns:Back;Front\ndog;perro <b>\n'),
      rows: [row('perro <b>', 'dog', 'Spanish')],
    },
    {
      name: 'ragged rows and empty lines',
      bytes: utf8('a,1\n\nb\n,2\nc,3,extra\n\n'),
      rows: [row('a', '1'), row('b', ''), row('c', '3')],
      unusable: [{ line: 4, reason: 'no word' }],
    },
    {
      name: 'a quoted field that is never closed',
      bytes: utf8('a,1\n"b,2\nc,3\n'),
      rows: [row('a', '1')],
      unusable: [{ line: 2, reason: 'a quoted field is never closed' }],
    },
    {
      name: 'white space around fields, a blank word and an empty file',
      bytes: utf8(' \t a \t, b \n \u3000,c\n'),
      rows: [row('a', 'b')],
      unusable: [{ line: 2, reason: 'no word' }],
    },
    { name: 'an empty file', bytes: utf8(''), rows: [] },
  ])('$name', ({ bytes, rows, unusable = [] }) => {
    expect(read(bytes)).toEqual({ rows, unusable });
  });

  it.each([
    { name: 'a PNG image', bytes: new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]) },
    { name: 'Latin-1 text that is not UTF-8', bytes: new Uint8Array([0x63, 0x61, 0x66, 0xe9, 0x2c, 0x78]) },
    { name: 'text with NUL bytes', bytes: utf8('a\u0000b,c') },
  ])('refuses $name as not text', ({ bytes }) => {
    expect(read(bytes)).toBe(NOT_TEXT);
  });

  it('counts lines across quoted line breaks when naming unusable ones', () => {
    const file = parseWordFile('"one\ntwo",x\n,no word\n"three\r\nfour\r\nfive",y\n,again\n');
    expect(mapRows(file, guessMapping(file)).unusable).toEqual([
      { line: 3, reason: 'no word' },
      { line: 7, reason: 'no word' },
    ]);
  });
});
