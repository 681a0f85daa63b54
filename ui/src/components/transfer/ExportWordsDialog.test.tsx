import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Topic } from '../../lib/bridge';
import { renderApp } from '../../test/renderApp';
import { wordRecord } from '../../test/wordRecord';

const topics: Topic[] = [
  { id: 1, topic: 'animals', is_active: false },
  { id: 2, topic: 'a/b: "odd"', is_active: true },
];

// The text with its byte order mark, which Blob.text() would drop.
async function savedText(blob: Blob | undefined): Promise<string> {
  return new TextDecoder('utf-8', { ignoreBOM: true }).decode(await blob?.arrayBuffer());
}

// The file handed to the web view: its name and its text.
let saved: { name: string; blob: Blob }[] = [];

beforeEach(() => {
  saved = [];
  let lastBlob: Blob | null = null;
  URL.createObjectURL = vi.fn((blob: Blob) => {
    lastBlob = blob;
    return 'blob:export';
  });
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    if (lastBlob) {
      saved.push({ name: this.download, blob: lastBlob });
    }
  });
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('exporting words', () => {
  it('saves the whole list as CSV with a header row', async () => {
    const { core } = renderApp('/', {
      get_topics: () => topics,
      export_words: () => [wordRecord(1, 'chat', 'cat, "a pet"', 'animals'), wordRecord(2, 'x', 'line\nbreak', 'a/b: "odd"')],
    });
    await userEvent.click(await screen.findByRole('button', { name: 'Export…' }));
    await userEvent.click(await screen.findByRole('button', { name: 'Save as…' }));

    await waitFor(() => expect(saved).toHaveLength(1));
    expect(core.callsOf('export_words').map((call) => call.args)).toEqual([{ topicId: null }]);
    expect(saved[0]?.name).toBe('lumaquill-words.csv');
    expect(await savedText(saved[0]?.blob)).toBe(
      '\ufeffword,meaning,topic\r\nchat,"cat, ""a pet""",animals\r\nx,"line\nbreak","a/b: ""odd"""',
    );
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('saves one topic as TSV, named after the topic', async () => {
    const { core } = renderApp('/', {
      get_topics: () => topics,
      export_words: () => [wordRecord(3, 'tab\there', 'm', 'a/b: "odd"')],
    });
    await userEvent.click(await screen.findByRole('button', { name: 'Export…' }));
    await userEvent.selectOptions(await screen.findByLabelText('Words'), 'Topic: a/b: "odd"');
    await userEvent.click(screen.getByLabelText('TSV (tab-separated)'));
    await userEvent.click(screen.getByRole('button', { name: 'Save as…' }));

    await waitFor(() => expect(saved).toHaveLength(1));
    expect(core.callsOf('export_words').map((call) => call.args)).toEqual([{ topicId: 2 }]);
    expect(saved[0]?.name).toBe('a_b_ _odd_.tsv');
    expect(await savedText(saved[0]?.blob)).toBe('\ufeffword\tmeaning\ttopic\r\n"tab\there"\tm\t"a/b: ""odd"""');
  });

  it('starts from the topic on its own page', async () => {
    renderApp('/wordbook/1', {
      get_topics: () => topics,
      get_words_page: () => ({ total: 0, words: [] }),
    });
    await userEvent.click(await screen.findByRole('button', { name: 'Export…' }));
    await waitFor(() => expect(screen.getByLabelText('Words')).toHaveValue('1'));
  });
});
