import { useEffect, useId, useRef, type ReactNode } from 'react';
import { X } from 'lucide-react';
import { Button } from './Button';

export interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
  title?: string;
  actions?: ReactNode;
  children?: ReactNode;
}

// Closes only through its cross or a click on the backdrop; it is not a form.
export function Modal({ isOpen, onClose, title, actions, children }: ModalProps) {
  const titleId = useId();
  const boxRef = useRef<HTMLDivElement>(null);

  // Keyboard users land in the dialog and return to where they were when it closes.
  useEffect(() => {
    if (!isOpen) {
      return undefined;
    }
    const previouslyFocused = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    boxRef.current?.focus();
    return () => previouslyFocused?.focus();
  }, [isOpen]);

  if (!isOpen) {
    return null;
  }
  return (
    <div className="modal modal-open" role="dialog" aria-modal="true" aria-labelledby={title ? titleId : undefined}>
      <div ref={boxRef} tabIndex={-1} className="modal-box relative max-w-lg rounded-box bg-base-100 outline-none">
        <Button
          size="sm"
          shape="circle"
          styleType="ghost"
          className="absolute top-2 right-2"
          aria-label="Close"
          onClick={onClose}
        >
          <X size={18} />
        </Button>
        {title && (
          <h3 id={titleId} className="text-lg font-bold">
            {title}
          </h3>
        )}
        <div className="py-4">{children}</div>
        {actions && <div className="modal-action mt-0 flex justify-end gap-2">{actions}</div>}
      </div>
      <div className="modal-backdrop" data-testid="modal-backdrop" onClick={onClose} />
    </div>
  );
}
