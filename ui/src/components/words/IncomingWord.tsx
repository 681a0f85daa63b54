import { useEffect, useRef, useState } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { incomingWordOf } from './AddWordRequestWatcher';
import { ConfirmDialog } from '../controls/ConfirmDialog';

export interface IncomingWordProps {
  /** What the Word field holds now. */
  current: string;
  /** Put this word into the Word field (and move on to its meaning). */
  onAccept: (word: string) => void;
  /** The field keeps its own word. */
  onKeep: () => void;
}

/**
 * Takes a word sent from the desktop to the add form. A word the user already typed is never
 * overwritten without asking.
 */
export function IncomingWord({ current, onAccept, onKeep }: IncomingWordProps) {
  const location = useLocation();
  const navigate = useNavigate();
  const [asking, setAsking] = useState<{ typed: string; incoming: string } | null>(null);
  const latest = useRef({ current, onAccept, onKeep });
  useEffect(() => {
    latest.current = { current, onAccept, onKeep };
  });

  const incoming = incomingWordOf(location.state);
  useEffect(() => {
    if (incoming === null) {
      return;
    }
    // Taken once: going back, or a new page on this route, does not bring it again.
    void navigate(location.pathname, { replace: true, state: null });
    const typed = latest.current.current.trim();
    if (typed === '' || typed === incoming) {
      latest.current.onAccept(incoming);
    } else if (incoming === '') {
      latest.current.onKeep();
    } else {
      setAsking({ typed, incoming });
    }
  }, [incoming, location.key, location.pathname, navigate]);

  return (
    <ConfirmDialog
      isOpen={asking !== null}
      title="Replace the word?"
      message={asking ? `Replace "${asking.typed}" with "${asking.incoming}"?` : ''}
      confirmLabel="Replace"
      cancelLabel="Keep"
      onConfirm={() => {
        if (asking) {
          onAccept(asking.incoming);
        }
        setAsking(null);
      }}
      onCancel={() => {
        setAsking(null);
        onKeep();
      }}
    />
  );
}
