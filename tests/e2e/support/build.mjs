// Where the test build lives and what it was configured with. The test script configures the
// build; reading the values back from its cache keeps one source for the loopback addresses.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const buildDir = path.resolve(process.env.LUMAQUILL_BUILD_DIR ?? path.join(repoRoot, 'build-test'));
export const appBinary = path.join(buildDir, 'src', 'lumaquill');
export const fakeAccountServerBinary = path.join(buildDir, 'tests', 'support', 'lumaquill_fake_account_server');
export const screenshotDir = path.join(repoRoot, 'docs', 'screenshots');

function cacheValue(name) {
  const cache = path.join(buildDir, 'CMakeCache.txt');
  if (!existsSync(cache)) {
    throw new Error(`no test build at ${buildDir}: run scripts/test.sh first`);
  }
  const line = readFileSync(cache, 'utf8')
    .split('\n')
    .find((entry) => entry.startsWith(`${name}:`));
  if (!line) throw new Error(`${name} is not set in ${cache}`);
  return line.slice(line.indexOf('=') + 1);
}

export const buildConfig = {
  get apiBaseUrl() {
    return cacheValue('LUMAQUILL_API_BASE_URL');
  },
  get websiteUrl() {
    return cacheValue('LUMAQUILL_WEBSITE_URL');
  },
  get appId() {
    return cacheValue('LUMAQUILL_APP_ID');
  },
  // How long a reminder-interval minute lasts in this build (the test build shortens it).
  get reminderMinuteMs() {
    return Number(cacheValue('LUMAQUILL_REMINDER_MINUTE_MS'));
  },
};
