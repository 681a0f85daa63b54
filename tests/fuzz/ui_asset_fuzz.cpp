// URL paths of requests to the app's origin, mapped to compiled-in front-end files.
#include <QDir>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shell/page/ui_asset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto asset = lumaquill::shell::resolve_ui_asset(path);
  if (!asset) return 0;
  // Only a file of the front end, however the path is spelled: ":/outside/secret.js" is there to
  // be reached by a path that climbs out of ":/ui".
  const QString cleaned = QDir::cleanPath(asset->resource_path);
  if (!cleaned.startsWith(QLatin1String(":/ui/"))) std::abort();
  if (!QFileInfo(cleaned).isFile() || asset->mime_type.isEmpty()) std::abort();
  return 0;
}
