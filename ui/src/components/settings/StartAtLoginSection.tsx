import { useEffect, useState } from 'react';
import { toast } from 'react-toastify/unstyled';
import { getAutostart, setAutostart } from '../../lib/bridge';
import { Toggle } from '../controls/Toggle';

// The settings card for starting LumaQuill in the tray at login. The switch shows the entry that
// is on disk, and changes only once the core has written or removed it.
export function StartAtLoginSection() {
  const [enabled, setEnabled] = useState(false);
  const [busy, setBusy] = useState(true);

  useEffect(() => {
    getAutostart()
      .then(
        (state) => setEnabled(state.enabled),
        (error: unknown) => console.error('Failed to read the start-at-login setting:', error),
      )
      .finally(() => setBusy(false));
  }, []);

  const change = async (wanted: boolean) => {
    setBusy(true);
    try {
      await setAutostart(wanted);
      setEnabled(wanted);
    } catch (error: unknown) {
      toast.error(`Could not change starting at login: ${String(error)}`);
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="card bg-base-200 shadow-sm">
      <div className="card-body">
        <h2 className="card-title">Start at Login</h2>
        <Toggle
          label="Start LumaQuill when you log in"
          checked={enabled}
          disabled={busy}
          onChange={(event) => void change(event.target.checked)}
        />
        <p className="text-sm text-base-content/80">
          LumaQuill then starts in the tray, without its window, so your reminders keep coming.
        </p>
      </div>
    </section>
  );
}
