#include "shell/platform/engine_preflight.h"

#include <gtest/gtest.h>

namespace lumaquill::shell {
namespace {

// Only root with the sandbox on, by neither Qt's switch nor the engine's flag, is refused; the
// flag counts in the engine's flags, and on the command line while those are empty, never as the
// program's own name.
TEST(EnginePreflight, RefusesOnlyRootWithTheSandboxOn) {
  struct Case {
    const char* what;
    EngineStart start;
    bool refused;
  };
  const QStringList program{"lumaquill"};
  const Case cases[] = {
      {"a user", {false, false, {}, program}, false},
      {"root", {true, false, {}, program}, true},
      {"root, other flags and arguments",
       {true, false, "--log-level=3 --no-sandboxes", program + QStringList{"--background"}},
       true},
      {"root, Qt's switch", {true, true, {}, program}, false},
      {"root, the engine's flag", {true, false, "--log-level=3  --no-sandbox", program}, false},
      {"root, the flag on the command line",
       {true, false, {}, program + QStringList{"--webEngineArgs", "--no-sandbox"}},
       false},
      {"root, a program named like the flag", {true, false, {}, {"--no-sandbox"}}, true},
      {"root, the flag on the command line, which the engine's flags override",
       {true, false, "--log-level=3", program + QStringList{"--webEngineArgs", "--no-sandbox"}},
       true},
  };
  for (const auto& [what, start, refused] : cases) {
    const auto refusal = engine_refusal(start);
    EXPECT_EQ(refusal.has_value(), refused) << what;
    if (refusal) {
      EXPECT_EQ(*refusal,
                "LumaQuill cannot start: its web engine does not run as root with its sandbox on. "
                "Start it as your own user, or, to run it as root anyway, without the sandbox: "
                "QTWEBENGINE_DISABLE_SANDBOX=1 lumaquill")
          << what;
    }
  }
}

}  // namespace
}  // namespace lumaquill::shell
