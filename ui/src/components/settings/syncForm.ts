import type { SyncOptions, SyncOptionsUpdate, SyncTarget } from '../../lib/bridge';

export type SyncTargetKind = SyncTarget['kind'];

/** What the Sync card's fields hold; texts as typed. */
export interface SyncForm {
  kind: SyncTargetKind;
  path: string;
  url: string;
  user: string;
  password: string;
  encrypt: boolean;
  passphrase: string;
  passphraseAgain: string;
  deviceName: string;
  interval: string;
}

export type SyncFormErrors = Partial<Record<keyof SyncForm, string>>;

export const MIN_INTERVAL_MINUTES = 1;
export const MAX_INTERVAL_MINUTES = 1440;

/** The fields for the saved options; secrets are never read back, so they start empty. */
export function syncFormFrom(options: SyncOptions): SyncForm {
  const target = options.target;
  return {
    kind: target?.kind ?? 'folder',
    path: target?.kind === 'folder' ? target.path : '',
    url: target?.kind === 'webdav' ? target.url : '',
    user: target?.kind === 'webdav' ? target.user : '',
    password: '',
    encrypt: false,
    passphrase: '',
    passphraseAgain: '',
    deviceName: options.deviceName,
    interval: String(options.intervalMinutes),
  };
}

export function targetOf(form: SyncForm): SyncTarget {
  return form.kind === 'folder'
    ? { kind: 'folder', path: form.path.trim() }
    : { kind: 'webdav', url: form.url.trim(), user: form.user.trim() };
}

/** True unless the fields name the target already saved: only a new target chooses encryption. */
export function isNewTarget(form: SyncForm, saved: SyncTarget | null): boolean {
  return saved === null || JSON.stringify(targetOf(form)) !== JSON.stringify(saved);
}

/** What must be mended before saving, by field; the core checks the rest (paths, addresses). */
export function syncFormErrors(form: SyncForm, newTarget: boolean): SyncFormErrors {
  const errors: SyncFormErrors = {};
  if (form.kind === 'folder' && !form.path.trim()) {
    errors.path = 'Choose a folder';
  }
  if (form.kind === 'webdav' && !form.url.trim()) {
    errors.url = "Give the server's address";
  }
  if (!form.deviceName.trim()) {
    errors.deviceName = 'Give this computer a name';
  }
  const interval = Number(form.interval);
  if (!Number.isInteger(interval) || interval < MIN_INTERVAL_MINUTES || interval > MAX_INTERVAL_MINUTES) {
    errors.interval = `Between ${MIN_INTERVAL_MINUTES} and ${MAX_INTERVAL_MINUTES} minutes`;
  }
  if (newTarget && form.encrypt) {
    if (!form.passphrase) {
      errors.passphrase = 'Choose a passphrase';
    } else if (form.passphrase !== form.passphraseAgain) {
      errors.passphraseAgain = 'The passphrases differ';
    }
  }
  return errors;
}

export function syncOptionsUpdate(form: SyncForm, newTarget: boolean): SyncOptionsUpdate {
  return {
    target: targetOf(form),
    deviceName: form.deviceName.trim(),
    intervalMinutes: Number(form.interval),
    password: form.kind === 'webdav' && form.password ? form.password : null,
    passphrase: newTarget && form.encrypt ? form.passphrase : null,
  };
}
