#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "shell/page/frame_topics.h"
#include "shell/page/ui_asset.h"

namespace lumaquill::shell {

// Serves the compiled-in front end under lumaquill://app/ from memory. The main document of the
// words page ("/") carries the topics that `read_topics` gives at that moment (see frame_topics.h),
// read afresh for each load; when they are not there within a short wait, it is served without
// them, as it is on every other route.
class UiSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  UiSchemeHandler(FrameTopicsReader read_topics, QObject* parent);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  void serve_with_topics(QWebEngineUrlRequestJob* job, QByteArray document, QByteArray mime_type);

  FrameTopicsReader read_topics_;
};

}  // namespace lumaquill::shell
