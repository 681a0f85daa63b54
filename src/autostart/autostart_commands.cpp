/*
 * Exposes the AutostartEntry kept in the managed state as two commands, listed in a constant table
 * whose rows both run on the main thread. Each handler fetches the shared entry and any argument,
 * answers with the first error among them, and otherwise reads or switches the entry.
 */
#include "autostart/autostart_commands.h"

#include <array>

#include "autostart/autostart_entry.h"

namespace lumaquill::autostart {

namespace {

using commands::Answer;
using commands::answered;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Json;
using commands::Runs;

Answer get_autostart(const Call& call) {
  auto entry = call.shared<AutostartEntry>();
  if (auto error = first_error(entry)) return *error;
  Json state = Json::object();
  // Read from the file on every call, so an entry removed by hand shows as off at once.
  state["enabled"] = (*entry)->enabled();
  return state;
}

Answer set_autostart(const Call& call) {
  auto entry = call.shared<AutostartEntry>();
  auto enabled = call.args.boolean("enabled");
  if (auto error = first_error(entry, enabled)) return *error;
  return answered((*entry)->set_enabled(*enabled));
}

// A small file in the user's config folder: quick enough for the main thread.
constexpr std::array rows = {
    CommandRow{"get_autostart", get_autostart, Runs::main_thread},
    CommandRow{"set_autostart", set_autostart, Runs::main_thread},
};

}  // namespace

commands::CommandTable autostart_commands() { return rows; }

}  // namespace lumaquill::autostart
