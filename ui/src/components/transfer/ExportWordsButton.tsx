import { lazy, Suspense, useState } from 'react';
import { Button } from '../controls/Button';

// Loaded on first use with the file writer it brings, so the words page's first script is without them.
const ExportWordsDialog = lazy(() => import('./ExportWordsDialog').then((module) => ({ default: module.ExportWordsDialog })));

export function ExportWordsButton({ topicId }: { topicId?: number }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Button variant="neutral" styleType="outline" size="sm" onClick={() => setOpen(true)}>
        Export…
      </Button>
      {open && (
        <Suspense>
          <ExportWordsDialog isOpen onClose={() => setOpen(false)} topicId={topicId} />
        </Suspense>
      )}
    </>
  );
}
