import { describe, expect, it } from 'vitest';
import { meaningChoices } from './definitionText';

describe('meaningChoices of other dictionaries', () => {
  it.each([
    ['a short definition is offered whole, without its headword line', 'café', 'café\na small restaurant', 'a small restaurant', null],
    ['a headword line with a pronunciation goes too', 'cat', 'cat /kæt/\nKatze', 'Katze', null],
    ['a one-line definition keeps its only line', 'x', 'x marks the spot', 'x marks the spot', null],
    [
      'cross-references lose their braces',
      'serendipity',
      'serendipity\n    good {luck} in making\n        discoveries',
      'good luck in making discoveries',
      null,
    ],
    [
      'numbered senses give the first one',
      'w',
      'w\n 1: the first sense, said at some length here\n 2: the second sense, which makes the whole definition long enough to cut',
      '1: the first sense, said at some length here 2: the second sense, which makes the whole definition long enough to cut',
      'the first sense, said at some length here',
    ],
    [
      'paragraphs give the first one',
      'w',
      `w\nThe first paragraph, which is on its own quite short.\n\nA second paragraph that makes the whole definition long enough to offer a part.`,
      'The first paragraph, which is on its own quite short. A second paragraph that makes the whole definition long enough to offer a part.',
      'The first paragraph, which is on its own quite short.',
    ],
    [
      'one long paragraph gives its first clause',
      'w',
      'w\nthe first clause; and then a long tail of further explanation that goes on and on well past the limit',
      'the first clause; and then a long tail of further explanation that goes on and on well past the limit',
      'the first clause',
    ],
  ])('%s', (_name, word, definition, whole, firstSense) => {
    expect(meaningChoices(word, definition)).toEqual({ whole, senses: [], firstSense });
  });
});
