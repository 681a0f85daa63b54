import { Button } from '../controls/Button';

export interface NoVoiceNoticeProps {
  /** The core's answer, naming the language. */
  message: string;
  onUseDefault: () => void;
  onClose: () => void;
}

// Offered when no installed voice speaks the topic's language: the default voice can say it instead.
export function NoVoiceNotice({ message, onUseDefault, onClose }: NoVoiceNoticeProps) {
  return (
    <div className="flex flex-col gap-2">
      <p className="text-sm">{message}</p>
      <div className="flex gap-2">
        <Button size="sm" variant="primary" onClick={onUseDefault}>
          Use the default voice
        </Button>
        <Button size="sm" styleType="ghost" variant="neutral" onClick={onClose}>
          Dismiss
        </Button>
      </div>
    </div>
  );
}
