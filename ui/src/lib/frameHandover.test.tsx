import { useState } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { renderToStaticMarkup } from 'react-dom/server';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { takeOverFrame } from './frameHandover';

// A page as small as the words page's add form: two controlled fields and a button that reports
// what the page's state held when it was clicked.
function Form({ onAdd }: { onAdd: (word: string, topic: string) => void }) {
  const [word, setWord] = useState('');
  const [topic, setTopic] = useState('general');
  return (
    <form>
      <a href="/settings">Settings</a>
      <input aria-label="Word" value={word} onChange={(event) => setWord(event.target.value)} />
      <input aria-label="Topic" value={topic} onChange={(event) => setTopic(event.target.value)} />
      <button type="button" onClick={() => onAdd(word, topic)}>
        Add
      </button>
    </form>
  );
}

let root: Root | undefined;

afterEach(() => {
  root?.unmount();
  document.body.replaceChildren();
  window.lumaquillFrameClicks = undefined;
});

function drawFrame(onAdd: (word: string, topic: string) => void) {
  const container = document.createElement('div');
  container.innerHTML = `<div data-frame>${renderToStaticMarkup(<Form onAdd={onAdd} />)}</div>`;
  document.body.append(container);
  const field = (label: string) => container.querySelector<HTMLInputElement>(`[aria-label="${label}"]`)!;
  return { container, field };
}

describe('takeOverFrame', () => {
  it('carries typed text, focus with its selection and held-back clicks into the live page', async () => {
    const added = vi.fn();
    const { container, field } = drawFrame(added);
    // As a user does before the script runs: type into both fields, click Add, then go back to
    // the word and select part of it.
    field('Word').value = 'bonjour';
    field('Topic').value = 'French';
    window.lumaquillFrameClicks = [container.querySelector('button')!];
    field('Word').focus();
    field('Word').setSelectionRange(1, 3);

    // The live render is synchronous: the page is there when the call returns.
    root = createRoot(container);
    takeOverFrame(container, () => root!.render(<Form onAdd={added} />));

    expect(container.querySelector('[data-frame]')).toBeNull();
    expect(field('Word').value).toBe('bonjour');
    expect(field('Topic').value).toBe('French');
    expect(document.activeElement).toBe(field('Word'));
    expect([field('Word').selectionStart, field('Word').selectionEnd]).toEqual([1, 3]);
    await vi.waitFor(() => expect(added).toHaveBeenCalledWith('bonjour', 'French'));
    expect(added).toHaveBeenCalledTimes(1);
  });

  it('leaves untouched fields to the live page, which may have restored its own text', () => {
    const { container, field } = drawFrame(vi.fn());

    root = createRoot(container);
    takeOverFrame(container, () => root!.render(<Form onAdd={vi.fn()} />));

    expect(field('Word').value).toBe('');
    expect(field('Topic').value).toBe('general');
    expect(document.activeElement).toBe(document.body);
  });
});
