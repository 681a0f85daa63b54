import { useState } from 'react';
import { Button } from '../controls/Button';
import { ExportWordsDialog } from './ExportWordsDialog';

export function ExportWordsButton({ topicId }: { topicId?: number }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Button variant="neutral" styleType="outline" size="sm" onClick={() => setOpen(true)}>
        Export…
      </Button>
      {open && <ExportWordsDialog isOpen onClose={() => setOpen(false)} topicId={topicId} />}
    </>
  );
}
