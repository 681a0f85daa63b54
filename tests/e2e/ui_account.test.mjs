// The settings page, signing in and out, the update notice and the about window in the real app.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { buildConfig } from './support/build.mjs';
import { waitUntil } from './support/processes.mjs';
import { byRole, click, fill, saveScreenshot, waitForNoText, waitForPath, waitForText } from './support/ui.mjs';
import { createWorld } from './support/world.mjs';

const reminderSwitch = '::-p-aria([name="Notifications"]) input[role="switch"]';

async function openSettings(page) {
  await click(page, 'link', 'Settings');
  await waitForText(page, 'Notification Settings');
}

test('saved settings show "Saved!" and survive a restart', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false });
  t.after(() => world.close());
  let app = await world.launch();
  await openSettings(app.page);

  await fill(app.page, 'spinbutton', 'Notification Interval (minutes)', '15');
  await app.page.locator(reminderSwitch).click();
  await click(app.page, 'button', 'Save Settings');
  await waitForText(app.page, 'Saved!');
  await saveScreenshot(app, 'settings');
  assert.deepEqual(await app.invoke('get_settings'), { id: 1, interval_minutes: 15, is_active: true });

  await app.stop();
  app = await world.launch();
  await openSettings(app.page);
  const interval = await app.page.$eval('::-p-aria([name="Notification Interval (minutes)"][role="spinbutton"])', (input) => input.value);
  assert.equal(interval, '15');
  assert.equal(await app.page.$eval(reminderSwitch, (input) => input.checked), true);
});

test('signing in shows the account on the settings page; signing out forgets it', { timeout: 180_000 }, async (t) => {
  const world = await createWorld();
  t.after(() => world.close());
  await world.accountServer.script({
    method: 'GET',
    path: '/users/me',
    data: { user: { id: 7, email: 'ada@example.com', role: 'user', isEmailVerified: true } },
  });
  const app = await world.launch();
  const { page } = app;

  await openSettings(page);
  await waitForText(page, 'You are not signed in.');
  await click(page, 'link', 'Log In');
  await waitForPath(page, (pathname) => pathname === '/login');
  await fill(page, 'textbox', 'Email', '  ada@example.com ');
  await fill(page, 'textbox', 'Password', 'correct horse');
  await saveScreenshot(app, 'login');
  await click(page, 'button', 'Log In');
  await waitForText(page, 'Signed in');
  await waitForPath(page, (pathname) => pathname === '/');
  const signIn = (await world.accountServer.requests()).find((request) => request.path.endsWith('/users/sign-in'));
  assert.equal(signIn.body, '{"email":"ada@example.com","password":"correct horse"}');

  await openSettings(page);
  await waitForText(page, 'ada@example.com');
  await click(page, 'button', 'Log Out');
  await waitForText(page, 'Signed out');
  await waitForText(page, 'You are not signed in.');
  assert.equal(await app.invoke('get_user_data'), null);
});

test('a newer version raises the update notice, and "Update now" opens the install page outside', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false });
  t.after(() => world.close());
  await world.accountServer.script({ method: 'GET', path: '/app-configs', data: { latestVersion: '0.4.4', showNotification: true } });
  const app = await world.launch();

  await waitForText(app.page, 'Update Available!');
  await saveScreenshot(app, 'update-notice');
  await click(app.page, 'button', 'Update now');
  await waitForNoText(app.page, 'Update Available!');
  await waitUntil(() => world.openedUrls().length > 0, { what: 'the URL opener' });
  assert.deepEqual(world.openedUrls(), [`${buildConfig.websiteUrl}/install`]);
  assert.equal(app.page.url().startsWith('lumaquill://app/'), true, 'the web view stayed on the app');
});

test('the about window opens once, shows the version and closes with "Close"', { timeout: 180_000 }, async (t) => {
  const world = await createWorld({ keyring: false });
  t.after(() => world.close());
  const app = await world.launch();

  await click(app.page, 'button', 'About LumaQuill');
  const about = await app.waitForPage((url) => url.endsWith('/about.html'));
  await about.waitForSelector('::-p-text(0.4.3)');
  await click(app.page, 'button', 'About LumaQuill');
  const windows = await waitUntil(async () => {
    const shown = await app.windowsTitled('About LumaQuill');
    return shown.length > 0 && shown;
  }, { what: 'the about window' });
  assert.equal(windows.length, 1);
  assert.deepEqual([windows[0].width, windows[0].height], [360, 260]);
  assert.equal((await app.pageUrls()).filter((url) => url.endsWith('/about.html')).length, 1);
  await saveScreenshot(app, 'about', 'About LumaQuill');

  // Clicked a moment after the call returns: the page goes away with its window, and a call still
  // under way then would never be answered.
  await about.$eval(byRole('button', 'Close'), (button) => setTimeout(() => button.click(), 50));
  await waitUntil(async () => (await app.windowsTitled('About LumaQuill')).length === 0, { what: 'the about window to close' });
  assert.equal((await app.windowsTitled('LumaQuill')).length, 1, 'the main window stays');
});
