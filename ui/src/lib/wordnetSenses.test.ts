import { describe, expect, it } from 'vitest';
import { meaningChoices } from './definitionText';

// Entries as dictd serves WordNet 3.0 (dict-wn), some cut short; the last one as WordNet 2 wrote it.
const ubiquitous = `ubiquitous
    adj 1: being present everywhere at once [syn: {omnipresent},
           {ubiquitous}]`;
const serendipity = `serendipity
    n 1: good luck in making unexpected and fortunate discoveries`;
const abbey = `abbey
    n 1: a church associated with a monastery or convent
    2: a convent ruled by an abbess
    3: a monastery ruled by an abbot`;
const bank = `bank
    n 1: sloping land (especially the slope beside a body of water);
         "they pulled the canoe up on the bank"; "he sat on the bank
         of the river and watched the currents"
    2: a financial institution that accepts deposits and channels
       the money into lending activities; "he cashed a check at the
       bank"; "that bank holds the mortgage on my home" [syn:
       {depository financial institution}, {bank}, {banking
       concern}, {banking company}]
    v 1: tip laterally; "the pilot had to bank the aircraft"
    2: put into a bank account; "She deposits her paycheck every
       month" [syn: {deposit}, {bank}] [ant: {draw}, {draw off},
       {take out}, {withdraw}]`;
const present = `present
    adj 1: temporal sense; intermediate between past and future; now
           existing or happening or in consideration; "the present
           leader"; "articles for present use"; "the present topic";
           "the present system"; "present observations" [ant:
           {future}, {past}]
    2: being or existing in a specified place; "the murderer is
       present in this room"; "present at the wedding"; "present at
       the creation" [ant: {absent}]`;
const good = `good
    adv 1: (often used as a combining form) in a good or proper or
           satisfactory manner or to a high standard (\`good' is a
           nonstandard dialectal variant for \`well'); "the children
           behaved well" [syn: {well}, {good}] [ant: {badly}, {ill},
           {poorly}]`;
const hood = `hood
    n 1: (slang) a neighborhood; "a ratio of 2: 1; or so"
    2: a tubular attachment used to keep stray light out of the lens
       of a camera [syn: {hood}, {lens hood}]`;
const wordnet2 = `serendipity
    n : good {luck} in making unexpected and fortunate discoveries
        [syn: {fortune}]`;

describe('WordNet entries', () => {
  it.each([
    ['a single sense with synonyms', 'ubiquitous', ubiquitous, [['adj 1', 'being present everywhere at once']]],
    ['a single sense alone', 'serendipity', serendipity, [['n 1', 'good luck in making unexpected and fortunate discoveries']]],
    [
      'numbered senses',
      'abbey',
      abbey,
      [
        ['n 1', 'a church associated with a monastery or convent'],
        ['n 2', 'a convent ruled by an abbess'],
        ['n 3', 'a monastery ruled by an abbot'],
      ],
    ],
    [
      'examples, synonyms and antonyms over continued lines, and a second part of speech',
      'bank',
      bank,
      [
        ['n 1', 'sloping land (especially the slope beside a body of water)'],
        ['n 2', 'a financial institution that accepts deposits and channels the money into lending activities'],
        ['v 1', 'tip laterally'],
        ["v 2", "put into a bank account"],
      ],
    ],
    [
      'a gloss of several clauses keeps them',
      'present',
      present,
      [
        ['adj 1', 'temporal sense; intermediate between past and future; now existing or happening or in consideration'],
        ['adj 2', 'being or existing in a specified place'],
      ],
    ],
    [
      'quotes and brackets of the gloss itself stay',
      'good',
      good,
      [
        [
          'adv 1',
          "(often used as a combining form) in a good or proper or satisfactory manner or to a high standard (`good' is a nonstandard dialectal variant for `well')",
        ],
      ],
    ],
    [
      'a number and a colon inside an example start no sense',
      'hood',
      hood,
      [
        ['n 1', '(slang) a neighborhood'],
        ['n 2', 'a tubular attachment used to keep stray light out of the lens of a camera'],
      ],
    ],
    ['a WordNet 2 single sense', 'serendipity', wordnet2, [['n', 'good luck in making unexpected and fortunate discoveries']]],
  ])('%s', (_name, word, definition, senses) => {
    const choices = meaningChoices(word, definition);
    expect(choices.senses.map((sense) => [sense.label, sense.text])).toEqual(senses);
    expect(choices.firstSense).toBeNull();
  });

  it('keeps the whole entry, on one line without braces, as the other choice', () => {
    expect(meaningChoices('ubiquitous', ubiquitous).whole).toBe(
      'adj 1: being present everywhere at once [syn: omnipresent, ubiquitous]',
    );
  });

  it.each([
    ['a definition without parts of speech', 'a small restaurant'],
    ['senses that do not start the text', 'see also: 1: one 2: two'],
    ['a bilingual dictionary', 'Kaffee; Café'],
  ])('%s is no WordNet entry', (_name, definition) => {
    expect(meaningChoices('word', `word\n${definition}`).senses).toEqual([]);
  });
});
