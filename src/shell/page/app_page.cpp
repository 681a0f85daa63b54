#include "shell/page/app_page.h"

#include "shell/page/app_origin.h"

namespace lumaquill::shell {

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
  // Frames too: every document in the view is the app's own, so none can reach the bridge.
  return is_app_origin(url);
}

QWebEnginePage* AppPage::createWindow(WebWindowType) { return nullptr; }

}  // namespace lumaquill::shell
