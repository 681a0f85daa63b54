import { toast } from 'react-toastify/unstyled';
import { speak } from '../../lib/bridge';
import { NoVoiceNotice } from './NoVoiceNotice';
import { languageOfTopic } from './topicLanguages';

// The core's answers when it cannot speak at all, and when no voice knows the language.
const UNAVAILABLE_PREFIX = 'speech is not available';
const NO_VOICE = /^no voice for "[^"]*"$/;

// One notice at a time for a machine without speech: pressing again does not stack them.
const UNAVAILABLE_NOTICE_ID = 'speech-unavailable';

function offerDefaultVoice(text: string, message: string): void {
  toast.error(
    ({ closeToast }) => (
      <NoVoiceNotice
        message={message}
        onUseDefault={() => {
          closeToast();
          void sayInLanguage(text, null);
        }}
        onClose={() => closeToast()}
      />
    ),
    {
      toastId: `no-voice-${message}`,
      autoClose: false,
      closeButton: false,
      closeOnClick: false,
      draggable: false,
      // Its buttons take clicks, unlike the passing notices'.
      style: { pointerEvents: 'auto' },
    },
  );
}

function showFailure(text: string, failure: unknown): void {
  const message = String(failure);
  if (message.startsWith(UNAVAILABLE_PREFIX)) {
    toast.error(message, { toastId: UNAVAILABLE_NOTICE_ID });
  } else if (NO_VOICE.test(message)) {
    offerDefaultVoice(text, message);
  } else {
    console.error('Failed to say a word:', failure);
    toast.error(`Could not say "${text}": ${message}`);
  }
}

/** Says `text` with the voice for `language` (null: the default voice); a failure is shown, never thrown. */
export async function sayInLanguage(text: string, language: string | null): Promise<void> {
  try {
    await speak(text, language);
  } catch (failure: unknown) {
    showFailure(text, failure);
  }
}

/** Says a word of `topic` in the topic's language. */
export async function sayInTopic(text: string, topic: string): Promise<void> {
  let language: string | null;
  try {
    language = await languageOfTopic(topic);
  } catch (failure: unknown) {
    showFailure(text, failure);
    return;
  }
  await sayInLanguage(text, language);
}
