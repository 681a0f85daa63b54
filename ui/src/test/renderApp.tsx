import { render } from '@testing-library/react';
import { App } from '../App';
import { installFakeBridge, type Handler } from './fakeBridge';

/**
 * Renders the whole main page at `path` against a fake core. Nobody is signed
 * in, no update is pending, no recovery happened, there are no backups, no word
 * waits to be added, and the reminder and look-up options are the defaults unless
 * the handlers say otherwise.
 */
export function renderApp(path: string, handlers: Record<string, Handler> = {}) {
  const core = installFakeBridge({
    get_user_data: () => null,
    get_pending_update: () => null,
    take_recovery_notice: () => null,
    list_backups: () => [],
    get_reminder_options: () => ({ mode: 'show', pick: 'uniform', quiet_hours: null }),
    update_reminder_options: () => null,
    get_autostart: () => ({ enabled: false }),
    take_add_word_request: () => null,
    get_lookup_options: () => ({ server: 'localhost:2628', database: '*' }),
    ...handlers,
  });
  window.history.pushState({}, '', path);
  const view = render(<App />);
  return { core, ...view };
}
