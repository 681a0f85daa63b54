import { useEffect, useRef, type Ref } from 'react';
import type { QuietHours, ReminderMode, ReminderPick } from '../../lib/bridge';
import { Toggle } from '../controls/Toggle';
import type { ReminderOptionsState } from './useReminderOptions';

const DEFAULT_QUIET_HOURS: QuietHours = { start: '22:00', end: '07:30' };

interface Choice<T> {
  value: T;
  label: string;
  /** One sentence under the label, tied to the radio as its description. */
  help?: string;
}

const styles: Choice<ReminderMode>[] = [
  { value: 'show', label: 'Show the meaning' },
  { value: 'recall', label: 'Ask me first — show the meaning when I click' },
];

const picks: Choice<ReminderPick>[] = [
  { value: 'uniform', label: 'Any word' },
  { value: 'balanced', label: "Words I've seen least" },
  {
    value: 'due',
    label: 'Words due for review (spaced repetition)',
    help: 'Each reminder asks whether you knew the word: "I knew it" brings it back later, "I forgot" brings it back soon.',
  },
];

function RadioGroup<T extends string>({
  legend,
  name,
  choices,
  value,
  onChange,
}: {
  legend: string;
  name: string;
  choices: Choice<T>[];
  value: T;
  onChange: (value: T) => void;
}) {
  return (
    <fieldset className="fieldset">
      <legend className="fieldset-legend">{legend}</legend>
      {choices.map((choice) => {
        const helpId = choice.help ? `${name}-${choice.value}-help` : undefined;
        return (
          <div key={choice.value} className="flex flex-col">
            <label className="label cursor-pointer gap-3 text-base-content">
              <input
                type="radio"
                className="radio radio-primary radio-sm"
                name={name}
                checked={value === choice.value}
                aria-describedby={helpId}
                onChange={() => onChange(choice.value)}
              />
              <span>{choice.label}</span>
            </label>
            {choice.help && (
              <p id={helpId} className="ml-7 text-sm text-base-content/80">
                {choice.help}
              </p>
            )}
          </div>
        );
      })}
    </fieldset>
  );
}

function TimeField({
  label,
  value,
  onChange,
  ref,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  ref?: Ref<HTMLInputElement>;
}) {
  return (
    <label className="flex items-center gap-2">
      <span>{label}</span>
      <input
        ref={ref}
        type="time"
        className="input input-sm w-32"
        required
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </label>
  );
}

/** "Reminders" on the Settings page: style, which words, quiet hours. Lives inside the page's form. */
export function ReminderOptionsSection({ options, setOptions }: Omit<ReminderOptionsState, 'save'>) {
  const quiet = options.quiet_hours;
  const endField = useRef<HTMLInputElement>(null);

  // A window from a time to the same time is no window: the form refuses it like any invalid field.
  useEffect(() => {
    endField.current?.setCustomValidity(quiet && quiet.start === quiet.end ? 'Quiet hours must end at another time' : '');
  }, [quiet]);

  const setQuiet = (next: QuietHours | null) => setOptions({ ...options, quiet_hours: next });

  return (
    <div className="flex flex-col gap-4">
      <h3 className="text-lg font-semibold">Reminders</h3>
      <RadioGroup
        legend="Reminder style"
        name="reminder-style"
        choices={styles}
        value={options.mode}
        onChange={(mode) => setOptions({ ...options, mode })}
      />
      <RadioGroup
        legend="Which words"
        name="reminder-pick"
        choices={picks}
        value={options.pick}
        onChange={(pick) => setOptions({ ...options, pick })}
      />
      <fieldset className="fieldset">
        <legend className="fieldset-legend">Quiet hours</legend>
        <Toggle
          label="No reminders during quiet hours"
          checked={quiet !== null}
          onChange={(event) => setQuiet(event.target.checked ? DEFAULT_QUIET_HOURS : null)}
        />
        {quiet && (
          <div className="flex items-center gap-3">
            <TimeField label="From" value={quiet.start} onChange={(start) => setQuiet({ ...quiet, start })} />
            <TimeField
              ref={endField}
              label="to"
              value={quiet.end}
              onChange={(end) => setQuiet({ ...quiet, end })}
            />
          </div>
        )}
      </fieldset>
    </div>
  );
}
