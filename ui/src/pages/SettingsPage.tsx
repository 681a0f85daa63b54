import { useEffect, useRef, useState, type SubmitEvent } from 'react';
import { Link } from 'react-router';
import { toast } from 'react-toastify/unstyled';
import { BackupSection } from '../components/settings/BackupSection';
import { DictionarySection } from '../components/settings/DictionarySection';
import { Button, buttonClassName } from '../components/controls/Button';
import { StartAtLoginSection } from '../components/settings/StartAtLoginSection';
import { TextInput } from '../components/controls/TextInput';
import { Toggle } from '../components/controls/Toggle';
import { ReminderOptionsSection } from '../components/settings/ReminderOptionsSection';
import { useReminderOptions } from '../components/settings/useReminderOptions';
import { SpeechSection } from '../components/settings/SpeechSection';
import { SyncSection } from '../components/settings/SyncSection';
import { useAppContext } from '../context/useAppContext';
import { getSettings, updateSettings } from '../lib/bridge';
import { APP_VERSION } from '../version';

const SAVED_MARK_MS = 2000;

export function SettingsPage() {
  const { isUserLoggedIn, userData, logout } = useAppContext();
  const [interval, setIntervalMinutes] = useState(60);
  const [active, setActive] = useState(false);
  const [loading, setLoading] = useState(true);
  const [saved, setSaved] = useState(false);
  const [restores, setRestores] = useState(0);
  const reminderOptions = useReminderOptions(restores);
  // The mark's timer: each save restarts it, and it ends with the page.
  const savedTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(() => () => clearTimeout(savedTimer.current), []);

  useEffect(() => {
    getSettings()
      .then(
        (settings) => {
          setIntervalMinutes(settings.interval_minutes);
          setActive(settings.is_active);
        },
        (error: unknown) => console.error('Failed to load settings:', error),
      )
      .finally(() => setLoading(false));
  }, [restores]);

  const handleSubmit = async (event: SubmitEvent<HTMLFormElement>) => {
    event.preventDefault();
    try {
      await updateSettings(interval, active);
      await reminderOptions.save();
      setSaved(true);
      clearTimeout(savedTimer.current);
      savedTimer.current = setTimeout(() => setSaved(false), SAVED_MARK_MS);
    } catch (error: unknown) {
      console.error('Failed to save settings:', error);
      toast.error('Failed to save settings');
    }
  };

  const handleLogout = async () => {
    await logout();
    toast.success('Signed out');
  };

  if (loading) {
    return <p className="p-8 text-center">Loading...</p>;
  }

  return (
    <div className="mx-auto flex max-w-lg flex-col gap-4">
      <h1 className="text-2xl font-bold">Settings</h1>

      <section className="card bg-base-200 shadow-sm">
        <div className="card-body">
          <h2 className="card-title">Profile</h2>
          {isUserLoggedIn && userData ? (
            <div>
              <p className="text-sm text-base-content/80">Email</p>
              <p className="font-medium">{userData.email}</p>
              <Button className="mt-3" variant="neutral" styleType="outline" onClick={() => void handleLogout()}>
                Log Out
              </Button>
            </div>
          ) : (
            <div>
              <p>You are not signed in.</p>
              <Link to="/login" className={buttonClassName({ variant: 'primary' }, 'mt-3')}>
                Log In
              </Link>
            </div>
          )}
        </div>
      </section>

      <section className="card bg-base-200 shadow-sm">
        <div className="card-body">
          <h2 className="card-title">Notification Settings</h2>
          <form className="flex flex-col gap-6" onSubmit={(event) => void handleSubmit(event)}>
            <div>
              <TextInput
                type="number"
                label="Notification Interval (minutes)"
                min={1}
                max={1440}
                value={interval}
                onChange={(event) => setIntervalMinutes(Number(event.target.value))}
              />
              <p className="mt-1 text-sm text-base-content/80">Between 1 and 1440 minutes (24 hours)</p>
            </div>
            <fieldset className="fieldset">
              <legend className="fieldset-legend">Notifications</legend>
              <Toggle
                label="Receive word reminders"
                checked={active}
                onChange={(event) => setActive(event.target.checked)}
              />
            </fieldset>
            <ReminderOptionsSection options={reminderOptions.options} setOptions={reminderOptions.setOptions} />
            <div className="flex items-center gap-4">
              <Button type="submit" variant="primary">
                Save Settings
              </Button>
              {saved && <span className="font-medium text-success">Saved!</span>}
            </div>
          </form>
        </div>
      </section>

      <SpeechSection />
      <BackupSection onRestored={() => setRestores((count) => count + 1)} />
      <SyncSection />
      <StartAtLoginSection />
      <DictionarySection />

      <p className="mt-4 text-left text-xs text-base-content/80">{APP_VERSION}</p>
    </div>
  );
}
