import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import type { Topic } from '../../lib/bridge';
import { deferred, failWith } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';

const topic = (id: number, name: string): Topic => ({ id, topic: name, is_active: false });

const wordFile = (text: string, name = 'words.csv') => new File([text], name, { type: 'text/csv' });

async function openImportWith(file: File) {
  await userEvent.click(await screen.findByRole('button', { name: 'Import…' }));
  await userEvent.upload(await screen.findByLabelText('Word file'), file);
}

describe('importing words', () => {
  it('previews the rows, lists the lines it leaves out and imports the rest', async () => {
    let topics: Topic[] = [];
    const { core } = renderApp('/', {
      get_topics: () => topics,
      import_words: () => {
        topics = [topic(1, 'animals')];
        return { added: 1204, skipped: 12 };
      },
    });
    await openImportWith(wordFile('word,meaning,topic\nchat,cat,animals\n,no word here,animals\nchien,"dog, a pet",\n'));

    const preview = await screen.findByRole('table', { name: 'Preview' });
    const cells = within(preview)
      .getAllByRole('row')
      .slice(1)
      .map((row) => within(row).getAllByRole('cell').map((cell) => cell.textContent));
    expect(cells).toEqual([
      ['chat', 'cat', 'animals'],
      ['chien', 'dog, a pet', 'general'],
    ]);
    expect(within(screen.getByLabelText('Lines left out')).getByText('Line 3: no word')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Import 2 words' }));

    expect(core.callsOf('import_words').map((call) => call.args)).toEqual([
      {
        rows: [
          { word: 'chat', meaning: 'cat', topic: 'animals' },
          { word: 'chien', meaning: 'dog, a pet', topic: 'general' },
        ],
      },
    ]);
    expect(await screen.findByText('Added 1,204 words, skipped 12 already in your list')).toBeInTheDocument();
    expect(await screen.findByRole('link', { name: 'animals' })).toBeInTheDocument();
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('lets the user choose the columns or put every word into one topic', async () => {
    const { core } = renderApp('/', { get_topics: () => [], import_words: () => ({ added: 2, skipped: 0 }) });
    await openImportWith(wordFile('cat\tchat\tx\ndog\tchien\ty\n', 'words.tsv'));

    await userEvent.selectOptions(await screen.findByLabelText('Word column'), 'Column 2');
    await userEvent.selectOptions(screen.getByLabelText('Meaning column'), 'Column 1');
    await userEvent.selectOptions(screen.getByLabelText('Topic column'), 'Put all into topic…');
    await userEvent.clear(screen.getByLabelText('Topic for all words'));
    await userEvent.type(screen.getByLabelText('Topic for all words'), ' French ');
    await userEvent.click(screen.getByRole('button', { name: 'Import 2 words' }));

    expect(core.callsOf('import_words')[0]?.args).toEqual({
      rows: [
        { word: 'chat', meaning: 'cat', topic: 'French' },
        { word: 'chien', meaning: 'dog', topic: 'French' },
      ],
    });
    expect(await screen.findByText('Added 2 words')).toBeInTheDocument();
  });

  it('shows progress while the core imports, and keeps the dialog with the error when it fails', async () => {
    const { core } = renderApp('/', { get_topics: () => [] });
    const pending = deferred<unknown>();
    core.answer('import_words', () => pending.promise.then(() => failWith('database is locked')));
    await openImportWith(wordFile('chat,cat\n'));

    await userEvent.click(await screen.findByRole('button', { name: 'Import 1 word' }));
    expect(screen.getByRole('progressbar', { name: 'Importing' })).toBeInTheDocument();
    expect(screen.getByText('Importing 1 word…')).toBeInTheDocument();

    pending.resolve(null);
    expect(await screen.findByRole('alert')).toHaveTextContent('Nothing was imported: database is locked');
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it('refuses a file that is not text, whatever its name', async () => {
    renderApp('/', { get_topics: () => [] });
    await openImportWith(new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0, 0, 0, 13])], 'words.txt'));

    expect(await screen.findByRole('alert')).toHaveTextContent('This file is not a text file');
    expect(screen.getByRole('button', { name: 'Import' })).toBeDisabled();
  });
});
