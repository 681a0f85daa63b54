import { useEffect, useId, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { X } from 'lucide-react';
import { Button } from './Button';

export interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
  title?: string;
  actions?: ReactNode;
  children?: ReactNode;
  /** Closing would lose text typed into the dialog: Esc and the backdrop ask before they close it. */
  hasUnsavedText?: boolean;
}

const FIELDS = 'input:not(:disabled):not([type="hidden"]), select:not(:disabled), textarea:not(:disabled)';
const FOCUSABLE = `${FIELDS}, a[href], button:not(:disabled), [tabindex]:not([tabindex="-1"])`;

// The elements under `root` that match, in document order (which a selector list does not
// promise in every engine).
function inOrder(root: HTMLElement | null, selector: string): HTMLElement[] {
  return [...(root?.querySelectorAll<HTMLElement>('*') ?? [])].filter((element) => element.matches(selector));
}

/**
 * A modal dialog: it takes the keyboard's focus when it opens (its first field, else the dialog
 * itself), keeps Tab and Shift+Tab among its own controls, closes on Esc, its cross or a click on
 * the backdrop, and gives the focus back to where it was. It is not a form.
 */
export function Modal({ isOpen, onClose, title, actions, children, hasUnsavedText = false }: ModalProps) {
  const titleId = useId();
  const boxRef = useRef<HTMLDivElement>(null);
  const bodyRef = useRef<HTMLDivElement>(null);
  const focusBeforeAsking = useRef<HTMLElement | null>(null);
  const [askingToDiscard, setAskingToDiscard] = useState(false);

  const focusFirstField = () => (inOrder(bodyRef.current, FIELDS)[0] ?? boxRef.current)?.focus();

  // Runs after the contents' own effects, so the dialog has the last word on the first focus.
  useEffect(() => {
    if (!isOpen) {
      return undefined;
    }
    const previouslyFocused = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    focusFirstField();
    return () => previouslyFocused?.focus();
  }, [isOpen]);

  if (!isOpen) {
    return null;
  }

  const requestClose = () => {
    if (hasUnsavedText) {
      focusBeforeAsking.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
      setAskingToDiscard(true);
    } else {
      onClose();
    }
  };

  const keepEditing = () => {
    setAskingToDiscard(false);
    const before = focusBeforeAsking.current;
    if (before && boxRef.current?.contains(before)) {
      before.focus();
    } else {
      focusFirstField();
    }
  };

  const discard = () => {
    setAskingToDiscard(false);
    onClose();
  };

  const wrapTab = (event: KeyboardEvent<HTMLDivElement>) => {
    const controls = inOrder(boxRef.current, FOCUSABLE);
    const first = controls[0];
    const last = controls.at(-1);
    if (!first || !last) {
      event.preventDefault();
      return;
    }
    const active = document.activeElement;
    const leaving = event.shiftKey ? active === first || active === boxRef.current : active === last;
    if (leaving || !boxRef.current?.contains(active)) {
      event.preventDefault();
      (event.shiftKey ? last : first).focus();
    }
  };

  // A control inside that uses a key itself (a list that closes on Esc) marks the event as handled.
  const handleKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.defaultPrevented) {
      return;
    }
    if (event.key === 'Escape') {
      event.preventDefault();
      if (askingToDiscard) {
        keepEditing();
      } else {
        requestClose();
      }
    } else if (event.key === 'Tab') {
      wrapTab(event);
    }
  };

  return (
    <div
      className="modal modal-open"
      role="dialog"
      aria-modal="true"
      aria-labelledby={title ? titleId : undefined}
      onKeyDown={handleKeyDown}
    >
      <div ref={boxRef} tabIndex={-1} className="modal-box relative max-w-lg rounded-box bg-base-100 outline-none">
        <Button
          size="sm"
          shape="circle"
          styleType="ghost"
          className="absolute top-2 right-2"
          aria-label="Close"
          onClick={discard}
        >
          <X size={18} />
        </Button>
        {title && (
          <h3 id={titleId} className="text-lg font-bold">
            {title}
          </h3>
        )}
        <div ref={bodyRef} className="py-4">
          {children}
        </div>
        {askingToDiscard ? (
          <div role="group" aria-label="Discard changes?" className="flex flex-wrap items-center justify-end gap-2">
            <p className="mr-auto">Discard what you typed?</p>
            <Button styleType="ghost" autoFocus onClick={keepEditing}>
              Keep editing
            </Button>
            <Button variant="error" onClick={discard}>
              Discard
            </Button>
          </div>
        ) : (
          actions && <div className="modal-action mt-0 flex justify-end gap-2">{actions}</div>
        )}
      </div>
      <div className="modal-backdrop" data-testid="modal-backdrop" onClick={requestClose} />
    </div>
  );
}
