#include "scheduler/wake_channel.h"

#include <gtest/gtest.h>

#include <chrono>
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
