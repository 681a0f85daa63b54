#include "setup.h"

#include <chrono>
#include <system_error>

#include "api/api_client.h"
#include "build_config.h"
#include "commands/database_queue.h"
#include "db/db_state.h"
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

Result<std::shared_ptr<db::DbState>> open_database(const std::filesystem::path& data_dir) {
  if (data_dir.empty()) return Error{"could not resolve the application data directory"};
  std::error_code error;
  std::filesystem::create_directories(data_dir, error);
  if (error) return Error{"could not create " + data_dir.string() + ": " + error.message()};
  auto connection = db::open(data_dir / database_file_name);
  if (!connection) return connection.error();
  if (auto initialised = db::init(*connection); !initialised) return initialised.error();
  return std::make_shared<db::DbState>(std::move(connection).value());
}

}  // namespace

Result<void> setup(const std::shared_ptr<AppHandle>& app, ManagedState& state,
                   const std::filesystem::path& data_dir) {
  if (auto tray = tray::init(app); !tray) return tray.error();

  auto database = open_database(data_dir);
  if (!database) return database.error();
  state.manage(*database);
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
  state.manage(std::make_shared<scheduler::NotificationScheduler>(std::move(scheduler).value()));

  // Each task gets its own copy of the client; the copies share one connection pool.
  app->spawn([app, api = *api, token_store, user_state] {
    user::restore_session(*app, api, *token_store, *user_state);
  });
  app->spawn([app, api = *api, updates] { version::check_for_update(*app, api, *updates); });
  return {};
}

}  // namespace lumaquill
