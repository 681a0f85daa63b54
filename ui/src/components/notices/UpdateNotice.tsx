import { X } from 'lucide-react';
import { openWebsitePage, type WebsitePage } from '../../lib/website';
import { Button } from '../controls/Button';

export interface UpdateNoticeProps {
  onClose: () => void;
}

export function UpdateNotice({ onClose }: UpdateNoticeProps) {
  const openAndClose = (page: WebsitePage) => {
    openWebsitePage(page);
    onClose();
  };

  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-start justify-between">
        <h3 className="text-base font-bold text-white">Update Available!</h3>
        <Button
          size="xs"
          shape="circle"
          styleType="ghost"
          className="text-white"
          aria-label="Dismiss update notification"
          onClick={onClose}
        >
          <X size={16} />
        </Button>
      </div>
      <p className="text-sm text-base-content/80">Get the newest features and fixes. Update now or see what&apos;s new.</p>
      <div className="flex gap-2">
        <Button size="sm" styleType="ghost" variant="neutral" onClick={() => openAndClose('/changelog')}>
          See what&apos;s new
        </Button>
        <Button size="sm" variant="primary" onClick={() => openAndClose('/install')}>
          Update now
        </Button>
      </div>
    </div>
  );
}
