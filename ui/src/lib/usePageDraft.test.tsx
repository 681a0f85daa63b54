import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

const STORAGE_KEY = 'lumaquill.pageDrafts';

// A fresh copy of the module, as a new page after a release loads it.
async function loadPage() {
  vi.resetModules();
  return import('./usePageDraft');
}

// Two drafts of different kinds, as a page has them.
async function renderFields() {
  const { usePageDraft } = await loadPage();
  function Fields() {
    const [text, setText] = usePageDraft('form.text', '');
    const [count, setCount] = usePageDraft('form.count', 1);
    return (
      <>
        <input aria-label="Text" value={text} onChange={(event) => setText(event.target.value)} />
        <button type="button" onClick={() => setCount((current) => current + 1)}>
          Count {count}
        </button>
      </>
    );
  }
  return render(<Fields />);
}

// What the engine does when it deletes a page: nothing of React's runs, the storage stays.
function releasePage() {
  const saved = localStorage.getItem(STORAGE_KEY);
  cleanup();
  if (saved !== null) {
    localStorage.setItem(STORAGE_KEY, saved);
  }
}

afterEach(() => {
  localStorage.clear();
});

describe('usePageDraft', () => {
  it('gives a new page what the released one showed, once', async () => {
    await renderFields();
    await userEvent.type(screen.getByLabelText('Text'), 'merci');
    await userEvent.click(screen.getByRole('button', { name: 'Count 1' }));
    releasePage();

    const { unmount } = await renderFields();
    expect(screen.getByLabelText('Text')).toHaveValue('merci');
    expect(screen.getByRole('button', { name: 'Count 2' })).toBeInTheDocument();

    // Leaving the fields and coming back within the same page starts them afresh.
    unmount();
    const { usePageDraft } = await import('./usePageDraft');
    function Again() {
      const [text] = usePageDraft('form.text', '');
      return <output aria-label="Again">{text}</output>;
    }
    render(<Again />);
    expect(screen.getByLabelText('Again')).toHaveValue('');
  });

  it('forgets the drafts of fields that were closed before the release', async () => {
    const { unmount } = await renderFields();
    await userEvent.type(screen.getByLabelText('Text'), 'gone');
    unmount();
    releasePage();

    await renderFields();
    expect(screen.getByLabelText('Text')).toHaveValue('');
  });

  it.each([
    { stored: '{"form.text": 5, "form.count": "x"}', why: 'drafts of another kind' },
    { stored: 'not json', why: 'unreadable storage' },
    { stored: '[1, 2]', why: 'a stored value that is no set of drafts' },
  ])('starts from the initial values after $why', async ({ stored }) => {
    localStorage.setItem(STORAGE_KEY, stored);
    await renderFields();
    expect(screen.getByLabelText('Text')).toHaveValue('');
    expect(screen.getByRole('button', { name: 'Count 1' })).toBeInTheDocument();
  });
});
