import { useCallback, useEffect, useState, type SubmitEvent } from 'react';
import { toast } from 'react-toastify/unstyled';
import { Button } from '../components/controls/Button';
import { ShowWordNowButton } from '../components/settings/ShowWordNowButton';
import { ExportWordsButton } from '../components/transfer/ExportWordsButton';
import { ImportWordsButton } from '../components/transfer/ImportWordsButton';
import { IncomingWord } from '../components/words/IncomingWord';
import { MeaningField } from '../components/words/MeaningField';
import { TextInput } from '../components/controls/TextInput';
import { TopicList } from '../components/words/TopicList';
import { addWord, getStats, getTopics, onWordsChanged, toggleTopic, type Topic, type TopicStats } from '../lib/bridge';
import { markDueCountStale } from '../lib/dueCount';
import { forgetHandedTopics, handedTopics } from '../lib/frameTopics';
import { useCoreEvent } from '../lib/useCoreEvent';
import { usePageDraft } from '../lib/usePageDraft';

const DEFAULT_TOPIC = 'general';

export function WordsPage() {
  const [word, setWord] = usePageDraft('addWord.word', '');
  const [meaning, setMeaning] = usePageDraft('addWord.meaning', '');
  const [topic, setTopic] = usePageDraft('addWord.topic', DEFAULT_TOPIC);
  // null until the core has answered: only then is an empty list known to be empty. The first
  // render after the frame starts from the topics handed with the page, as the frame drew them.
  const [topics, setTopics] = useState<Topic[] | null>(handedTopics);
  const [topicCounts, setTopicCounts] = useState<Map<number, TopicStats>>(new Map());
  const [adding, setAdding] = useState(false);
  const [meaningFocus, setMeaningFocus] = useState(0);

  const loadTopics = useCallback(() => {
    getTopics().then(setTopics, (error: unknown) => console.error('Failed to fetch topics:', error));
    getStats(1).then(
      (stats) => setTopicCounts(new Map(stats.topics.map((counts) => [counts.id, counts]))),
      (error: unknown) => console.error('Failed to count the words of the topics:', error),
    );
  }, []);

  useEffect(forgetHandedTopics, []);
  useEffect(loadTopics, [loadTopics]);
  useCoreEvent(onWordsChanged, loadTopics);

  const handleSubmit = async (event: SubmitEvent<HTMLFormElement>) => {
    event.preventDefault();
    const trimmedWord = word.trim();
    const trimmedMeaning = meaning.trim();
    if (!trimmedWord || !trimmedMeaning) {
      return;
    }
    setAdding(true);
    try {
      await addWord(trimmedWord, trimmedMeaning, topic.trim() || DEFAULT_TOPIC);
      setWord('');
      setMeaning('');
      loadTopics();
    } catch (error: unknown) {
      console.error('Failed to add word:', error);
      toast.error('Failed to add word');
    } finally {
      setAdding(false);
    }
  };

  // The switch shows only the stored state, so a failed toggle leaves it where it was.
  const handleToggle = async (name: string) => {
    try {
      await toggleTopic(name);
      setTopics((current) => current?.map((t) => (t.topic === name ? { ...t, is_active: !t.is_active } : t)) ?? null);
      markDueCountStale();
    } catch (error: unknown) {
      console.error('Failed to toggle topic:', error);
    }
  };

  return (
    <div className="flex flex-col gap-8">
      <h1 className="text-2xl font-bold">Words</h1>
      <section className="card bg-base-200 shadow-sm">
        <div className="card-body">
          <h2 className="card-title text-lg font-semibold">Add a Word</h2>
          <IncomingWord
            current={word}
            onAccept={(incoming) => {
              setWord(incoming);
              setMeaningFocus((count) => count + 1);
            }}
            onKeep={() => setMeaningFocus((count) => count + 1)}
          />
          <form className="flex flex-col gap-4" onSubmit={(event) => void handleSubmit(event)}>
            {/* Meaning gets the room of two: it holds longer texts, and its "Look up" button shares its row. */}
            <div className="grid grid-cols-1 gap-4 md:grid-cols-[1fr_2fr_1fr]">
              <TextInput
                label="Word"
                placeholder="e.g. hello"
                required
                value={word}
                onChange={(event) => setWord(event.target.value)}
              />
              <MeaningField
                word={word}
                placeholder="e.g. bonjour"
                required
                value={meaning}
                onChange={setMeaning}
                focusSignal={meaningFocus}
              />
              <TextInput
                label="Topic"
                placeholder={DEFAULT_TOPIC}
                value={topic}
                onChange={(event) => setTopic(event.target.value)}
              />
            </div>
            <div>
              <Button type="submit" variant="primary" disabled={adding}>
                {adding ? 'Adding...' : 'Add Word'}
              </Button>
            </div>
          </form>
        </div>
      </section>

      <section>
        <h2 className="mb-4 text-xl font-bold">Topics</h2>
        <div className="mb-4 flex flex-wrap items-center gap-2">
          <ShowWordNowButton topics={topics} />
          <ImportWordsButton onImported={loadTopics} />
          <ExportWordsButton />
        </div>
        {topics === null ? (
          <p className="text-base-content/80" data-topics-loading>
            Loading topics…
          </p>
        ) : topics.length === 0 ? (
          <p className="text-base-content/80">No topics yet. Add a word to create your first topic.</p>
        ) : (
          <TopicList topics={topics} counts={topicCounts} onToggle={(name) => void handleToggle(name)} />
        )}
      </section>
    </div>
  );
}
