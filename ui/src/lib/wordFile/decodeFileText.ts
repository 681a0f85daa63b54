// Turns the bytes of a chosen file into text: UTF-8 with or without a byte order mark, or
// UTF-16 (either byte order) with one. Anything else is refused rather than shown garbled.

export type DecodedText = { ok: true; text: string } | { ok: false; reason: string };

export const NOT_TEXT = 'This file is not a text file (UTF-8, or UTF-16 with a byte order mark).';

function encodingOf(bytes: Uint8Array): { label: string; bomLength: number } {
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) {
    return { label: 'utf-8', bomLength: 3 };
  }
  if (bytes[0] === 0xff && bytes[1] === 0xfe) {
    return { label: 'utf-16le', bomLength: 2 };
  }
  if (bytes[0] === 0xfe && bytes[1] === 0xff) {
    return { label: 'utf-16be', bomLength: 2 };
  }
  return { label: 'utf-8', bomLength: 0 };
}

export function decodeFileText(bytes: Uint8Array): DecodedText {
  const { label, bomLength } = encodingOf(bytes);
  let text: string;
  try {
    text = new TextDecoder(label, { fatal: true, ignoreBOM: true }).decode(bytes.subarray(bomLength));
  } catch {
    return { ok: false, reason: NOT_TEXT };
  }
  // Valid UTF-8 can still be binary (images start with a few ASCII bytes); text has no NULs.
  if (text.includes('\u0000')) {
    return { ok: false, reason: NOT_TEXT };
  }
  return { ok: true, text };
}
