#include "dispatcher.h"

namespace lumaquill {

// Placeholder until the command table lands.
bool dispatch(const std::string&, const std::string&, const ManagedState&, AppHandle&, const Responder&) {
  return false;
}

}  // namespace lumaquill
