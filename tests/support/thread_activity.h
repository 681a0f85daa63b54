#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace lumaquill::testing {

// The ids of this process's threads (tasks), so that a caller can find the thread that a call
// started: the id that is new afterwards.
inline std::set<std::string> thread_ids() {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(entry.path().filename().string());
  }
  return ids;
}

// A thread that appeared since `before`, or "" if none did.
inline std::string thread_started_since(const std::set<std::string>& before) {
  for (const auto& id : thread_ids()) {
    if (!before.contains(id)) return id;
  }
  return {};
}

// How often the kernel has put the thread on a CPU again (voluntary plus involuntary context
// switches). A thread that is blocked for good keeps this still.
inline std::int64_t thread_wakeups(const std::string& id) {
  std::ifstream status("/proc/self/task/" + id + "/status");
  std::int64_t switches = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.find("ctxt_switches:") != std::string::npos) {
      switches += std::stoll(line.substr(line.find(':') + 1));
    }
  }
  return switches;
}

}  // namespace lumaquill::testing
