#include "secret_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace lumaquill::testing {
namespace {

struct PipeCloser {
  void operator()(std::FILE* pipe) const { pclose(pipe); }
};
using Pipe = std::unique_ptr<std::FILE, PipeCloser>;

// Tests pass plain identifiers only, so quoting is not a concern here.
std::string attributes(const std::string& service, const std::string& account, const std::string& type) {
  return " server '" + service + "' user '" + account + "' type '" + type + "'";
}

}  // namespace

std::optional<std::string> secret_tool_lookup(const std::string& service, const std::string& account) {
  const std::string command = "secret-tool lookup" + attributes(service, account, "plaintext") + " 2>/dev/null";
  std::FILE* raw = popen(command.c_str(), "r");
  EXPECT_NE(raw, nullptr);
  if (raw == nullptr) return std::nullopt;
  std::string output;
  char buffer[256];
  std::size_t count = 0;
  {
    Pipe pipe(raw);
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) output.append(buffer, count);
    const int status = pclose(pipe.release());
    if (status != 0) return std::nullopt;  // secret-tool exits 1 when nothing matches
  }
  return output;
}

void secret_tool_store(const std::string& service, const std::string& account, const std::string& type,
                       const std::string& secret) {
  const std::string command = "secret-tool store --label=test" + attributes(service, account, type);
  std::FILE* raw = popen(command.c_str(), "w");
  ASSERT_NE(raw, nullptr);
  Pipe pipe(raw);
  ASSERT_EQ(std::fwrite(secret.data(), 1, secret.size(), pipe.get()), secret.size());
  ASSERT_EQ(pclose(pipe.release()), 0) << "secret-tool store failed";
}

}  // namespace lumaquill::testing
