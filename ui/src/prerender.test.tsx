import { describe, expect, it } from 'vitest';
import { renderMainFrame } from './prerender';

describe('the prerendered first frame', () => {
  it('shows the add form and a loading state, and claims nothing about the topics', () => {
    const frame = document.createElement('div');
    frame.innerHTML = renderMainFrame();

    expect(frame.textContent).toContain('Loading topics…');
    expect([...frame.querySelectorAll('input')].map((input) => input.placeholder)).toEqual([
      'Search all words',
      'e.g. hello',
      'e.g. bonjour',
      'general',
    ]);
    expect(frame.textContent).not.toMatch(/No topics yet/);
    expect(frame.querySelector('[inert]')).toBeNull();
  });
});
