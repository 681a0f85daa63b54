import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { Modal } from './Modal';

// A page with a button that opens a dialog of one field and two actions, as the edit dialog has;
// the text counts as unsaved once it differs from what the dialog opened with.
function Page({ withField = true }: { withField?: boolean }) {
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('hello');
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Open
      </button>
      <Modal
        isOpen={open}
        onClose={() => setOpen(false)}
        title="Edit"
        hasUnsavedText={text !== 'hello'}
        actions={
          <>
            <button type="button" onClick={() => setOpen(false)}>
              Cancel
            </button>
            <button type="button">Save</button>
          </>
        }
      >
        {withField ? (
          <input aria-label="Word" value={text} onChange={(event) => setText(event.target.value)} />
        ) : (
          <p>Sure?</p>
        )}
      </Modal>
    </>
  );
}

async function open(withField = true) {
  render(<Page withField={withField} />);
  const opener = screen.getByRole('button', { name: 'Open' });
  await userEvent.click(opener);
  return { opener, dialog: screen.getByRole('dialog', { name: 'Edit' }) };
}

describe('Modal', () => {
  it('puts the focus in its first field, keeps Tab inside, closes on Esc and gives the focus back', async () => {
    const { opener, dialog } = await open();
    const field = within(dialog).getByRole('textbox', { name: 'Word' });
    expect(field).toHaveFocus();

    await userEvent.tab();
    await userEvent.tab();
    expect(within(dialog).getByRole('button', { name: 'Save' })).toHaveFocus();
    await userEvent.tab();
    expect(within(dialog).getByRole('button', { name: 'Close' })).toHaveFocus();
    await userEvent.tab({ shift: true });
    expect(within(dialog).getByRole('button', { name: 'Save' })).toHaveFocus();

    await userEvent.keyboard('{Escape}');

    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(opener).toHaveFocus();
  });

  it('takes the focus itself when it has no field, and keeps it from leaving backwards', async () => {
    const { dialog } = await open(false);
    expect(dialog.contains(document.activeElement)).toBe(true);

    await userEvent.tab({ shift: true });

    expect(within(dialog).getByRole('button', { name: 'Save' })).toHaveFocus();
  });

  it.each([
    { how: 'Esc', close: () => userEvent.keyboard('{Escape}') },
    { how: 'a click on the backdrop', close: () => userEvent.click(screen.getByTestId('modal-backdrop')) },
  ])('asks before $how throws away typed text', async ({ close }) => {
    const { opener, dialog } = await open();
    const field = within(dialog).getByRole('textbox', { name: 'Word' });
    await userEvent.type(field, '!');

    await close();
    const question = within(dialog).getByRole('group', { name: 'Discard changes?' });
    expect(within(question).getByRole('button', { name: 'Keep editing' })).toHaveFocus();
    await userEvent.click(within(question).getByRole('button', { name: 'Keep editing' }));
    expect(field).toHaveFocus();
    expect(field).toHaveValue('hello!');

    // Esc on the question itself goes back to the text too.
    await close();
    await userEvent.keyboard('{Escape}');
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(field).toHaveFocus();

    await close();
    await userEvent.click(screen.getByRole('button', { name: 'Discard' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(opener).toHaveFocus();
  });
});
