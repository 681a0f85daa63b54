import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { AboutPage } from './AboutPage';

describe('AboutPage', () => {
  it('shows the logo, the name and the version without its "v", and closes its own window', async () => {
    const core = installFakeBridge({ 'window:close': () => null });
    render(<AboutPage />);

    expect(screen.getByRole('img', { name: 'LumaQuill' })).toHaveAttribute('src', '/lumaquill_logo_64.png');
    expect(screen.getByRole('heading', { name: 'LumaQuill' })).toBeInTheDocument();
    expect(screen.getByText('0.4.3')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Close' }));

    expect(core.callsOf('window:close')).toHaveLength(1);
  });
});
