/*
 * Exposes get_pending_update as a main-thread command. The runner fetches the shared UpdateState,
 * answers with the lookup's error if there is one, and otherwise with the stored update or
 * nothing.
 */
#include "version/update_commands.h"

#include <array>

#include "version/update_check.h"

namespace lumaquill::version {
namespace {

using commands::Answer;
using commands::answered;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

Answer run_get_pending_update(const Call& call) {
  auto updates = call.shared<UpdateState>();
  if (auto error = first_error(updates)) return *error;
  return answered(get_pending_update(**updates));
}

constexpr std::array rows = {
    CommandRow{"get_pending_update", run_get_pending_update, Runs::main_thread},
};

}  // namespace

commands::CommandTable update_commands() { return rows; }

}  // namespace lumaquill::version
