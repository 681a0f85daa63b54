#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "models/settings.h"
#include "result.h"

namespace lumaquill::db {

// The caller holds the DbState lock. A missing row fails with "Query returned no rows".
Result<models::Settings> get_settings(Connection& connection);
Result<void> update_settings(Connection& connection, std::int64_t interval_minutes, bool is_active);

}  // namespace lumaquill::db
