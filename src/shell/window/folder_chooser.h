#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace lumaquill::shell {

// Asks the user for a folder in the desktop's own dialog, modal over `parent` (nullptr: no
// parent). It opens at `start` when that is an existing folder, otherwise at the home folder.
// Answers the absolute path chosen, or nullopt when the user cancelled. Main thread.
std::optional<QString> choose_existing_folder(QWidget* parent, const QString& title,
                                              const QString& start);

}  // namespace lumaquill::shell
