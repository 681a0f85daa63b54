import { cleanup, render } from '@testing-library/react';
import { vi } from 'vitest';

const DRAFTS_KEY = 'lumaquill.pageDrafts';

/**
 * What the engine does when it releases the hidden window's page and loads the same route in a
 * new one: nothing of React's runs on the way out, the storage stays, and the script starts
 * afresh against the same core.
 */
export async function releaseAndReloadPage() {
  const drafts = localStorage.getItem(DRAFTS_KEY);
  cleanup();
  if (drafts !== null) {
    localStorage.setItem(DRAFTS_KEY, drafts);
  }
  vi.resetModules();
  const { App } = await import('../App');
  return render(<App />);
}
