// WordNet's entries, as DICT servers send them and with their lines joined: each part of speech
// starts its numbered senses ("adj 1: … 2: … n 1: …"; WordNet 2 wrote a single sense as "n : …"),
// and a sense is a gloss, then examples in double quotes after "; ", then [syn: …] and [ant: …].

export interface Sense {
  /** Its part of speech and number as the entry gives them: "adj 1", "n 2", "n". */
  label: string;
  /** The gloss alone: "being present everywhere at once". */
  text: string;
}

const SENSE_START = /(?<=^|\s)(?:(n|v|adj|adv)\s+(\d+)?|(\d+)):\s/g;
const CROSS_REFERENCES = /\[(?:syn|ant):[^\]]*\]/g;

// The parts between top-level "; ", keeping any ";" inside a quoted example.
function clauses(text: string): string[] {
  const parts: string[] = [];
  let quoted = false;
  let start = 0;
  for (let at = 0; at < text.length; at += 1) {
    if (text[at] === '"') {
      quoted = !quoted;
    } else if (text[at] === ';' && !quoted) {
      parts.push(text.slice(start, at));
      start = at + 1;
    }
  }
  parts.push(text.slice(start));
  return parts.map((part) => part.trim()).filter((part) => part !== '');
}

function gloss(sense: string): string {
  const withoutReferences = sense.replace(CROSS_REFERENCES, ' ').replace(/\s+/g, ' ').trim();
  const glossClauses = clauses(withoutReferences).filter((clause) => !clause.startsWith('"'));
  return glossClauses.length > 0 ? glossClauses.join('; ') : withoutReferences;
}

/**
 * The senses of a WordNet entry (`whole`: its lines joined by single spaces, the headword line
 * left out), in its order; [] when the text is not shaped like one.
 */
export function wordnetSenses(whole: string): Sense[] {
  const starts: { at: number; textAt: number; label: string }[] = [];
  let partOfSpeech = '';
  let number = 0;
  let quotesBefore = 0;
  let countedTo = 0;
  for (const match of whole.matchAll(SENSE_START)) {
    const [text, pos, posNumber, laterNumber] = match;
    const at = match.index ?? 0;
    quotesBefore += whole.slice(countedTo, at).split('"').length - 1;
    countedTo = at;
    if (quotesBefore % 2 === 1) {
      continue; // inside an example
    }
    if (pos !== undefined && (posNumber === undefined || posNumber === '1')) {
      partOfSpeech = pos;
      number = posNumber === undefined ? 0 : 1;
    } else if (laterNumber !== undefined && number > 0 && Number(laterNumber) === number + 1) {
      number += 1;
    } else {
      continue; // a number and a colon inside the text
    }
    starts.push({ at, textAt: at + text.length, label: number > 0 ? `${partOfSpeech} ${number}` : partOfSpeech });
  }
  if (starts[0]?.at !== 0) {
    return [];
  }
  return starts
    .map((start, index) => ({
      label: start.label,
      text: gloss(whole.slice(start.textAt, starts[index + 1]?.at ?? whole.length)),
    }))
    .filter((sense) => sense.text !== '');
}
