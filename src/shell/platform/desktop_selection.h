#pragma once

#include <QString>

namespace lumaquill::shell {

// The text selected on the desktop (the X11 primary selection), or else the text on the
// clipboard; "" when neither holds text that is not blank. Main thread; needs a QGuiApplication.
// Reading may wait briefly for the application that owns the selection.
QString selected_or_copied_text();

}  // namespace lumaquill::shell
