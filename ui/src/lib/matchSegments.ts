// Which parts of a found word's text the search query matched, for highlighting. The core
// compares text case- and accent-blind; this compares the same way closely enough to show where:
// each character is folded on its own (upper- then lower-cased, so "ß" becomes "ss", then
// decomposed without its combining marks) and the folded text keeps, per UTF-16 unit, the
// character it came from.

export interface Segment {
  text: string;
  matched: boolean;
}

// Scripts written without spaces and symbols (emoji) match inside a word; other query words
// match at the start of one, as in the core.
const matchesAnywhere = /^[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Thai}\p{Script=Lao}\p{Script=Khmer}\p{Script=Myanmar}\p{Script=Yi}\p{S}]/u;
const wordCharacter = /[\p{L}\p{N}\p{M}]/u;
const queryTokens = /[\p{L}\p{N}\p{M}]+|[^\p{L}\p{N}\p{M}\s\p{P}\p{Cc}\p{Cf}\p{ASCII}]/gu;

function foldCharacter(character: string): string {
  return character.toUpperCase().toLowerCase().normalize('NFD').replace(/\p{Mn}/gu, '');
}

// The folded text, the character each of its units came from, and which characters folded to
// nothing (combining marks, which belong to the character before them).
function folded(text: string): { folded: string; origin: number[]; vanished: boolean[] } {
  let result = '';
  const origin: number[] = [];
  const vanished: boolean[] = [];
  Array.from(text).forEach((character, index) => {
    const piece = foldCharacter(character);
    vanished.push(piece === '');
    result += piece;
    for (let unit = 0; unit < piece.length; unit += 1) {
      origin.push(index);
    }
  });
  return { folded: result, origin, vanished };
}

/** The query's tokens as the text is searched for them: folded, punctuation and blanks dropped. */
export function foldedQueryTokens(query: string): string[] {
  return Array.from(folded(query).folded.matchAll(queryTokens), (match) => match[0]);
}

/** `text` cut into runs that the query matched and runs it did not, in order. */
export function matchSegments(text: string, query: string): Segment[] {
  const characters = Array.from(text);
  const { folded: foldedText, origin, vanished } = folded(text);
  const marked = new Array<boolean>(characters.length).fill(false);
  for (const token of foldedQueryTokens(query)) {
    const anywhere = matchesAnywhere.test(token);
    for (let at = foldedText.indexOf(token); at !== -1; at = foldedText.indexOf(token, at + 1)) {
      const startsWord = at === 0 || !wordCharacter.test(foldedText.charAt(at - 1));
      if (!anywhere && !startsWord) {
        continue;
      }
      for (const source of origin.slice(at, at + token.length)) {
        marked[source] = true;
      }
    }
  }
  const segments: Segment[] = [];
  characters.forEach((character, index) => {
    if (vanished[index] === true && index > 0) {
      marked[index] = marked[index - 1] === true;
    }
    const matched = marked[index] === true;
    const last = segments.at(-1);
    if (last?.matched === matched) {
      last.text += character;
    } else {
      segments.push({ text: character, matched });
    }
  });
  return segments;
}
