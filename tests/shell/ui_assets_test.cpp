/*
 * Tests `resolve_ui_asset`, which maps a request path of the UI scheme to a compiled-in resource
 * path and its MIME type. Each `AssetCase` gives a path and either the expected resource and type,
 * or a null resource meaning the lookup must return nothing.
 */
#include <gtest/gtest.h>

#include "shell/page/ui_scheme_handler.h"

namespace lumaquill::shell {
namespace {

struct AssetCase {
  const char* path;
  const char* resource;  // nullptr: no such asset
  const char* mime_type;
};

class UiAssetTest : public ::testing::TestWithParam<AssetCase> {};

TEST_P(UiAssetTest, MapsRequestPathToCompiledInFile) {
  const AssetCase& expected = GetParam();
  // `fromLatin1` is enough because every case path is plain ASCII.
  const auto asset = resolve_ui_asset(QString::fromLatin1(expected.path));
  if (expected.resource == nullptr) {
    EXPECT_FALSE(asset.has_value());
    return;
  }
  // Asserted rather than expected, so a missing asset does not lead to dereferencing an empty
  // optional below.
  ASSERT_TRUE(asset.has_value());
  EXPECT_EQ(asset->resource_path, QString::fromLatin1(expected.resource));
  EXPECT_EQ(asset->mime_type, QByteArray(expected.mime_type));
}

// In these cases, router paths without a file extension get `index.html`. A path naming a file
// must match a known asset. A path with a `..` step is refused even though it would lead to a real
// file.
INSTANTIATE_TEST_SUITE_P(Paths, UiAssetTest,
                         ::testing::Values(
                             // Router paths all get the main document, so a reload keeps the route.
                             AssetCase{"/", ":/ui/index.html", "text/html"},
                             AssetCase{"", ":/ui/index.html", "text/html"},
                             AssetCase{"/settings", ":/ui/index.html", "text/html"},
                             AssetCase{"/wordbook/3", ":/ui/index.html", "text/html"},
                             AssetCase{"/about.html", ":/ui/about.html", "text/html"},
                             AssetCase{"/assets/app.js", ":/ui/assets/app.js", "text/javascript"},
                             AssetCase{"/assets/app.css", ":/ui/assets/app.css", "text/css"},
                             AssetCase{"/lumaquill_logo_32.png", ":/ui/lumaquill_logo_32.png",
                                       "image/png"},
                             // A file name that names nothing is a failed request, not the app.
                             AssetCase{"/missing.png", nullptr, nullptr},
                             AssetCase{"/assets/other.js", nullptr, nullptr},
                             AssetCase{"/assets/../index.html", nullptr, nullptr}));

}  // namespace
}  // namespace lumaquill::shell
