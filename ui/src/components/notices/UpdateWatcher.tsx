import { useEffect } from 'react';
import { toast } from 'react-toastify/unstyled';
import { getPendingUpdate, onUpdateAvailable } from '../../lib/bridge';
import { useCoreEvent } from '../../lib/useCoreEvent';
import { UpdateNotice } from './UpdateNotice';

// The fixed identity makes a second request while the notice is shown a no-op.
const UPDATE_NOTICE_ID = 'update-available';

function showUpdateNotice(): void {
  toast(({ closeToast }) => <UpdateNotice onClose={() => closeToast()} />, {
    toastId: UPDATE_NOTICE_ID,
    autoClose: false,
    closeButton: false,
    closeOnClick: false,
    draggable: false,
    icon: false,
    // Its buttons take clicks, unlike the passing notices'.
    style: { pointerEvents: 'auto' },
  });
}

// Raises the update notice for a pending update at start and for every announcement.
export function UpdateWatcher() {
  useEffect(() => {
    getPendingUpdate().then(
      (update) => {
        if (update !== null) {
          showUpdateNotice();
        }
      },
      (error: unknown) => console.error('Failed to check for update:', error),
    );
  }, []);

  useCoreEvent(onUpdateAvailable, showUpdateNotice);
  return null;
}
