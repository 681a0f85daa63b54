import { useEffect, useId, useState, type SubmitEvent } from 'react';
import { toast } from 'react-toastify/unstyled';
import type { TopicLanguage } from '../../lib/bridge';
import { Button } from '../controls/Button';
import { COMMON_LANGUAGES, languageName } from './languageName';
import { saveTopicLanguage, topicLanguages } from './topicLanguages';

// The select's entry for typing a tag of one's own; no BCP 47 tag starts with "*".
const OTHER = '*other';

const byName = (a: string, b: string) => languageName(a).localeCompare(languageName(b));

function noChoiceLabel(entry: TopicLanguage | null): string {
  return entry?.guessed && entry.language ? `${languageName(entry.language)} (guessed)` : 'Default voice';
}

/** The language a topic's words are said in: one of the common ones, a tag typed in, or none (a guess or the default voice). */
export function TopicLanguageField({ topic }: { topic: string }) {
  const [entry, setEntry] = useState<TopicLanguage | null>(null);
  const [loaded, setLoaded] = useState(false);
  const [typing, setTyping] = useState(false);
  const [typed, setTyped] = useState('');
  const [saving, setSaving] = useState(false);
  const selectId = useId();

  useEffect(() => {
    let current = true;
    topicLanguages().then(
      (list) => {
        if (current) {
          setEntry(list.find((found) => found.topic === topic) ?? null);
          setLoaded(true);
        }
      },
      (error: unknown) => console.error('Failed to read the topic languages:', error),
    );
    return () => {
      current = false;
    };
  }, [topic]);

  const own = entry && !entry.guessed ? (entry.language ?? '') : '';
  const choices = [...COMMON_LANGUAGES];
  if (own && !choices.includes(own)) {
    choices.push(own);
  }
  choices.sort(byName);

  const save = async (language: string | null) => {
    setSaving(true);
    try {
      const list = await saveTopicLanguage(topic, language);
      setEntry(list.find((found) => found.topic === topic) ?? null);
      setTyping(false);
      setTyped('');
    } catch (error: unknown) {
      toast.error(`Could not set the language of "${topic}": ${String(error)}`);
    } finally {
      setSaving(false);
    }
  };

  const handleTyped = (event: SubmitEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (typed.trim()) {
      void save(typed.trim());
    }
  };

  return (
    <form className="flex flex-wrap items-center gap-2" onSubmit={handleTyped}>
      <label htmlFor={selectId} className="text-sm font-semibold">
        Language
      </label>
      <select
        id={selectId}
        className="select select-bordered select-sm"
        value={typing ? OTHER : own}
        disabled={!loaded || saving}
        onChange={(event) => {
          if (event.target.value === OTHER) {
            setTyping(true);
          } else {
            setTyping(false);
            void save(event.target.value || null);
          }
        }}
      >
        <option value="">{noChoiceLabel(entry)}</option>
        {choices.map((tag) => (
          <option key={tag} value={tag}>
            {languageName(tag) === tag ? tag : `${languageName(tag)} (${tag})`}
          </option>
        ))}
        <option value={OTHER}>Other (a BCP 47 tag)…</option>
      </select>
      {typing && (
        <>
          <input
            className="input input-bordered input-sm w-32"
            aria-label="Language tag"
            placeholder="de-AT"
            value={typed}
            disabled={saving}
            autoFocus
            onChange={(event) => setTyped(event.target.value)}
          />
          <Button type="submit" size="sm" disabled={saving || !typed.trim()}>
            Save Language
          </Button>
        </>
      )}
    </form>
  );
}
