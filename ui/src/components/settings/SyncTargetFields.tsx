import { useId } from 'react';
import { Button } from '../controls/Button';
import { TextInput } from '../controls/TextInput';
import type { SyncForm, SyncFormErrors, SyncTargetKind } from './syncForm';

export interface SyncTargetFieldsProps {
  form: SyncForm;
  errors: SyncFormErrors;
  /** A password is stored for the saved WebDAV target: an empty field keeps it. */
  passwordStored: boolean;
  onChange: (change: Partial<SyncForm>) => void;
  onChooseFolder: () => void;
}

const kinds: { kind: SyncTargetKind; label: string }[] = [
  { kind: 'folder', label: 'A folder' },
  { kind: 'webdav', label: 'A WebDAV server' },
];

/** Where the changes go: a folder another program keeps in step, or a WebDAV server. */
export function SyncTargetFields({ form, errors, passwordStored, onChange, onChooseFolder }: SyncTargetFieldsProps) {
  const name = useId();
  return (
    <>
      <fieldset className="fieldset">
        <legend className="fieldset-legend">Sync through</legend>
        <div className="flex flex-wrap gap-6">
          {kinds.map((choice) => (
            <label key={choice.kind} className="label cursor-pointer gap-3 text-base-content">
              <input
                type="radio"
                className="radio radio-primary radio-sm"
                name={name}
                checked={form.kind === choice.kind}
                onChange={() => onChange({ kind: choice.kind })}
              />
              <span>{choice.label}</span>
            </label>
          ))}
        </div>
      </fieldset>

      {form.kind === 'folder' ? (
        <div className="flex flex-col gap-1">
          <div className="flex items-end gap-2">
            <TextInput
              label="Folder"
              placeholder="/home/you/Sync"
              value={form.path}
              error={errors.path}
              onChange={(event) => onChange({ path: event.target.value })}
            />
            <Button type="button" styleType="outline" onClick={onChooseFolder}>
              Choose…
            </Button>
          </div>
          <p className="text-sm text-base-content/80">
            A folder that Syncthing, the Nextcloud desktop client or a similar program keeps the same on each
            computer.
          </p>
        </div>
      ) : (
        <div className="flex flex-col gap-4">
          <TextInput
            label="Server address"
            placeholder="https://cloud.example.org/remote.php/dav/files/you/"
            value={form.url}
            error={errors.url}
            onChange={(event) => onChange({ url: event.target.value })}
          />
          <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
            <TextInput
              label="User name"
              autoComplete="username"
              value={form.user}
              onChange={(event) => onChange({ user: event.target.value })}
            />
            <TextInput
              label="Password"
              type="password"
              autoComplete="current-password"
              placeholder={passwordStored ? 'Unchanged' : undefined}
              value={form.password}
              onChange={(event) => onChange({ password: event.target.value })}
            />
          </div>
        </div>
      )}
    </>
  );
}
