#pragma once

#include "shell/page/ui_scheme_handler.h"

class QObject;
class QWebEngineProfile;

namespace lumaquill::shell {

// The web profile of every app window: serves the front end under the app's origin and puts
// window.lumaquill into each of its pages before their own scripts run. Kept in memory only: the
// UI keeps nothing between runs. The words page's document carries the topics `read_topics` gives
// (see UiSchemeHandler). Main thread; `parent` owns the profile and must outlive the pages.
QWebEngineProfile* create_app_profile(QObject* parent, FrameTopicsReader read_topics);

}  // namespace lumaquill::shell
