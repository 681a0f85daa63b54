/*
 * Serializes Settings into ordered JSON, with keys matching the member names and is_active as a
 * JSON boolean.
 */
#include "models/settings.h"

namespace lumaquill::models {

nlohmann::ordered_json to_json(const Settings& settings) {
  return {{"id", settings.id},
          {"interval_minutes", settings.interval_minutes},
          {"is_active", settings.is_active}};
}

}  // namespace lumaquill::models
