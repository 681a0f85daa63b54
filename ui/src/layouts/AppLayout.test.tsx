import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { renderApp } from '../test/renderApp';

const pageHandlers = {
  get_topics: () => [],
  get_words_page: () => ({ total: 0, words: [] }),
  get_settings: () => ({ interval_minutes: 60, is_active: false }),
};

describe('AppLayout', () => {
  it.each([
    { path: '/', active: ['Words'], marked: ['Words'] },
    { path: '/settings', active: ['Settings'], marked: ['Settings'] },
    { path: '/login', active: [], marked: [] },
    { path: '/wordbook/7', active: [], marked: ['Words'] },
  ])('marks $marked and makes $active the current page on $path', async ({ path, active, marked }) => {
    renderApp(path, pageHandlers);

    const navigation = await screen.findByRole('navigation');
    expect(navigation).toContainElement(screen.getByRole('img', { name: 'LumaQuill' }));
    for (const entry of ['Words', 'Settings']) {
      const link = screen.getByRole('link', { name: entry });
      if (active.includes(entry)) {
        expect(link).toHaveAttribute('aria-current', 'page');
      } else {
        expect(link).not.toHaveAttribute('aria-current');
      }
      expect(link.classList.contains('menu-active')).toBe(marked.includes(entry));
    }
  });

  it('goes to the settings page and back to the words page from the menu', async () => {
    renderApp('/', pageHandlers);

    await userEvent.click(await screen.findByRole('link', { name: 'Settings' }));
    expect(await screen.findByRole('heading', { name: 'Settings' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('link', { name: 'Words' }));
    expect(await screen.findByRole('heading', { name: 'Add a Word' })).toBeInTheDocument();
  });

  it('creates the about window when there is none', async () => {
    const { core } = renderApp('/login', { 'window:list': () => ['main'], 'window:create': () => null });

    await userEvent.click(await screen.findByRole('button', { name: 'About LumaQuill' }));

    await expect.poll(() => core.callsOf('window:create').map((call) => call.args)).toEqual([
      {
        label: 'about',
        url: 'about.html',
        title: 'About LumaQuill',
        width: 360,
        height: 260,
        resizable: false,
        center: true,
      },
    ]);
  });

  it('only focuses the about window when it is already open', async () => {
    const { core } = renderApp('/login', { 'window:list': () => ['main', 'about'], 'window:focus': () => null });

    await userEvent.click(await screen.findByRole('button', { name: 'About LumaQuill' }));

    // A window:create call would fail the test through the fake core.
    await expect.poll(() => core.callsOf('window:focus').map((call) => call.args)).toEqual([{ label: 'about' }]);
  });
});
