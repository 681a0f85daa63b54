/*
 * Reads the desktop's primary selection first and falls back to the clipboard. Text that is only
 * whitespace counts as absent, so a selection of "  " falls through to the clipboard.
 */
#include "shell/platform/desktop_selection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace lumaquill::shell {
namespace {

QString text_of(QClipboard::Mode mode) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
  if (data == nullptr || !data->hasText()) return {};
  const QString text = data->text();
  return text.trimmed().isEmpty() ? QString() : text;
}

}  // namespace

QString selected_or_copied_text() {
  // Platforms without a primary selection go straight to the clipboard.
  if (QGuiApplication::clipboard()->supportsSelection()) {
    if (auto selected = text_of(QClipboard::Selection); !selected.isEmpty()) return selected;
  }
  return text_of(QClipboard::Clipboard);
}

}  // namespace lumaquill::shell
