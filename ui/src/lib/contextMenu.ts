// The web view's own right-click menu (reload, inspect, ...) has no place in the app.
export function suppressContextMenu(target: Document): void {
  target.addEventListener('contextmenu', (event) => event.preventDefault());
}
