#pragma once

#include <QUrl>

#include "result.h"

namespace lumaquill::shell {

// Only web, mail and telephone links leave the application: http, https, mailto and tel.
bool is_openable_url(const QUrl& url);

// Opens a link that passed is_openable_url in the user's default browser (or mail / phone handler).
// Main thread.
Result<void> open_external_url(const QUrl& url);

}  // namespace lumaquill::shell
