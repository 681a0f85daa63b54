/*
 * Runs libsecret's secret-tool command through popen to read and write Secret Service items,
 * passing the same attribute arguments built by attributes(). A lookup reads all of the tool's
 * output and treats a nonzero exit as no item, while a store writes the secret to the tool's
 * standard input and asserts each step.
 */
#include "secret_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace lumaquill::testing {
namespace {

// Lets Pipe call pclose on every early return, which also waits for the child process.
struct PipeCloser {
  void operator()(std::FILE* pipe) const { pclose(pipe); }
};
using Pipe = std::unique_ptr<std::FILE, PipeCloser>;

// Tests pass plain identifiers only, so quoting is not a concern here.
std::string attributes(const std::string& service, const std::string& account,
                       const std::string& type) {
  return " server '" + service + "' user '" + account + "' type '" + type + "'";
}

}  // namespace

std::optional<std::string> secret_tool_lookup(const std::string& service,
                                              const std::string& account) {
  const std::string command =
      "secret-tool lookup" + attributes(service, account, "plaintext") + " 2>/dev/null";
  Pipe pipe(popen(command.c_str(), "r"));
  EXPECT_NE(pipe, nullptr);
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char buffer[256];
  // Reads until fread returns 0, which happens at the end of the output or on an error.
  while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe.get()))
    output.append(buffer, count);
  // secret-tool exits 1 when nothing matches.
  if (pclose(pipe.release()) != 0) return std::nullopt;
  return output;
}

void secret_tool_store(const std::string& service, const std::string& account,
                       const std::string& type, const std::string& secret) {
  const std::string command = "secret-tool store --label=test" + attributes(service, account, type);
  Pipe pipe(popen(command.c_str(), "w"));
  ASSERT_NE(pipe, nullptr);
  // The secret goes to the tool's standard input rather than onto its command line.
  ASSERT_EQ(std::fwrite(secret.data(), 1, secret.size(), pipe.get()), secret.size());
  ASSERT_EQ(pclose(pipe.release()), 0) << "secret-tool store failed";
}

}  // namespace lumaquill::testing
