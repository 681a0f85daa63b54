import { flushSync } from 'react-dom';

// The main window paints a prerendered frame of the words page before the script has run (see
// vite.config.ts). Its fields take typing and focus like any others, and a small inline script
// holds back the clicks on its buttons and links. When the script takes over, the live page is
// rendered in the same task, so no key can fall between the two, and what the frame received is
// carried over: the typed texts, the focus with its selection, and then the clicks, in order.
// The frame is the same markup as the live page's first render, so its controls pair up by
// their order in the document.

const CONTROLS = 'input, textarea, select, button, a';

declare global {
  interface Window {
    /** The frame's buttons and links clicked before the script ran, in order (index.html). */
    lumaquillFrameClicks?: Element[];
  }
}

type TextField = HTMLInputElement | HTMLTextAreaElement;

function isTextField(element: Element | undefined): element is TextField {
  return (
    element instanceof HTMLTextAreaElement ||
    (element instanceof HTMLInputElement && !['checkbox', 'radio', 'submit', 'button'].includes(element.type))
  );
}

// Sets the value as typing does, so a controlled field's onChange sees it.
function typeInto(field: TextField, value: string): void {
  Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field) as object, 'value')?.set?.call(field, value);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

/**
 * Replaces the frame in `container` with the live page that `render` draws there (it must render
 * into `container`), keeping what the user did to the frame. Without a frame it just renders.
 */
export function takeOverFrame(container: HTMLElement, render: () => void): void {
  const frame = container.querySelector('[data-frame]');
  if (!frame) {
    render();
    return;
  }
  const frameControls = [...frame.querySelectorAll(CONTROLS)];
  const typed = frameControls.map((control) =>
    isTextField(control) && control.value !== control.defaultValue ? control.value : null,
  );
  const active = document.activeElement ?? undefined;
  const focused = active ? frameControls.indexOf(active) : -1;
  const selection = isTextField(active) ? { start: active.selectionStart, end: active.selectionEnd } : null;
  const clicked = (window.lumaquillFrameClicks ?? []).map((control) => frameControls.indexOf(control));
  window.lumaquillFrameClicks = [];

  flushSync(render);

  const liveControls = [...container.querySelectorAll(CONTROLS)];
  typed.forEach((value, index) => {
    const field = liveControls[index];
    if (value !== null && isTextField(field)) {
      typeInto(field, value);
    }
  });
  const toFocus = liveControls[focused];
  if (toFocus instanceof HTMLElement) {
    toFocus.focus();
    if (selection && isTextField(toFocus)) {
      toFocus.setSelectionRange(selection.start, selection.end);
    }
  }
  // After the typed texts have reached the page's state, so a held-back "Add" adds them.
  setTimeout(() => {
    for (const index of clicked) {
      const control = liveControls[index];
      if (control instanceof HTMLElement && control.isConnected) {
        control.click();
      }
    }
  }, 0);
}
