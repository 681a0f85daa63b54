// The text of one field of a notes export written with #html:true: a line break tag becomes a
// line break, every other tag is dropped and character references are decoded. DOMParser builds
// an inert document: nothing in it runs or loads.

const LINE_BREAK_TAG = /<br\s*\/?>/gi;

export function htmlText(html: string): string {
  if (!html.includes('<') && !html.includes('&')) {
    return html;
  }
  const document = new DOMParser().parseFromString(html.replace(LINE_BREAK_TAG, '\n'), 'text/html');
  return document.body.textContent;
}
