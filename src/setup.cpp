#include "setup.h"

#include <chrono>
#include <optional>
#include <system_error>

#include "api/api_client.h"
#include "backup/backup_keeper.h"
#include "backup/daily_backups.h"
#include "backup/recovery.h"
#include "build_config.h"
#include "commands/database_queue.h"
#include "db/db_state.h"
#include "reminders/options_changed.h"
#include "reminders/reminder_display.h"
#include "scheduler/notification_scheduler.h"
#include "tokens/token_store.h"
#include "tray/tray.h"
#include "update_state.h"
#include "user/session_restore.h"
#include "user/user_state.h"
#include "version/update_check.h"

namespace lumaquill {

namespace {

constexpr const char* database_file_name = "lumaquill.db";
constexpr const char* backups_folder_name = "backups";

// `recovery` is set when a damaged file was replaced by a backup.
Result<std::shared_ptr<db::DbState>> open_database(
    const std::filesystem::path& data_dir, std::optional<backup::RecoveryNotice>& recovery) {
  if (data_dir.empty()) return Error{"could not resolve the application data directory"};
  std::error_code error;
  std::filesystem::create_directories(data_dir, error);
  if (error) return Error{"could not create " + data_dir.string() + ": " + error.message()};
  auto opened = backup::open_checked(data_dir / database_file_name, data_dir / backups_folder_name,
                                     *backup::system_clock());
  if (!opened) return opened.error();
  if (auto initialised = db::init(opened->connection); !initialised) return initialised.error();
  recovery = std::move(opened->recovery);
  return std::make_shared<db::DbState>(std::move(opened->connection));
}

}  // namespace

Result<void> setup(const std::shared_ptr<AppHandle>& app, ManagedState& state,
                   const std::filesystem::path& data_dir) {
  if (auto tray = tray::init(app); !tray) return tray.error();

  std::optional<backup::RecoveryNotice> recovery;
  auto database = open_database(data_dir, recovery);
  if (!database) return database.error();
  state.manage(*database);
  state.manage(std::make_shared<reminders::ReminderDisplay>(app, *database));
  auto database_queue = commands::DatabaseQueue::start();
  if (!database_queue) return database_queue.error();
  state.manage(*database_queue);

  auto user_state = std::make_shared<user::UserState>();
  state.manage(user_state);

  auto api_client = api::ApiClient::create();
  if (!api_client) return api_client.error();
  auto api = std::make_shared<api::ApiClient>(std::move(api_client).value());
  state.manage(api);

  auto token_store = std::make_shared<tokens::TokenStore>();
  state.manage(token_store);

  auto updates = std::make_shared<UpdateState>();
  state.manage(updates);

  auto scheduler = scheduler::NotificationScheduler::start(
      app, *database, std::chrono::milliseconds(build_config::reminder_minute_ms));
  if (!scheduler) return scheduler.error();
  auto notification_scheduler =
      std::make_shared<scheduler::NotificationScheduler>(std::move(scheduler).value());
  state.manage(notification_scheduler);
  state.manage(std::make_shared<reminders::OptionsChanged>(
      [notification_scheduler] { notification_scheduler->wake(); }));

  state.manage(std::make_shared<backup::RecoveryNoticeState>(std::move(recovery)));
  auto backups = std::make_shared<backup::BackupKeeper>(*database, data_dir / backups_folder_name,
                                                        backup::system_clock());
  state.manage(backups);
  if (auto daily = backup::start_daily_backups(backups); !daily) return daily.error();

  // Each task gets its own copy of the client; the copies share one connection pool.
  app->spawn([app, api = *api, token_store, user_state] {
    user::restore_session(*app, api, *token_store, *user_state);
  });
  app->spawn([app, api = *api, updates] { version::check_for_update(*app, api, *updates); });
  return {};
}

}  // namespace lumaquill
