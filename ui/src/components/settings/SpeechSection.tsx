import { useEffect, useState, type SubmitEvent } from 'react';
import { toast } from 'react-toastify/unstyled';
import { getSpeechOptions, listVoices, updateSpeechOptions, type SpeechOptions, type Voice } from '../../lib/bridge';
import { Button } from '../controls/Button';
import { Toggle } from '../controls/Toggle';
import { sayInLanguage } from '../speech/sayAloud';

const SAMPLE = 'This is how LumaQuill says your words.';

type Voices = { state: 'asking' } | { state: 'listed'; voices: Voice[] } | { state: 'failed'; message: string };

function voicesText(voices: Voices): string {
  if (voices.state === 'asking') {
    return '';
  }
  if (voices.state === 'failed') {
    return voices.message;
  }
  if (voices.voices.length === 0) {
    return 'No voices are installed: install a voice for speech-dispatcher (for example speech-dispatcher-espeak-ng) to hear words.';
  }
  const languages = new Set(voices.voices.map((voice) => voice.language)).size;
  return `${voices.voices.length} ${voices.voices.length === 1 ? 'voice' : 'voices'} in ${languages} ${languages === 1 ? 'language' : 'languages'}.`;
}

// The settings card for saying words aloud: how fast, whether reminders speak, and which voices the
// desktop's speech service has.
export function SpeechSection() {
  const [options, setOptions] = useState<SpeechOptions>({ rate: 0, speakReminders: false });
  const [loaded, setLoaded] = useState(false);
  const [saving, setSaving] = useState(false);
  const [voices, setVoices] = useState<Voices>({ state: 'asking' });

  useEffect(() => {
    getSpeechOptions().then(
      (stored) => {
        setOptions(stored);
        setLoaded(true);
      },
      (error: unknown) => console.error('Failed to read the speech settings:', error),
    );
    listVoices().then(
      (list) => setVoices({ state: 'listed', voices: list }),
      (error: unknown) => setVoices({ state: 'failed', message: String(error) }),
    );
  }, []);

  const handleSave = async (event: SubmitEvent<HTMLFormElement>) => {
    event.preventDefault();
    setSaving(true);
    try {
      await updateSpeechOptions(options);
      toast.success('Speech settings saved');
    } catch (error: unknown) {
      toast.error(`Could not save the speech settings: ${String(error)}`);
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="card bg-base-200 shadow-sm">
      <div className="card-body">
        <h2 className="card-title">Speech</h2>
        <form className="flex flex-col gap-4" onSubmit={(event) => void handleSave(event)}>
          <label className="flex flex-col gap-1">
            <span className="text-sm font-semibold">Rate</span>
            <input
              type="range"
              className="range range-primary range-sm"
              min={-1}
              max={1}
              step={0.1}
              value={options.rate}
              disabled={!loaded}
              aria-valuetext={options.rate === 0 ? 'normal' : options.rate.toFixed(1)}
              onChange={(event) => setOptions((current) => ({ ...current, rate: Number(event.target.value) }))}
            />
            <span className="flex justify-between text-xs text-base-content/80" aria-hidden="true">
              <span>Slower</span>
              <span>Normal</span>
              <span>Faster</span>
            </span>
          </label>
          <Toggle
            label="Say each reminder's word aloud"
            checked={options.speakReminders}
            disabled={!loaded}
            onChange={(event) => setOptions((current) => ({ ...current, speakReminders: event.target.checked }))}
          />
          <div className="flex gap-2">
            <Button type="submit" variant="primary" disabled={!loaded || saving}>
              Save Speech Settings
            </Button>
            {/* Named apart from the dictionary card's Test, which shares the page. */}
            <Button type="button" styleType="outline" aria-label="Test the voice" onClick={() => void sayInLanguage(SAMPLE, null)}>
              Test
            </Button>
          </div>
        </form>
        <p className="text-sm text-base-content/80">Test says a sample with the default voice and the saved rate.</p>
        <p role="status" className={`text-sm ${voices.state === 'failed' ? 'text-error' : ''}`}>
          {voicesText(voices)}
        </p>
      </div>
    </section>
  );
}
