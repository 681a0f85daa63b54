#pragma once

class QObject;
class QWebEngineProfile;

namespace lumaquill::shell {

// The web profile of every app window: serves the front end under the app's origin and puts
// window.lumaquill into each of its pages before their own scripts run. Kept in memory only: the
// UI keeps nothing between runs. Main thread; `parent` owns the profile and must outlive the pages.
QWebEngineProfile* create_app_profile(QObject* parent);

}  // namespace lumaquill::shell
