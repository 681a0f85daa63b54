/*
 * Runs the start-up update check, which stores and announces a newer version that the server wants
 * shown, and lets the UI read back what was stored.
 */
#include "version/update_check.h"

#include "build_config.h"
#include "version/version.h"

namespace lumaquill::version {

void check_for_update(AppHandle& app, const api::ApiClient& api, UpdateState& updates) {
  const auto configs = api.app_configs();
  if (!configs || !configs->show_notification) return;
  // Equal versions stop here, and so does a latest version that parses to 0.0.0, since that can
  // never be later.
  if (!(parse(build_config::version) < parse(configs->latest_version))) return;

  if (auto pending = updates.lock()) **pending = *configs;
  // The UI still hears of the update when the holder is unusable.
  app.emit_event("update-available", api::to_json(*configs).dump());
}

Result<std::optional<api::AppConfigs>> get_pending_update(UpdateState& updates) {
  auto pending = updates.lock();
  if (!pending) return pending.error();
  return **pending;
}

}  // namespace lumaquill::version
