import { createWindow, focusWindow, listWindows } from './bridge';

const ABOUT_LABEL = 'about';

// Opens the about window, or brings the existing one to the front; never a second one.
// Window service failures are not reported to the user.
export function openAboutWindow(): void {
  listWindows()
    .then((labels) => {
      if (labels.includes(ABOUT_LABEL)) {
        return focusWindow(ABOUT_LABEL);
      }
      createWindow({
        label: ABOUT_LABEL,
        url: 'about.html',
        title: 'About LumaQuill',
        width: 360,
        height: 260,
        resizable: false,
        center: true,
      }).catch(() => undefined);
      return undefined;
    })
    .catch(() => undefined);
}
