/*
 * Builds the application's shared state in a fixed order: the tray item and data directory first,
 * then the database queue, whose first task opens the database while the rest of setup goes on.
 * Every service that needs the database gets the same DbState, which that task later provides with
 * the connection or the error. The scheduler is started before the OptionsChanged that wakes it,
 * and sync and backups share one wall clock. Setup ends by spawning the session restore and the
 * update check.
 */
#include "setup.h"

#include <chrono>
#include <optional>
#include <system_error>

#include <QString>
#include <QSysInfo>

#include "api/api_client.h"
#include "backup/backup_keeper.h"
#include "backup/daily_backups.h"
#include "backup/recovery.h"
#include "build_config.h"
#include "clock/clock.h"
#include "commands/database_queue.h"
#include "db/db_state.h"
#include "dictionary/dict_client.h"
#include "reminders/options_changed.h"
#include "reminders/reminder_display.h"
#include "scheduler/notification_scheduler.h"
#include "schema/schema.h"
#include "speech/engine/ssip_speaker.h"
#include "sync/folder_target.h"
#include "sync/restored_backup.h"
#include "sync/sync_service.h"
#include "sync/webdav/webdav_target.h"
#include "tokens/secret_items.h"
#include "tokens/token_store.h"
#include "tray/tray.h"
#include "user/session_restore.h"
#include "user/user_state.h"
#include "version/update_check.h"
#include "version/update_state.h"

namespace lumaquill {

namespace {

constexpr const char* database_file_name = "lumaquill.db";
constexpr const char* backups_folder_name = "backups";

// An empty path means the platform could not name a directory; an existing directory is not an
// error for create_directories.
Result<void> create_data_dir(const std::filesystem::path& data_dir) {
  if (data_dir.empty()) return Error{"could not resolve the application data directory"};
  std::error_code error;
  std::filesystem::create_directories(data_dir, error);
  if (error) return Error{"could not create " + data_dir.string() + ": " + error.message()};
  return {};
}

// Opens and checks the database file, recovering a damaged one from a backup; `recovery` is set
// when that happened.
Result<db::Connection> open_database(const std::filesystem::path& data_dir,
                                     std::optional<backup::RecoveryNotice>& recovery) {
  auto opened = backup::open_checked(data_dir / database_file_name, data_dir / backups_folder_name,
                                     *clock::system_clock());
  if (!opened) return opened.error();
  // The schema is built before the recovery notice is handed out, so a schema failure fails the
  // whole open and leaves `recovery` unset.
  if (auto built = schema::init(opened->connection); !built) return built.error();
  recovery = std::move(opened->recovery);
  return std::move(opened->connection);
}

// Queues the open as the queue's first task; `database` and `notices` get what it found.
void open_on_queue(commands::DatabaseQueue& queue, std::shared_ptr<db::DbState> database,
                   std::shared_ptr<backup::RecoveryNoticeState> notices,
                   std::filesystem::path data_dir, DatabaseFailed database_failed) {
  queue.submit(std::chrono::steady_clock::time_point::max(),
               [database = std::move(database), notices = std::move(notices),
                data_dir = std::move(data_dir), failed = std::move(database_failed)] {
                 std::optional<backup::RecoveryNotice> recovery;
                 auto opened = open_database(data_dir, recovery);
                 // The notice is stored only on success; on failure the callback hears the error
                 // first, and either way provide hands the result to the shared DbState.
                 if (opened) (void)notices->set(std::move(recovery));
                 if (!opened) failed(opened.error());
                 database->provide(std::move(opened));
               });
}

// Sync's secrets live in the credential store under the application's own service name.
sync::SecretStore credential_store() {
  // Each lambda captures its own copy of the service name by value; a failed delete is ignored.
  const std::string service = build_config::app_id;
  return {
      [service](const std::string& account) { return tokens::read_secret(service, account); },
      [service](const std::string& account, const std::string& secret) {
        return tokens::write_secret(service, account, secret);
      },
      [service](const std::string& account) { (void)tokens::delete_secret(service, account); },
  };
}

sync::TargetKinds target_kinds() {
  return {
      [](const sync::TargetOptions& options,
         const std::optional<std::string>& password) -> Result<std::unique_ptr<sync::Target>> {
        // Any kind other than folder is opened as WebDAV, with a missing password sent as an empty
        // string.
        if (options.kind == sync::TargetOptions::Kind::folder) {
          return sync::open_folder_target(options.location);
        }
        return sync::webdav::open_target({options.location, options.user, password.value_or("")});
      },
      [](const std::string& url) { return sync::webdav::check_url(url); },
  };
}

std::shared_ptr<sync::SyncService> start_sync(const std::shared_ptr<AppHandle>& app,
                                              const std::shared_ptr<db::DbState>& database,
                                              const std::shared_ptr<clock::Clock>& wall_clock) {
  auto service = std::make_shared<sync::SyncService>(
      app, database, wall_clock, credential_store(), target_kinds(),
      QSysInfo::machineHostName().toStdString());
  service->start();
  return service;
}

// A restore while sync is on becomes this computer's change at the moment of the restore.
backup::RestoreHook sync_restore_hook(std::shared_ptr<clock::Clock> wall_clock) {
  return {sync::keep_sync_records,
          [wall_clock = std::move(wall_clock)](db::Connection& connection) {
            // The restore time is the wall clock's milliseconds since its epoch.
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                wall_clock->now().time_since_epoch());
            return sync::adopt_restored_content(connection, now.count());
          }};
}

}  // namespace

