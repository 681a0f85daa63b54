/**
 * Calls `handler` whenever the window comes back to the user: it regains the focus or its page
 * becomes visible again. Returns the function that stops listening.
 */
export function onWindowReturn(handler: () => void): () => void {
  const onVisible = () => {
    if (document.visibilityState === 'visible') {
      handler();
    }
  };
  document.addEventListener('visibilitychange', onVisible);
  window.addEventListener('focus', handler);
  return () => {
    document.removeEventListener('visibilitychange', onVisible);
    window.removeEventListener('focus', handler);
  };
}
