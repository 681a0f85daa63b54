import { fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { failWith } from '../../test/fakeBridge';
import { renderApp } from '../../test/renderApp';

const settings = () => ({ interval_minutes: 60, is_active: true });
const save = () => userEvent.click(screen.getByRole('button', { name: 'Save Settings' }));
const from = () => screen.getByLabelText('From');
const to = () => screen.getByLabelText('to');

describe('ReminderOptionsSection', () => {
  it('shows the stored options and saves the edited ones with the Save button', async () => {
    const { core } = renderApp('/settings', {
      get_settings: settings,
      update_settings: () => null,
      get_reminder_options: () => ({ mode: 'show', pick: 'uniform', quiet_hours: null }),
    });
    expect(await screen.findByRole('radio', { name: 'Show the meaning' })).toBeChecked();
    expect(screen.getByRole('radio', { name: 'Any word' })).toBeChecked();
    expect(screen.getByRole('switch', { name: 'No reminders during quiet hours' })).not.toBeChecked();
    expect(screen.queryByLabelText('From')).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole('radio', { name: 'Ask me first — show the meaning when I click' }));
    await userEvent.click(screen.getByRole('radio', { name: "Words I've seen least" }));
    await userEvent.click(screen.getByRole('switch', { name: 'No reminders during quiet hours' }));
    expect(from()).toHaveValue('22:00');
    expect(to()).toHaveValue('07:30');
    fireEvent.change(to(), { target: { value: '06:45' } });
    await save();

    expect(await screen.findByText('Saved!')).toBeInTheDocument();
    expect(core.callsOf('update_reminder_options').map((call) => call.args)).toEqual([
      { mode: 'recall', pick: 'balanced', quietHours: { start: '22:00', end: '06:45' } },
    ]);
  });

  it('offers words due for review, saying what the buttons on the reminders do', async () => {
    const { core } = renderApp('/settings', {
      get_settings: settings,
      update_settings: () => null,
      get_reminder_options: () => ({ mode: 'recall', pick: 'uniform', quiet_hours: null }),
    });
    const due = await screen.findByRole('radio', { name: 'Words due for review (spaced repetition)' });
    expect(due).not.toBeChecked();
    expect(due).toHaveAccessibleDescription(
      'Each reminder asks whether you knew the word: "I knew it" brings it back later, "I forgot" brings it back soon.',
    );

    await userEvent.click(due);
    await save();

    expect(await screen.findByText('Saved!')).toBeInTheDocument();
    expect(core.callsOf('update_reminder_options').map((call) => call.args)).toEqual([
      { mode: 'recall', pick: 'due', quietHours: null },
    ]);
  });

  it('reads stored quiet hours and saves them switched off as null', async () => {
    const { core } = renderApp('/settings', {
      get_settings: settings,
      update_settings: () => null,
      get_reminder_options: () => ({ mode: 'recall', pick: 'balanced', quiet_hours: { start: '12:15', end: '13:00' } }),
    });
    expect(await screen.findByLabelText('From')).toHaveValue('12:15');
    expect(to()).toHaveValue('13:00');
    expect(screen.getByRole('radio', { name: "Words I've seen least" })).toBeChecked();

    await userEvent.click(screen.getByRole('switch', { name: 'No reminders during quiet hours' }));
    await save();

    expect(await screen.findByText('Saved!')).toBeInTheDocument();
    expect(core.callsOf('update_reminder_options').map((call) => call.args)).toEqual([
      { mode: 'recall', pick: 'balanced', quietHours: null },
    ]);
  });

  it.each([
    { what: 'the same time at both ends', start: '08:00', end: '08:00' },
    { what: 'an emptied time', start: '', end: '07:30' },
  ])('refuses to submit $what', async ({ start, end }) => {
    renderApp('/settings', {
      get_settings: settings,
      get_reminder_options: () => ({ mode: 'show', pick: 'uniform', quiet_hours: { start: '22:00', end: '07:30' } }),
    });
    await screen.findByLabelText('From');
    fireEvent.change(from(), { target: { value: start } });
    fireEvent.change(to(), { target: { value: end } });

    await save();

    // Neither update_settings nor update_reminder_options reaches the fake core.
    expect(screen.queryByText('Saved!')).not.toBeInTheDocument();
  });

  it('leaves options it could not read alone when the settings are saved', async () => {
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { core } = renderApp('/settings', {
      get_settings: settings,
      update_settings: () => null,
      get_reminder_options: () => failWith('database is locked'),
    });
    await screen.findByRole('heading', { name: 'Settings' });
    await save();

    expect(await screen.findByText('Saved!')).toBeInTheDocument();
    expect(core.callsOf('update_reminder_options')).toEqual([]);
    expect(consoleError).toHaveBeenCalledWith('Failed to load reminder options:', 'database is locked');
    consoleError.mockRestore();
  });
});
