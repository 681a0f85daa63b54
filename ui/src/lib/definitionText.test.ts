import { describe, expect, it } from 'vitest';
import { meaningChoices } from './definitionText';

const wordnetBank = `bank
     n 1: sloping land (especially the slope beside a body of water)
          "they pulled the canoe up on the bank"
     2: a financial institution that accepts deposits and channels
        the money into lending activities
     3: a long ridge or pile`;

describe('meaningChoices', () => {
  it.each([
    ['a short definition is offered whole, without its headword line', 'café', 'café\na small restaurant', 'a small restaurant', null],
    ['a headword line with a pronunciation goes too', 'cat', 'cat /kæt/\nKatze', 'Katze', null],
    ['a one-line definition keeps its only line', 'x', 'x marks the spot', 'x marks the spot', null],
    [
      'cross-references lose their braces',
      'serendipity',
      'serendipity\n    n : good {luck} in making\n        discoveries [syn: {fortune}]',
      'n : good luck in making discoveries [syn: fortune]',
      null,
    ],
    [
      'numbered senses give the first one',
      'bank',
      wordnetBank,
      'n 1: sloping land (especially the slope beside a body of water) "they pulled the canoe up on the bank" 2: a financial institution that accepts deposits and channels the money into lending activities 3: a long ridge or pile',
      'sloping land (especially the slope beside a body of water) "they pulled the canoe up on the bank"',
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
    expect(meaningChoices(word, definition)).toEqual({ whole, firstSense });
  });
});
