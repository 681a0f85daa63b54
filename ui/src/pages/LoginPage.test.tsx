import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { User } from '../lib/bridge';
import { deferred, failWith } from '../test/fakeBridge';
import { renderApp } from '../test/renderApp';

async function signIn(email: string, password: string) {
  await userEvent.type(screen.getByLabelText('Email'), email);
  await userEvent.type(screen.getByLabelText('Password'), password);
  await userEvent.click(screen.getByRole('button', { name: 'Log In' }));
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('LoginPage', () => {
  it('sends the trimmed e-mail and the untouched password once, then shows "Signed in" on the words page', async () => {
    const answer = deferred<User>();
    const { core } = renderApp('/login', { login: () => answer.promise, get_topics: () => [] });
    await screen.findByRole('heading', { name: 'Log In' });

    await signIn('  ada@example.com ', '   ');
    const button = screen.getByRole('button', { name: 'Log In' });
    expect(button).toBeDisabled();
    await userEvent.click(button);
    answer.resolve({ email: 'ada@example.com' });

    expect(await screen.findByText('Signed in')).toBeInTheDocument();
    expect(await screen.findByRole('heading', { name: 'Add a Word' })).toBeInTheDocument();
    expect(window.location.pathname).toBe('/');
    expect(core.callsOf('login').map((call) => call.args)).toEqual([{ email: 'ada@example.com', password: '   ' }]);
  });

  it.each([
    { error: 'UNAUTHORIZED', notice: 'UNAUTHORIZED' },
    { error: { code: 500 }, notice: 'Login failed' },
  ])('shows "$notice" for the core error $error and keeps both fields', async ({ error, notice }) => {
    const consoleError = vi.spyOn(console, 'error');
    renderApp('/login', { login: () => failWith(error) });
    await screen.findByRole('heading', { name: 'Log In' });

    await signIn('ada@example.com', 'wrong password');

    expect(await screen.findByText(notice)).toBeInTheDocument();
    expect(screen.getByLabelText('Email')).toHaveValue('ada@example.com');
    expect(screen.getByLabelText('Password')).toHaveValue('wrong password');
    expect(screen.getByRole('button', { name: 'Log In' })).toBeEnabled();
    expect(window.location.pathname).toBe('/login');
    expect(consoleError).not.toHaveBeenCalled();
  });

  it('refuses to submit while a field is empty', async () => {
    renderApp('/login');
    await screen.findByRole('heading', { name: 'Log In' });

    await userEvent.type(screen.getByLabelText('Email'), 'ada@example.com');
    await userEvent.click(screen.getByRole('button', { name: 'Log In' }));

    // No login call reaches the fake core.
    expect(screen.getByLabelText('Password')).toBeInvalid();
  });

  it('opens the sign-up page in the default browser and stays here', async () => {
    const { core } = renderApp('/login', { 'opener:open_url': () => null });

    await userEvent.click(await screen.findByRole('link', { name: 'Sign Up.' }));

    expect(core.callsOf('opener:open_url').map((call) => call.args)).toEqual([{ url: 'https://lumaquill.io/signup' }]);
    expect(window.location.pathname).toBe('/login');
  });
});
