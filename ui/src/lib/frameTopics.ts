import type { Topic } from './bridge';

// The shell hands the words page's topics over with the page itself (as `get_topics` answers them,
// in a `<script type="application/json" id="frame-topics">` of index.html), so the first frame can
// draw them before the script has loaded and the live page starts from them. Both functions below
// are also inlined into index.html as they are (see vite.config.ts): they use nothing from outside
// themselves.

/** The topics handed with the page, or null when there are none or they do not read as topics. */
export function readHandedTopics(doc: Document): Topic[] | null {
  const text = doc.getElementById('frame-topics')?.textContent;
  if (!text) {
    return null;
  }
  try {
    const topics: unknown = JSON.parse(text);
    const isTopic = (item: unknown): item is Topic => {
      const topic = item as Partial<Topic> | null;
      return (
        typeof topic === 'object' &&
        topic !== null &&
        Number.isSafeInteger(topic.id) &&
        typeof topic.topic === 'string' &&
        typeof topic.is_active === 'boolean'
      );
    };
    return Array.isArray(topics) && topics.length > 0 && topics.every(isTopic) ? topics : null;
  } catch {
    return null;
  }
}

/**
 * Puts `topics` into the first frame in place of its "Loading topics…" line: copies of the topic
 * list's own markup (the `frame-topic-list` template, rendered with one placeholder topic) with each
 * topic's name, link and stored switch state set through the DOM, never parsed as markup.
 */
export function fillFrameTopics(doc: Document, topics: Topic[] | null): void {
  const loading = doc.querySelector('[data-frame] [data-topics-loading]');
  const template = doc.getElementById('frame-topic-list');
  const list = template instanceof HTMLTemplateElement ? template.content.firstElementChild : null;
  const placeholder = list?.firstElementChild;
  if (!topics || !loading || !list || !placeholder) {
    return;
  }
  const filled = list.cloneNode(false) as Element;
  for (const topic of topics) {
    const card = placeholder.cloneNode(true) as Element;
    const link = card.querySelector('a');
    const toggle = card.querySelector('input');
    if (!link || !toggle) {
      return;
    }
    link.textContent = topic.topic;
    link.setAttribute('href', `/wordbook/${topic.id}`);
    toggle.setAttribute('aria-label', topic.topic);
    toggle.defaultChecked = topic.is_active;
    filled.append(card);
  }
  loading.replaceWith(filled);
}

/**
 * The handed topics, for the words page's first render after the frame; none once
 * `forgetHandedTopics` has run, so a later visit to the page does not start from topics that may
 * be old by then.
 */
export function handedTopics(): Topic[] | null {
  // The build prerenders the page without a document: the frame starts from no topics.
  return typeof document === 'undefined' ? null : readHandedTopics(document);
}

export function forgetHandedTopics(): void {
  document.getElementById('frame-topics')?.remove();
}
