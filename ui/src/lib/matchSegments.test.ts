import { describe, expect, it } from 'vitest';
import { matchSegments } from './matchSegments';

// The matched runs of `text`, in order.
const marked = (text: string, query: string) =>
  matchSegments(text, query)
    .filter((segment) => segment.matched)
    .map((segment) => segment.text);

describe('matchSegments', () => {
  it.each([
    { text: 'Café au lait', query: 'CAFE', expected: ['Café'] },
    { text: 'être', query: 'etr', expected: ['êtr'] },
    { text: 'Straße', query: 'strasse', expected: ['Straße'] },
    { text: 'σοφία', query: 'ΣΟΦΙΑ', expected: ['σοφία'] },
    { text: 'שָׁלוֹם', query: 'שלום', expected: ['שָׁלוֹם'] },
    { text: '日本語の本', query: '本', expected: ['本', '本'] },
    { text: 'apple 🍎 pie', query: '🍎', expected: ['🍎'] },
    // Latin query words match at the start of a word only, every query word on its own.
    { text: 'a happy accident', query: 'acc hap', expected: ['hap', 'acc'] },
    { text: 'rerun the run', query: 'run', expected: ['run'] },
    { text: 'C++ (language)', query: '"lang*', expected: ['lang'] },
    { text: 'nothing here', query: '( - *', expected: [] },
  ])('marks $expected in "$text" for "$query"', ({ text, query, expected }) => {
    expect(marked(text, query)).toEqual(expected);
  });

  it('keeps every character of the text, in order', () => {
    const text = 'İstanbul, Ça va? 👩‍💻 日本語';
    expect(
      matchSegments(text, 'istanbul ca 本')
        .map((segment) => segment.text)
        .join(''),
    ).toBe(text);
  });
});
