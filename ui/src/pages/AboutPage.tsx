import { Button } from '../components/controls/Button';
import { closeCurrentWindow } from '../lib/bridge';
import { APP_VERSION } from '../version';

const displayedVersion = APP_VERSION.replace(/^v/, '');

// The about window's own document: no account context, router or notices.
export function AboutPage() {
  const close = () => {
    closeCurrentWindow().catch(() => undefined);
  };

  return (
    <div className="flex min-h-screen flex-col bg-base-100 p-6">
      {/* The box takes the height that the fixed window size leaves, so no gap opens above Close. */}
      <div className="flex-1 rounded-box bg-base-200 p-5">
        <div className="flex items-center gap-3">
          <img
            src="/lumaquill_logo_64.png"
            srcSet="/lumaquill_logo_64.png 1x, /lumaquill_logo_128.png 2x"
            alt="LumaQuill"
            className="h-10 w-10 rounded-lg"
          />
          <h1 className="text-2xl font-bold">LumaQuill</h1>
        </div>
        <p className="mt-3 text-sm opacity-70">{displayedVersion}</p>
        <p className="mt-2 text-sm">Vocabulary reminders in the tray.</p>
      </div>
      <div className="mt-auto flex justify-end pt-4">
        <Button size="sm" variant="neutral" styleType="outline" onClick={close}>
          Close
        </Button>
      </div>
    </div>
  );
}
