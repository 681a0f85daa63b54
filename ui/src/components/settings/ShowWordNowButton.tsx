import { useState } from 'react';
import { getTopics, showWordNow, type Topic } from '../../lib/bridge';
import { Button } from '../controls/Button';

/**
 * Shows a word of the switched-on topics as a notification at once, as a reminder would.
 * `topics` is null while the page is still loading them: a click then (a click on the first frame
 * is replayed as soon as the page is live) reads them itself, so it is judged on the stored topics.
 */
export function ShowWordNowButton({ topics }: { topics: Topic[] | null }) {
  const [status, setStatus] = useState('');
  const [showing, setShowing] = useState(false);

  const handleClick = async () => {
    setShowing(true);
    try {
      const loaded = topics ?? (await getTopics());
      if (!loaded.some((topic) => topic.is_active)) {
        setStatus('No topic is switched on. Switch one on to be shown its words.');
        return;
      }
      const word = await showWordNow();
      setStatus(word ? `Showing "${word.word}".` : 'The switched-on topics have no words.');
    } catch (error: unknown) {
      console.error('Failed to show a word:', error);
      setStatus('Failed to show a word.');
    } finally {
      setShowing(false);
    }
  };

  // Placed in its container's row of controls; the status line goes after all of them.
  return (
    <>
      <Button variant="secondary" styleType="outline" size="sm" disabled={showing} onClick={() => void handleClick()}>
        Show a word now
      </Button>
      <p role="status" className="order-last text-sm text-base-content/80">
        {status}
      </p>
    </>
  );
}
