import { getTopicLanguages, setTopicLanguage, type TopicLanguage } from '../../lib/bridge';

// Asked once for the page, on first use: a page that never speaks never asks.
let known: Promise<TopicLanguage[]> | null = null;

function load(): Promise<TopicLanguage[]> {
  const asked = getTopicLanguages();
  known = asked;
  // A failed answer is not kept: the next word asks again.
  asked.catch(() => {
    if (known === asked) {
      known = null;
    }
  });
  return asked;
}

/** Every topic's language, from the page's copy. */
export function topicLanguages(): Promise<TopicLanguage[]> {
  return known ?? load();
}

/**
 * The language to say a word of `topic` in. A topic the page's copy does not know (added since)
 * is asked for again once; one the core does not know either has none.
 */
export async function languageOfTopic(topic: string): Promise<string | null> {
  const find = (list: TopicLanguage[]) => list.find((entry) => entry.topic === topic);
  const found = find(await topicLanguages()) ?? find(await load());
  return found?.language ?? null;
}

/** Saves a topic's own language and renews the page's copy, since the guesses may change with it. */
export async function saveTopicLanguage(topic: string, language: string | null): Promise<TopicLanguage[]> {
  await setTopicLanguage(topic, language);
  return load();
}
