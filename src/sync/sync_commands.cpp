/*
 * Exposes the sync service to the command layer as four commands: read options, update them, sync
 * at once and read status. Each handler fetches the shared SyncService from the call, answers with
 * its error if that fails, and otherwise turns the service's result into JSON. Update arguments
 * are validated before the service sees them. Every field is read first, first_error reports the
 * first failure, and only then are shape and range checks applied.
 */
#include "sync/sync_commands.h"

#include <array>

#include "sync/sync_service.h"

namespace lumaquill::sync {
namespace {

using commands::Answer;
using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Json;
using commands::Runs;

// A missing or null target yields an empty optional rather than an error. Otherwise kind picks
// which fields are read: {"kind":"folder","path":"/data/sync"} gives a folder target with an empty
// user.
Result<std::optional<TargetOptions>> target_argument(const SyncService& service,
                                                     const Arguments& options) {
  using Read = std::optional<TargetOptions>;
  auto target = options.object_or_null("target");
  if (!target) return target.error();
  if (!*target) return Read();
  const Arguments& fields = **target;
  auto kind = fields.text("kind");
  if (!kind) return kind.error();
  if (*kind == "folder") {
    auto path = fields.text("path");
    if (!path) return path.error();
    // Only the leading slash is checked here; the folder itself is not looked up.
    if (!path->starts_with('/')) return fields.invalid("path", "expected an absolute folder path");
    return Read(TargetOptions{TargetOptions::Kind::folder, *path, ""});
  }
  if (*kind == "webdav") {
    auto url = fields.text("url");
    auto user = fields.text("user");
    if (auto error = first_error(url, user)) return *error;
    // The URL check is the service's own, and its message is reported against the url field.
    if (auto checked = service.check_url(*url); !checked) {
      return fields.invalid("url", checked.error().message);
    }
    return Read(TargetOptions{TargetOptions::Kind::webdav, *url, *user});
  }
  return fields.invalid("kind", R"(expected "folder" or "webdav")");
}

// The parsed options plus the two optional secrets, which travel beside SyncOptions and are passed
// to update separately.
struct Update {
  SyncOptions options;
  std::optional<std::string> password;
  std::optional<std::string> passphrase;
};

Result<Update> update_argument(const SyncService& service, const Arguments& args) {
  auto object = args.object_or_null("options");
  if (!object) return object.error();
  if (!*object) return args.invalid("options", "expected an object");
  const Arguments& options = **object;
  auto target = target_argument(service, options);
  auto name = options.text("deviceName");
  auto interval = options.integer("intervalMinutes");
  auto password = options.optional_text("password");
  auto passphrase = options.optional_text("passphrase");
  // Every field is read before any check, so the error reported is the first failing one in this
  // argument order, with target first.
  if (auto error = first_error(target, name, interval, password, passphrase)) return *error;
  // These dereferences are valid only because first_error found no failure above.
  if (name->empty()) return options.invalid("deviceName", "expected a name");
  // Both bounds are inclusive: min_interval_minutes and max_interval_minutes themselves are
  // accepted.
  if (*interval < min_interval_minutes || *interval > max_interval_minutes) {
    return options.invalid("intervalMinutes", "expected 1 to 1440");
  }
  return Update{{*target, *name, *interval, false}, *password, *passphrase};
}

Answer run_get_sync_options(const Call& call) {
  auto service = call.shared<SyncService>();
  if (!service) return service.error();
  auto record = (*service)->options_record();
  if (!record) return record.error();
  return Json(*record);
}

Answer run_update_sync_options(const Call& call) {
  auto service = call.shared<SyncService>();
  if (!service) return service.error();
  auto update = update_argument(**service, call.args);
  if (!update) return update.error();
  if (auto done = (*service)->update(update->options, update->password, update->passphrase);
      !done) {
    return done.error();
  }
  // Success answers with JSON null, because the update returns nothing to report.
  return Json(nullptr);
}

Answer run_sync_now(const Call& call) {
  auto service = call.shared<SyncService>();
  if (!service) return service.error();
  auto outcome = (*service)->sync_now();
  if (!outcome) return outcome.error();
  return Json{{"pushed", outcome->pushed}, {"pulled", outcome->pulled},
              {"devices", outcome->devices}};
}

Answer run_get_sync_status(const Call& call) {
  auto service = call.shared<SyncService>();
  if (!service) return service.error();
  auto status = (*service)->status();
  if (!status) return status.error();
  return to_json(*status);
}

// The Runs value of each row picks where the command runs: the two reads on database, the update
// and the immediate sync on task_runtime.
constexpr std::array rows = {
    CommandRow{"get_sync_options", run_get_sync_options, Runs::database},
    CommandRow{"update_sync_options", run_update_sync_options, Runs::task_runtime},
    CommandRow{"sync_now", run_sync_now, Runs::task_runtime},
    CommandRow{"get_sync_status", run_get_sync_status, Runs::database},
};

}  // namespace

// The constexpr array converts to the returned table.
commands::CommandTable sync_commands() { return rows; }

}  // namespace lumaquill::sync
