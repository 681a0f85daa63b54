/*
 * Opens the native folder dialog and answers a cleaned path, or nullopt when the user cancels.
 */
#include "shell/window/folder_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace lumaquill::shell {

std::optional<QString> choose_existing_folder(QWidget* parent, const QString& title,
                                              const QString& start) {
  // An empty `start`, or one that is not an existing folder, falls back to the home folder.
  const QString from = !start.isEmpty() && QFileInfo(start).isDir() ? start : QDir::homePath();
  const QString chosen = QFileDialog::getExistingDirectory(parent, title, from);
  if (chosen.isEmpty()) return std::nullopt;
  return QDir::cleanPath(chosen);
}

}  // namespace lumaquill::shell
