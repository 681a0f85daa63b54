import { render } from '@testing-library/react';
import { App } from '../App';
import { installFakeBridge, type Handler } from './fakeBridge';

/**
 * Renders the whole main page at `path` against a fake core. Nobody is signed
 * in, no update is pending, no recovery happened and there are no backups
 * unless the handlers say otherwise.
 */
export function renderApp(path: string, handlers: Record<string, Handler> = {}) {
  const core = installFakeBridge({
    get_user_data: () => null,
    get_pending_update: () => null,
    take_recovery_notice: () => null,
    list_backups: () => [],
    ...handlers,
  });
  window.history.pushState({}, '', path);
  const view = render(<App />);
  return { core, ...view };
}
