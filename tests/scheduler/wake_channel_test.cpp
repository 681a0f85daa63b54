#include "scheduler/wake_channel.h"

#include <gtest/gtest.h>
#include <sys/timex.h>

#include <chrono>
#include <ctime>
#include <future>
#include <memory>
#include <optional>

#include "scheduler/notification_scheduler.h"

namespace lumaquill::scheduler {
namespace {

using namespace std::chrono_literals;
using Result = WakeChannel::WaitResult;

std::chrono::steady_clock::time_point soon() { return std::chrono::steady_clock::now() + 20ms; }

TEST(WakeChannel, EveryMessageWakesOnceAndAnEmptyChannelTimesOut) {
  WakeChannel channel;
  EXPECT_EQ(channel.wait_until(soon()), Result::timed_out);
  channel.send();
  channel.send();
  EXPECT_EQ(channel.pending(), 2u);
  EXPECT_EQ(channel.wait(), Result::woken);
  EXPECT_EQ(channel.wait_until(soon()), Result::woken);
  EXPECT_EQ(channel.wait_until(soon()), Result::timed_out);
  EXPECT_EQ(channel.pending(), 0u);
}

TEST(WakeChannel, CloseDeliversQueuedMessagesThenReportsClosedAndDropsLaterSends) {
  WakeChannel channel;
  channel.send();
  channel.close();
  channel.send();
  EXPECT_EQ(channel.wait(), Result::woken);
  EXPECT_EQ(channel.wait(), Result::closed);
  EXPECT_EQ(channel.wait_until(soon()), Result::closed);
  EXPECT_EQ(channel.pending(), 0u);
}

// A blocked receiver must be released by a message or a close from another thread, also when its
// deadline is the clock's last instant (the saturated wait of an out-of-range interval).
TEST(WakeChannel, BlockedWaitsEndOnSendOrCloseFromAnotherThread) {
  using Wait = Result (*)(WakeChannel&);
  const Wait waits[] = {
      [](WakeChannel& channel) { return channel.wait(); },
      [](WakeChannel& channel) {
        return channel.wait_until(std::chrono::steady_clock::time_point::max());
      },
      [](WakeChannel& channel) {
        return channel.wait_until(std::chrono::system_clock::time_point::max());
      },
  };
  for (const auto wait : waits) {
    for (const bool by_close : {false, true}) {
      WakeChannel channel;
      auto waited = std::async(std::launch::async, wait, std::ref(channel));
      ASSERT_EQ(waited.wait_for(50ms), std::future_status::timeout);
      by_close ? channel.close() : channel.send();
      ASSERT_EQ(waited.wait_for(10s), std::future_status::ready);
      EXPECT_EQ(waited.get(), by_close ? Result::closed : Result::woken);
    }
  }
}

// A wait on the real-time clock ends as soon as the clock is set, so the receiver reads it again.
// The test sets the clock a microsecond forward and back again (the kernel reports a set only when
// the clock moved); it needs CAP_SYS_TIME and is skipped without it.
TEST(WakeChannel, ARealTimeWaitEndsWhenTheClockIsSet) {
  WakeChannel channel;
  auto waited = std::async(std::launch::async, [&channel] {
    return channel.wait_until(std::chrono::system_clock::now() + 1h);
  });
  const auto step_clock = [](long microseconds) {
    timex change{};
    change.modes = ADJ_SETOFFSET;
    change.time.tv_sec = microseconds < 0 ? -1 : 0;
    change.time.tv_usec = microseconds < 0 ? 1'000'000 + microseconds : microseconds;
    return ::clock_adjtime(CLOCK_REALTIME, &change) >= 0;
  };
  // Set again until the waiter answers: a set before its timer is armed does not count for it.
  for (int tries = 0; tries < 100 && waited.wait_for(100ms) != std::future_status::ready; ++tries) {
    if (!step_clock(1) || !step_clock(-1)) {
      channel.close();
      GTEST_SKIP() << "setting the clock needs CAP_SYS_TIME";
    }
  }
  const bool answered = waited.wait_for(0s) == std::future_status::ready;
  channel.close();  // so that a waiter that never answered still ends
  ASSERT_TRUE(answered) << "the wait went on after the clock was set";
  EXPECT_EQ(waited.get(), Result::timed_out);
}

// Waits on either clock end at their deadline, also one already past, and a message still wins.
TEST(WakeChannel, WaitsOnEitherClockEndAtTheirDeadline) {
  WakeChannel channel;
  const auto wall_now = std::chrono::system_clock::now();
  EXPECT_EQ(channel.wait_until(wall_now + 20ms), Result::timed_out);
  EXPECT_GE(std::chrono::system_clock::now(), wall_now + 20ms);
  EXPECT_EQ(channel.wait_until(std::chrono::system_clock::time_point{}), Result::timed_out);
  EXPECT_EQ(channel.wait_until(std::chrono::steady_clock::time_point{}), Result::timed_out);
  channel.send();
  EXPECT_EQ(channel.wait_until(std::chrono::system_clock::time_point{}), Result::woken);
}

TEST(NotificationSchedulerHandle, CopiesShareOneSenderAndTheLastOneClosesTheChannel) {
  auto channel = std::make_shared<WakeChannel>();
  std::optional<NotificationScheduler> first(std::in_place, channel);
  std::optional<NotificationScheduler> copy = first;
  first->wake();
  copy->wake();
  EXPECT_EQ(channel->pending(), 2u);

  first.reset();
  EXPECT_EQ(channel->wait(), Result::woken);
  EXPECT_EQ(channel->wait(), Result::woken);
  EXPECT_EQ(channel->wait_until(soon()), Result::timed_out);

  copy.reset();
  EXPECT_EQ(channel->wait(), Result::closed);
}

}  // namespace
}  // namespace lumaquill::scheduler
