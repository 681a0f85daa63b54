#include "tokens/token_store.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "secret_tool.h"
#include "tokens/secret_items.h"

namespace lumaquill::tokens {
namespace {

using testing::secret_tool_lookup;
using testing::secret_tool_store;

// Every test runs in a fresh keyring (see run_with_keyring.sh); the service only has to differ
// between stores that one test uses side by side.
constexpr const char* service = "io.lumaquill.test";

bool operator==(const Tokens& a, const Tokens& b) {
  return a.access_token == b.access_token && a.refresh_token == b.refresh_token;
}

TEST(TokenStoreTest, LoadsNothingUnlessBothItemsArePresent) {
  struct Case {
    const char* service;
    bool access_present;
    bool refresh_present;
  };
  for (const Case& c : {Case{"test.neither", false, false}, Case{"test.access-only", true, false},
                        Case{"test.refresh-only", false, true}}) {
    SCOPED_TRACE(c.service);
    const TokenStore store(c.service);
    if (c.access_present) {
      ASSERT_TRUE(write_secret(c.service, "access_token", "access-1").ok());
    }
    if (c.refresh_present) {
      ASSERT_TRUE(write_secret(c.service, "refresh_token", "refresh-1").ok());
    }
    EXPECT_FALSE(store.load().has_value());
  }
}

TEST(TokenStoreTest, StoreKeepsBothTokensAsSecretServiceItemsAndReplacesEarlierOnes) {
  const TokenStore store(service);
  ASSERT_TRUE(store.store({"access-1", "refresh-1"}).ok());
  // Non-ASCII text must come back byte for byte.
  const Tokens second{"äccess-2 €", "refresh-2"};
  ASSERT_TRUE(store.store(second).ok());

  const auto loaded = store.load();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_TRUE(*loaded == second);
  // The items are real Secret Service entries named by service and account, stored as text.
  EXPECT_EQ(secret_tool_lookup(service, "access_token"), second.access_token);
  EXPECT_EQ(secret_tool_lookup(service, "refresh_token"), second.refresh_token);
}

TEST(TokenStoreTest, ReplaceAccessKeepsTheRefreshToken) {
  const TokenStore store(service);
  ASSERT_TRUE(store.store({"access-old", "refresh-kept"}).ok());
  ASSERT_TRUE(store.replace_access("access-new").ok());

  const auto loaded = store.load();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_TRUE(*loaded == (Tokens{"access-new", "refresh-kept"}));
}

TEST(TokenStoreTest, ClearDeletesWhateverIsThereAndNeverFails) {
  const TokenStore store(service);
  store.clear();  // nothing there: silent

  ASSERT_TRUE(store.store({"access-1", "refresh-1"}).ok());
  store.clear();
  EXPECT_FALSE(store.load().has_value());
  EXPECT_EQ(secret_tool_lookup(service, "access_token"), std::nullopt);
  EXPECT_EQ(secret_tool_lookup(service, "refresh_token"), std::nullopt);

  // Deleting the missing access item fails; the refresh item goes all the same.
  ASSERT_TRUE(write_secret(service, "refresh_token", "refresh-2").ok());
  store.clear();
  EXPECT_EQ(secret_tool_lookup(service, "refresh_token"), std::nullopt);
}

TEST(TokenStoreTest, SecretThatIsNotUtf8LoadsNothing) {
  struct Case {
    const char* name;
    const char* type;
    std::string secret;
  };
  // Raw bytes in a text item, and an item in the keychain library's binary encoding ("\xff\xfe").
  for (const Case& c :
       {Case{"raw bytes", "plaintext", "\xff\xfe"}, Case{"binary item", "base64", "//4="}}) {
    SCOPED_TRACE(c.name);
    const TokenStore store(service);
    store.clear();
    ASSERT_TRUE(write_secret(service, "refresh_token", "refresh-1").ok());
    ASSERT_NO_FATAL_FAILURE(secret_tool_store(service, "access_token", c.type, c.secret));
    EXPECT_FALSE(store.load().has_value());
  }
}

TEST(TokenStoreTest, CallsFromSeveralThreadsWithoutEventLoopsAllComplete) {
  std::vector<std::thread> workers;
  std::array<bool, 4> round_tripped{};
  for (std::size_t index = 0; index < round_tripped.size(); ++index) {
    workers.emplace_back([index, &round_tripped] {
      const TokenStore store(std::string(service) + ".thread" + std::to_string(index));
      const Tokens tokens{"access-" + std::to_string(index), "refresh-" + std::to_string(index)};
      const auto loaded = store.store(tokens).ok() ? store.load() : std::nullopt;
      round_tripped[index] = loaded.has_value() && *loaded == tokens;
    });
  }
  for (auto& worker : workers) worker.join();
  for (std::size_t index = 0; index < round_tripped.size(); ++index)
    EXPECT_TRUE(round_tripped[index]) << index;
}

}  // namespace
}  // namespace lumaquill::tokens
