import { render } from '@testing-library/react';
import { App } from '../App';
import { installFakeBridge, type Handler } from './fakeBridge';

/**
 * Renders the whole main page at `path` against a fake core. Nobody is signed
 * in and no update is pending unless the handlers say otherwise.
 */
export function renderApp(path: string, handlers: Record<string, Handler> = {}) {
  const core = installFakeBridge({
    get_user_data: () => null,
    get_pending_update: () => null,
    get_autostart: () => ({ enabled: false }),
    ...handlers,
  });
  window.history.pushState({}, '', path);
  const view = render(<App />);
  return { core, ...view };
}
