import { Volume2 } from 'lucide-react';
import { Button } from '../controls/Button';
import type { ControlSize } from '../controls/styleMaps';
import { sayInTopic } from './sayAloud';

export interface SpeakButtonProps {
  /** The word to say; the button is named after it. */
  text: string;
  /** The word's topic, whose language picks the voice. */
  topic: string;
  size?: Extract<ControlSize, 'xs' | 'sm'>;
  /** The key that presses it where a page listens for one, as `aria-keyshortcuts` names it. */
  keyShortcut?: string;
  className?: string;
}

/** A speaker that says the word aloud in its topic's language. */
export function SpeakButton({ text, topic, size = 'sm', keyShortcut, className }: SpeakButtonProps) {
  const label = `Say "${text}"`;
  return (
    <Button
      size={size}
      shape="square"
      styleType="ghost"
      className={className}
      aria-label={label}
      aria-keyshortcuts={keyShortcut}
      title={keyShortcut ? `${label} (${keyShortcut})` : label}
      disabled={text.trim() === ''}
      onClick={(event) => {
        // A speaker inside a clickable row says the word and does no more.
        event.stopPropagation();
        void sayInTopic(text.trim(), topic);
      }}
    >
      <Volume2 size={size === 'xs' ? 14 : 16} aria-hidden="true" />
    </Button>
  );
}
