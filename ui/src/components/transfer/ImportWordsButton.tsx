import { useState } from 'react';
import { Button } from '../controls/Button';
import { ImportWordsDialog } from './ImportWordsDialog';

export function ImportWordsButton({ onImported }: { onImported: () => void }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Button variant="neutral" styleType="outline" size="sm" onClick={() => setOpen(true)}>
        Import…
      </Button>
      {open && <ImportWordsDialog isOpen onClose={() => setOpen(false)} onImported={onImported} />}
    </>
  );
}
