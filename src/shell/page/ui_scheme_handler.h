#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "shell/page/ui_asset.h"

namespace lumaquill::shell {

// Serves the compiled-in front end under lumaquill://app/ from memory.
class UiSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace lumaquill::shell
