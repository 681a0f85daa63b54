import { openUrl } from './bridge';

const DEFAULT_WEBSITE_URL = 'https://lumaquill.io';

export type WebsitePage = '/signup' | '/install' | '/changelog';

const websiteBase = (import.meta.env.VITE_LUMAQUILL_WEBSITE_URL || DEFAULT_WEBSITE_URL).replace(/\/+$/, '');

export function websitePageUrl(page: WebsitePage): string {
  return `${websiteBase}${page}`;
}

// Web site pages always open in the user's default browser, never inside the web view.
// A failing opener is not reported to the user.
export function openWebsitePage(page: WebsitePage): void {
  openUrl(websitePageUrl(page)).catch(() => undefined);
}
