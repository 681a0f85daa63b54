import { lazy, Suspense, useState } from 'react';
import { Button } from '../controls/Button';

// Loaded on first use with the file parser it brings, so the words page's first script is without them.
const ImportWordsDialog = lazy(() => import('./ImportWordsDialog').then((module) => ({ default: module.ImportWordsDialog })));

export function ImportWordsButton({ onImported }: { onImported: () => void }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Button variant="neutral" styleType="outline" size="sm" onClick={() => setOpen(true)}>
        Import…
      </Button>
      {open && (
        <Suspense>
          <ImportWordsDialog isOpen onClose={() => setOpen(false)} onImported={onImported} />
        </Suspense>
      )}
    </>
  );
}
