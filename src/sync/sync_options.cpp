/*
 * Maps SyncOptions to and from six keys of the options store under module "sync", and to the JSON
 * record of get_sync_options. Reading rebuilds a target only for the two known kinds, names an
 * unnamed computer after the host and keeps the interval within its limits. Writing stores an
 * absent target as no kind with an empty location and user, all in one transaction. The JSON
 * record names the location "path" for a folder and "url" for WebDAV, with a user only for WebDAV.
 */
#include "sync/sync_options.h"

#include "db/options.h"
#include "db/transaction.h"

namespace lumaquill::sync {
namespace {

constexpr std::string_view module = "sync";
// Without a value no target is set up, and sync reads as off.
constexpr db::Option<std::optional<std::string_view>> target_kind{module, "target_kind",
                                                                  std::nullopt};
constexpr db::Option<std::string_view> target_location{module, "target_location", ""};
constexpr db::Option<std::string_view> target_user{module, "target_user", ""};
constexpr db::Option<std::optional<std::string_view>> device_name{module, "device_name",
                                                                  std::nullopt};
constexpr db::Option<std::int64_t> interval_minutes{module, "interval_minutes", 5};
// Kept as an integer, 1 or 0; reading takes any nonzero value as true.
constexpr db::Option<std::int64_t> encrypted{module, "encrypted", 0};

}  // namespace

Result<SyncOptions> read_sync_options(db::Connection& connection, const std::string& host_name) {
  auto kind = db::read_option(connection, target_kind);
  auto location = db::read_option(connection, target_location);
  auto user = db::read_option(connection, target_user);
  auto name = db::read_option(connection, device_name);
  auto interval = db::read_option(connection, interval_minutes);
  auto sealed = db::read_option(connection, encrypted);
  // All six keys were already read above; the first failure in this order is the one returned.
  if (!kind) return kind.error();
  if (!location) return location.error();
  if (!user) return user.error();
  if (!name) return name.error();
  if (!interval) return interval.error();
  if (!sealed) return sealed.error();
  SyncOptions options;
  // Any other stored kind, for example "ftp", leaves `target` empty, the same as no kind at all.
  if (*kind == "folder" || *kind == "webdav") {
    options.target = TargetOptions{
        *kind == "folder" ? TargetOptions::Kind::folder : TargetOptions::Kind::webdav, *location,
        *user};
  }
  options.device_name = name->value_or(host_name);
  // An interval outside 1..1440, for example 0 or 2000, reads as 5.
  options.interval_minutes =
      *interval >= min_interval_minutes && *interval <= max_interval_minutes ? *interval : 5;
  options.encrypted = *sealed != 0;
  return options;
}

Result<void> write_sync_options(db::Connection& connection, const SyncOptions& options) {
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return transaction.error();
  std::optional<std::string_view> kind;
  if (options.target) {
    kind = options.target->kind == TargetOptions::Kind::folder ? "folder" : "webdav";
  }
  const std::string location = options.target ? options.target->location : "";
  const std::string user = options.target ? options.target->user : "";
  // Every write_option call here runs while the list is built, before the loop checks any, so a
  // failing write does not stop the later ones.
  for (auto written : {db::write_option(connection, target_kind, kind),
                       db::write_option(connection, target_location, location),
                       db::write_option(connection, target_user, user),
                       db::write_option(connection, device_name,
                                        std::optional<std::string_view>(options.device_name)),
                       db::write_option(connection, interval_minutes, options.interval_minutes),
                       db::write_option(connection, encrypted,
                                        std::int64_t{options.encrypted ? 1 : 0})}) {
    // The first failure in this order is returned and the commit is skipped.
    if (!written) return written;
  }
  return transaction->commit();
}

// `device_id` comes from the caller, not from the options store.
nlohmann::ordered_json to_json(const SyncOptions& options, const std::string& device_id) {
  nlohmann::ordered_json target = nullptr;
  if (options.target && options.target->kind == TargetOptions::Kind::folder) {
    target = {{"kind", "folder"}, {"path", options.target->location}};
  } else if (options.target) {
    target = {{"kind", "webdav"}, {"url", options.target->location}, {"user", options.target->user}};
  }
  return {{"target", target},
          {"deviceId", device_id},
          {"deviceName", options.device_name},
          {"intervalMinutes", options.interval_minutes},
          {"encrypted", options.encrypted}};
}

}  // namespace lumaquill::sync
