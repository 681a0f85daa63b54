#include "backup/daily_backups.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

namespace lumaquill::backup {

namespace {

constexpr std::chrono::seconds longest_sleep = std::chrono::hours(1);
constexpr std::chrono::seconds retry_after_failure = std::chrono::minutes(10);

// One look: a copy if one is due, and how long to sleep after it.
std::chrono::seconds look(BackupKeeper& keeper) {
  // Nothing thrown leaves the thread; a failure of any kind is tried again later.
  try {
    if (keeper.back_up_if_due()) {
      return std::clamp(keeper.time_until_due(), std::chrono::seconds(1), longest_sleep);
    }
  } catch (...) {
  }
  return retry_after_failure;
}

void keep_backing_up(const std::shared_ptr<BackupKeeper>& keeper) noexcept {
  for (;;) std::this_thread::sleep_for(look(*keeper));
}

}  // namespace

Result<void> start_daily_backups(std::shared_ptr<BackupKeeper> keeper) {
  try {
    std::thread([keeper = std::move(keeper)] { keep_backing_up(keeper); }).detach();
  } catch (const std::system_error&) {
    return Error{"failed to spawn thread"};
  }
  return {};
}

}  // namespace lumaquill::backup