Result<void> setup(const std::shared_ptr<AppHandle>& app, ManagedState& state,
                   const std::filesystem::path& data_dir, DatabaseFailed database_failed) {
  // The tray comes first, so a failure there returns before any directory or thread exists.
  if (auto tray = tray::init(app); !tray) return tray.error();
  if (auto created = create_data_dir(data_dir); !created) return created.error();

  auto database_queue = commands::DatabaseQueue::start();
  if (!database_queue) return database_queue.error();
  // The DbState exists before the open runs and is shared with every service below; the queued
  // task provides it later.
  auto database = db::DbState::opening();
  auto recovery = std::make_shared<backup::RecoveryNoticeState>(std::nullopt);
  open_on_queue(**database_queue, database, recovery, data_dir, std::move(database_failed));
  auto wall_clock = clock::system_clock();
  state.manage(wall_clock);
  state.manage(database);
  // Nothing of speech starts here: the engine starts at its first use.
  const std::shared_ptr<speech::Speaker> speaker = std::make_shared<speech::SsipSpeaker>();
  state.manage(speaker);
  state.manage(std::make_shared<reminders::ReminderDisplay>(app, database, wall_clock, speaker));
  state.manage(std::make_shared<dictionary::Limits>());
  state.manage(*database_queue);

  auto user_state = std::make_shared<user::UserState>();
  state.manage(user_state);

  auto api_client = api::ApiClient::create();
  if (!api_client) return api_client.error();
  auto api = std::make_shared<api::ApiClient>(std::move(api_client).value());
  state.manage(api);

  auto token_store = std::make_shared<tokens::TokenStore>();
  state.manage(token_store);

  auto updates = std::make_shared<version::UpdateState>();
  state.manage(updates);

  // The scheduler takes its minute length from build_config and its wall clock from
  // scheduler::system_wall_clock, not the clock shared by sync and backups.
  auto scheduler = scheduler::NotificationScheduler::start(
      app, database, std::chrono::milliseconds(build_config::reminder_minute_ms),
      scheduler::system_wall_clock(), speaker);
  if (!scheduler) return scheduler.error();
  auto notification_scheduler =
      std::make_shared<scheduler::NotificationScheduler>(std::move(scheduler).value());
  state.manage(notification_scheduler);
  // OptionsChanged holds only a call to wake, so update_settings can wake the scheduler without
  // knowing it; it has to be made after the scheduler it captures.
  state.manage(std::make_shared<reminders::OptionsChanged>(
      [notification_scheduler] { notification_scheduler->wake(); }));

  auto sync_service = start_sync(app, database, wall_clock);
  state.manage(sync_service);

  // The queued open may already have written to this RecoveryNoticeState, since both hold the same
  // shared pointer.
  state.manage(recovery);
  // The keeper gets schema::init, the same function the open runs, and the restore hook built on
  // the shared wall clock.
  auto backups = std::make_shared<backup::BackupKeeper>(
      database, schema::init, data_dir / backups_folder_name, wall_clock, backup::CopyPace{},
      sync_restore_hook(wall_clock));
  state.manage(backups);
  // A failure here returns with everything above, the queue, scheduler and sync included, left
  // running.
  if (auto daily = backup::start_daily_backups(backups); !daily) return daily.error();

  // Each task gets its own copy of the client; the copies share one connection pool.
  app->spawn([app, api = *api, token_store, user_state] {
    user::restore_session(*app, api, *token_store, *user_state);
  });
  // The update check also takes its own copy of the client.
  app->spawn([app, api = *api, updates] { version::check_for_update(*app, api, *updates); });
  return {};
}

}  // namespace lumaquill
