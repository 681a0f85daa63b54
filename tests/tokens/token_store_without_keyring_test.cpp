#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tokens/token_store.h"

namespace lumaquill::tokens {
namespace {

// Runs on a session bus with no Secret Service (run_with_keyring.sh --without-keyring).

// True when some file below `folder` contains `text`.
bool any_file_contains(const std::filesystem::path& folder, const std::string& text) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    if (content.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(TokenStoreWithoutKeyringTest, FailsWithADescriptionAndNeverFallsBackToAFile) {
  const TokenStore store("io.lumaquill.test");

  const Result<void> stored = store.store({"access-secret-1", "refresh-secret-1"});
  ASSERT_FALSE(stored.ok());
  EXPECT_FALSE(stored.error().message.empty());
  EXPECT_FALSE(store.replace_access("access-secret-2").ok());
  EXPECT_FALSE(store.load().has_value());
  store.clear();

  // The wrapper points the per-user folders at a scratch folder of this run.
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const char* folder = std::getenv(variable);
    ASSERT_NE(folder, nullptr) << variable;
    EXPECT_FALSE(any_file_contains(folder, "secret-1")) << variable;
    EXPECT_FALSE(any_file_contains(folder, "secret-2")) << variable;
  }
}

}  // namespace
}  // namespace lumaquill::tokens
