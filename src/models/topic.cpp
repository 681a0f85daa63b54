/*
 * Serializes a Topic into ordered JSON, with keys matching the member names.
 */
#include "models/topic.h"

namespace lumaquill::models {

nlohmann::ordered_json to_json(const Topic& topic) {
  return {{"id", topic.id}, {"topic", topic.topic}, {"is_active", topic.is_active}};
}

}  // namespace lumaquill::models
