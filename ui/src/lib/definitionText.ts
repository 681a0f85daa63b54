// Turns a dictionary's definition (plain text laid out for a terminal) into texts for the
// one-line Meaning field.
import { wordnetSenses, type Sense } from './wordnetSenses';

/** A definition longer than this is also offered as its first sense. */
export const LONG_DEFINITION = 100;

export interface MeaningChoices {
  whole: string;
  /** The senses' texts alone, when the definition is a WordNet entry. */
  senses: Sense[];
  /** Else the first sense alone, when the definition is long and has more than one. */
  firstSense: string | null;
}

// Blanks as one space, and cross-references ("{luck}", as WordNet and GCIDE mark them) as plain words.
const collapse = (text: string): string =>
  text
    .replace(/\{([^{}]*)\}/g, '$1')
    .replace(/\s+/g, ' ')
    .trim();

// Dictionaries repeat the headword (sometimes with its pronunciation) on the first line.
function withoutHeadword(word: string, lines: string[]): string[] {
  const first = lines[0]?.trim().toLowerCase() ?? '';
  const headword = word.trim().toLowerCase();
  return lines.length > 1 && headword !== '' && first.startsWith(headword) ? lines.slice(1) : lines;
}

// "n 1: luck 2: chance" gives "luck"; else the first paragraph; else the first clause.
function firstSenseOf(lines: string[], whole: string): string {
  const numbered = /(?:^|\s)1:\s*(.*?)(?=\s+\d+:\s|$)/s.exec(whole);
  if (numbered?.[1]) {
    return collapse(numbered[1]);
  }
  const paragraph = collapse(lines.join('\n').trim().split(/\n\s*\n/)[0] ?? '');
  if (paragraph !== whole) {
    return paragraph;
  }
  return collapse(whole.split(/;\s/)[0] ?? whole);
}

export function meaningChoices(word: string, definition: string): MeaningChoices {
  const lines = withoutHeadword(word, definition.split('\n'));
  const whole = collapse(lines.join('\n'));
  const senses = wordnetSenses(whole);
  if (senses.length > 0 || whole.length <= LONG_DEFINITION) {
    return { whole, senses, firstSense: null };
  }
  const sense = firstSenseOf(lines, whole);
  return { whole, senses, firstSense: sense !== '' && sense !== whole ? sense : null };
}
