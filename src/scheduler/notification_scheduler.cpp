#include "scheduler/notification_scheduler.h"

#include <exception>
#include <thread>
#include <utility>

#include "scheduler/reminder_loop.h"

namespace lumaquill::scheduler {

// The one sending end that all copies of a NotificationScheduler share; dropping it closes the
// channel, which is what ends the reminder thread.
class NotificationScheduler::Sender {
 public:
  explicit Sender(std::shared_ptr<WakeChannel> channel) : channel_(std::move(channel)) {}
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  ~Sender() { channel_->close(); }

  void send() const { channel_->send(); }

 private:
  std::shared_ptr<WakeChannel> channel_;
};

Result<NotificationScheduler> NotificationScheduler::start(
    std::shared_ptr<AppHandle> app, std::shared_ptr<db::DbState> db,
    std::chrono::milliseconds minute, std::shared_ptr<const WallClock> wall_clock,
    std::shared_ptr<speech::Speaker> speaker) {
  auto channel = std::make_shared<WakeChannel>();
  ReminderLoop loop(channel, std::move(app), std::move(db), minute, std::move(wall_clock),
                    std::move(speaker));
  try {
    std::thread([loop = std::move(loop)]() mutable { loop.run(); }).detach();
  } catch (const std::exception&) {
    // std::system_error when the system refuses a thread, std::bad_alloc for its bookkeeping.
    return Error{"failed to spawn thread"};
  }
  return NotificationScheduler(std::move(channel));
}

NotificationScheduler::NotificationScheduler(std::shared_ptr<WakeChannel> channel)
    : sender_(std::make_shared<Sender>(std::move(channel))) {}

void NotificationScheduler::wake() const { sender_->send(); }

}  // namespace lumaquill::scheduler
