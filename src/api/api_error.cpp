/*
 * Builds ApiError values through four named constructors and renders them as the fixed texts the
 * UI receives. Only server errors carry a status. The network and unauthorized texts are constant,
 * and a network description is stored but never rendered.
 */
#include <utility>

#include "api/api_client.h"

namespace lumaquill::api {

ApiError::ApiError(Kind kind, std::uint16_t status, std::string detail)
    : kind_(kind), status_(status), detail_(std::move(detail)) {}

ApiError ApiError::network(std::string description) {
  return {Kind::network, 0, std::move(description)};
}

ApiError ApiError::unauthorized() { return {Kind::unauthorized, 0, {}}; }

ApiError ApiError::server(std::uint16_t status, std::string message) {
  return {Kind::server, status, std::move(message)};
}

ApiError ApiError::decode(std::string description) {
  return {Kind::decode, 0, std::move(description)};
}

std::string ApiError::text() const {
  switch (kind_) {
    case Kind::network:
      return "NETWORK_ERROR";
    case Kind::unauthorized:
      return "UNAUTHORIZED";
    case Kind::server:
      return "SERVER_ERROR_" + std::to_string(status_) + ": " + detail_;
    case Kind::decode:
      return "DECODE_ERROR: " + detail_;
  }
  // Reached only if kind_ holds a value outside the enumeration.
  return {};
}

}  // namespace lumaquill::api
