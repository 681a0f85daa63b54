// The front end's own copy of the release version, shown on the settings and about pages.
export const APP_VERSION = 'v0.4.3';
